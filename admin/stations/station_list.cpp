#include "admin/stations/station_list.h"

#include "admin/settings/choose_printer.h"
#include "admin/settings/record_again.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "admin/stations/station_rules.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/station_db.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/sound/sound_player.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include <QCheckBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <functional>

namespace {

QTreeWidget* StationTree(QWidget* root) { return ChildIn<QTreeWidget>(root, "ListViewKuh"); }

void FocusName(QWidget* root) {
    if (auto* e = ChildIn<QLineEdit>(root, "Edit_OtvKuh"))
        e->setFocus();
}

bool ColoursTicked(QWidget* root) { return TickedIn(root, "CheckBox_IspCvKuh"); }

StationEntry EntryOf(QWidget* root) {
    StationEntry e;
    e.name = TextIn(root, "Edit_OtvKuh");
    if (auto* c = ChildIn<ColorButton>(root, "Color_Kuh"))
        e.color = c->color();
    e.password = TextIn(root, "Edit_IspCvKuhPar");
    e.templateFile = TextIn(root, "Edit_Fail_OtK");
    return e;
}

// A database write of network mode; a failure is shown (memory and the data
// file keep the change, the next save of the station writes it again).
bool WriteToDb(const std::function<void()>& write) { return WriteReferenceChange("the cook stations", write); }

QTreeWidgetItem* HeaderItem() {
    auto* h = new QTreeWidgetItem;
    h->setText(0, QStringLiteral("№"));
    h->setText(1, QStringLiteral("Ответственный"));
    h->setText(2, QStringLiteral("Пароль"));
    h->setText(3, QStringLiteral("Принтер"));
    h->setText(4, QStringLiteral("Чек для кухни"));
    return h;
}

} // namespace

StationTreeWidget::StationTreeWidget(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(5);
    setHeaderItem(HeaderItem());
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragDropMode(QAbstractItemView::InternalMove);
    setDragEnabled(true);
    setAcceptDrops(true);
    header()->setSectionsClickable(true);
}

void StationTreeWidget::dropEvent(QDropEvent* event) {
    const int from = SelectedRowOf(this);
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const int to = target ? indexOfTopLevelItem(target) : -1;
    // The list is rebuilt from ListKuh; the view must not move items itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (from >= 0)
        ListViewKuhDragDrop(window(), from, to);
}

void FillStationList(QTreeWidget* list, int select) {
    if (!list)
        return;
    QWidget* root = list->window();
    const bool colours = StationColoursOn(ColoursTicked(root));
    const auto& stations = TheModel().ListKuh;
    list->clear();
    for (int i = 0; i < int(stations.size()); ++i) {
        const AListKuh& k = *stations[size_t(i)];
        auto* item = new QTreeWidgetItem({QString::number(i + 1), k.Povar, PasswordMask(k.Parol), k.Printr, k.FilChk});
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        if (colours) {
            const TColor c = StationRowColor(i, true);
            const QColor qc(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
            for (int col = 0; col < 5; ++col)
                item->setBackground(col, qc);
        }
        list->addTopLevelItem(item);
    }
    if (select >= 0 && !stations.empty())
        ShowReferenceItem(std::min<int>(select, int(stations.size()) - 1), list);
}

void BuildStationPanel(QWidget* place) {
    auto* body = new QVBoxLayout(place);
    body->setContentsMargins(0, 0, 0, 0);
    auto* list = new StationTreeWidget(place);
    list->setObjectName(QStringLiteral("ListViewKuh"));
    list->setMinimumHeight(120);
    body->addWidget(list);

    QBoxLayout* row = AddRow(body);
    AddLabel(row, "Label_OtvKuh", QStringLiteral("Ответственный"));
    AddEdit(row, "Edit_OtvKuh");
    ColorButton* colour = AddColor(row, "Color_Kuh", QStringLiteral("Цвет"));
    colour->setColor(16777215);
    row = AddRow(body);
    AddLabel(row, "Label_IspCvKuhPar", QStringLiteral("Пароль"));
    AddEdit(row, "Edit_IspCvKuhPar")->setEchoMode(QLineEdit::Password);
    AddButton(row, "Button_Kuh_Print", QStringLiteral("Выбор принтера"));
    row = AddRow(body);
    AddLabel(row, "Label_Fail_OtK", QStringLiteral("Чек для кухни"));
    AddEdit(row, "Edit_Fail_OtK");
    AddButton(row, "Button_Fail_OtK", QStringLiteral("Файл"));
    row = AddRow(body);
    AddButton(row, "Button_Kuh_Dobav", QStringLiteral("Добавить"));
    AddButton(row, "Button_Kuh_Korrk", QStringLiteral("Редактировать"));
    AddButton(row, "Button_Kuh_Udal", QStringLiteral("Удалить"));
}

void ConnectStationHandlers(QWidget* root) {
    auto click = [root](const char* name, void (*handler)(QWidget*)) {
        if (auto* b = ChildIn<QPushButton>(root, name))
            QObject::connect(b, &QPushButton::clicked, root, [root, handler] { handler(root); });
    };
    click("Button_Kuh_Dobav", &Button_Kuh_DobavClick);
    click("Button_Kuh_Korrk", &Button_Kuh_KorrkClick);
    click("Button_Kuh_Udal", &Button_Kuh_UdalClick);
    click("Button_Kuh_Print", &Button_Kuh_PrintClick);
    click("Button_Fail_OtK", &Button_Fail_OtKClick);
    if (QTreeWidget* list = StationTree(root)) {
        QObject::connect(list, &QTreeWidget::itemClicked, root,
                         [list](QTreeWidgetItem* item) { ShowReferenceItem(list->indexOfTopLevelItem(item), list); });
        QObject::connect(list->header(), &QHeaderView::sectionClicked, root,
                         [root](int column) { ListViewKuhColumnClick(root, column); });
    }
    if (auto* box = ChildIn<QCheckBox>(root, "CheckBox_IspCvKuh"))
        QObject::connect(box, &QCheckBox::toggled, root,
                         [root] { FillStationList(StationTree(root), SelectedRowOf(StationTree(root))); });
}

void Button_Kuh_DobavClick(QWidget* root) {
    const StationCheck check = CheckStationEntry(TextIn(root, "Edit_OtvKuh"), -1);
    if (check.uiLine != 0) {
        ShowInfo(check.message);
        FocusName(root);
        return;
    }
    const int index = AddStation(EntryOf(root), ColoursTicked(root));
    AListKuh& k = *TheModel().ListKuh[size_t(index)];
    WriteToDb([&] { StoreStationRow(k, index + 1); });
    FillStationList(StationTree(root), index);
    for (const char* name : {"Edit_OtvKuh", "Edit_IspCvKuhPar", "Edit_Fail_OtK"})
        SetTextIn(root, name, QString());
    FocusName(root);
    ClickBeep();
    MarkReferenceChanged();
}

void Button_Kuh_KorrkClick(QWidget* root) {
    if (TheModel().ListKuh.empty())
        return;
    QTreeWidget* list = StationTree(root);
    const int row = SelectedRowOf(list);
    if (row < 0) {
        Button_Kuh_DobavClick(root);
        return;
    }
    const StationCheck check = CheckStationEntry(TextIn(root, "Edit_OtvKuh"), row);
    if (check.uiLine != 0) {
        ShowInfo(check.message);
        FocusName(root);
        return;
    }
    SaveStation(row, EntryOf(root), ColoursTicked(root));
    AListKuh& k = *TheModel().ListKuh[size_t(row)];
    WriteToDb([&] { StoreStationRow(k, row + 1); });
    FillStationList(list, row);
    ClickBeep();
    MarkReferenceChanged();
}

void Button_Kuh_UdalClick(QWidget* root) {
    QTreeWidget* list = StationTree(root);
    const int row = SelectedRowOf(list);
    if (row < 0 || row >= int(TheModel().ListKuh.size()))
        return;
    const AListKuh* asked = TheModel().ListKuh[size_t(row)].get();
    const qint32 key = asked->IDbd;
    if (!ConfirmYesNo(UiLine(UiLineId::DeleteResponsible) + u' ' + asked->Povar + u' ' +
                      UiLine(UiLineId::FromList))) // "Удалить ответственного"
        return;
    // Found again: the reference data may have been loaded anew meanwhile.
    const int at = RowAgainBy(TheModel().ListKuh, key, asked, [](const AListKuh& k) { return k.IDbd; });
    if (at < 0)
        return; // removed meanwhile by another workstation
    // A station the database still holds stays in the list: removed here
    // alone, it would come back with the next load of the reference data.
    const AListKuh station = *TheModel().ListKuh[size_t(at)];
    if (!WriteToDb([&] { RemoveStationRow(station); }))
        return;
    DeleteStation(at);
    FillStationList(list, std::min<int>(at, int(TheModel().ListKuh.size()) - 1));
    MarkReferenceChanged();
    ClickBeep();
}

void Button_Kuh_PrintClick(QWidget* root) {
    TheStationState().PrinterKuh = ChoosePrinter(TheStationState().PrinterKuh);
    ShowChosenPrinter(ChildIn<QWidget>(root, "Button_Kuh_Print"), TheStationState().PrinterKuh);
}

void Button_Fail_OtKClick(QWidget* root) {
    const QString current = TextIn(root, "Edit_Fail_OtK").trimmed();
    QString start = TheStationState().templateFolder;
    if (!current.isEmpty()) {
        const QString name = QDir::fromNativeSeparators(current);
        start = name.contains(u'/') ? name : ThePaths().FotoDirBS + name;
    }
    const QString file = Dialogs().openFileName(UiLine(UiLineId::OpenCheckFile), start,
                                                QStringLiteral("FastReport (*.fr3);;All files (*.*)"));
    if (file.isEmpty())
        return;
    TheStationState().templateFolder = QFileInfo(file).absolutePath();
    const QString stored = CopyStationTemplate(file);
    if (!stored.isEmpty())
        SetTextIn(root, "Edit_Fail_OtK", stored);
}

void ListViewKuhColumnClick(QWidget* root, int column) {
    QTreeWidget* list = StationTree(root);
    if (!list)
        return;
    list->setEnabled(false);
    const bool sorted = SortStations(column);
    list->setEnabled(true);
    if (sorted)
        FillStationList(list, -1);
}

void ListViewKuhDragDrop(QWidget* root, int from, int to) {
    if (!MoveStation(from, to))
        return;
    const int at = to < 0 || to >= int(TheModel().ListKuh.size()) ? int(TheModel().ListKuh.size()) - 1 : to;
    WriteToDb([] { StoreStationPositions(); });
    FillStationList(StationTree(root), at);
    MarkReferenceChanged();
}

QString ChooseSoundFile(const QString& title, const QString& start) {
    // The program's own file dialog, so that it carries the play button.
    QFileDialog dialog(ProgramWindow(), title, QFileInfo(start).path(),
                       QStringLiteral("Wave (*.wav);;All files (*.*)"));
    dialog.setObjectName(QStringLiteral("OpenSoundDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!QFileInfo(start).fileName().isEmpty())
        dialog.selectFile(QFileInfo(start).fileName());
    auto* play = new QPushButton(ProgramText(ProgramTextId::SoundPlay), &dialog);
    play->setObjectName(QStringLiteral("OpenSoundDialogPlayButton"));
    play->setAutoDefault(false);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(play, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    QObject::connect(play, &QPushButton::clicked, &dialog, [&dialog] { OpenSoundDialogPlayButtonClick(dialog); });
    if (Dialogs().exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

void OpenSoundDialogPlayButtonClick(QFileDialog& dialog) {
    const QString file = dialog.selectedFiles().value(0);
    if (!file.isEmpty() && QFileInfo(file).isFile())
        PlaySoundFile(file);
}

void ChooseKitchenSoundFile(QWidget* root, int n) {
    static const char* const edits[] = {"Edit_FZvukKuh", "Edit_FZvukKuh2", "Edit_FZvukKuh3", "Edit_FZvukKuh4"};
    if (n < 1 || n > 4)
        return;
    const char* edit = edits[n - 1];
    const QString current = TextIn(root, edit).trimmed();
    QString start = KitchenSoundFolder(current);
    if (!current.isEmpty())
        start += u'/' + QFileInfo(QDir::fromNativeSeparators(current)).fileName();
    ClickBeep();
    // UI line 331: "Открыть файл звука"
    const QString file = ChooseSoundFile(UiLine(UiLineId::OpenSoundFile), start);
    ClickBeep();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    TheStationState().soundFolder = QFileInfo(file).absolutePath();
    SetTextIn(root, edit, KitchenSoundName(file));
}
