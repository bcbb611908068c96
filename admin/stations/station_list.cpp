/*
 * Builds and runs the cook-station panel: a tree list of TheModel().ListKuh with editors for the
 * responsible person, colour, password, printer and kitchen check file. BuildStationPanel creates
 * the widgets and keeps them in g_stationPanel. ConnectStationHandlers must run after each build,
 * because it supplies the kitchen page's colour and sound boxes and wires the buttons. Each
 * handler checks the entry with the station rules, changes ListKuh, writes the change to the
 * database, rebuilds the whole list from the model and marks the reference data changed. Drops and
 * header clicks also reorder the model rather than the view.
 */
#include "admin/stations/station_list.h"

#include "admin/settings/choose_printer.h"
#include "admin/settings/record_again.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "admin/stations/station_rules.h"
#include "core/base/paths.h"
#include "core/base/program_state.h"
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
#include <QPointer>
#include <QPushButton>

#include <exception>
#include <functional>
#include <utility>

namespace {

// The list and its editors as the last build of the panel made them, and
// the kitchen page's boxes the list uses (the colour box and the four sound
// boxes), handed over by the page when the handlers are connected.
struct StationPanel : StationPanelControls {
    // QPointer becomes null when the page's box is destroyed, so ColoursTicked then reads false
    // instead of touching a deleted widget.
    QPointer<QCheckBox> CheckBox_IspCvKuh;
    QPointer<QLineEdit> Edit_FZvukKuh[4];
};
StationPanel g_stationPanel;
// The program-state reset puts back an empty panel, so every widget pointer is null until the next
// build.
KAVIO_PROGRAM_STATE(g_stationPanel, g_stationPanel = StationPanel{});

// Null before the first build; callers such as FillStationList return early on null.
QTreeWidget* StationTree() { return g_stationPanel.ListViewKuh; }

// These helpers accept a null editor, so handlers still run when an editor was not built.
QString StationBoxText(const QLineEdit* edit) { return edit ? edit->text() : QString(); }
void SetStationBoxText(QLineEdit* edit, const QString& text) {
    if (edit)
        edit->setText(text);
}

void FocusName() {
    if (QLineEdit* e = g_stationPanel.Edit_OtvKuh)
        e->setFocus();
}

bool ColoursTicked() { return g_stationPanel.CheckBox_IspCvKuh && g_stationPanel.CheckBox_IspCvKuh->isChecked(); }

// Fields whose editor is missing keep StationEntry's defaults, including the colour when Color_Kuh
// is absent.
StationEntry EntryOf() {
    const StationPanel& p = g_stationPanel;
    StationEntry e;
    e.name = StationBoxText(p.Edit_OtvKuh);
    if (p.Color_Kuh)
        e.color = p.Color_Kuh->color();
    e.password = StationBoxText(p.Edit_IspCvKuhPar);
    e.templateFile = StationBoxText(p.Edit_Fail_OtK);
    return e;
}

// A database write of network mode; a failure is shown (memory and the data
// file keep the change, the next save of the station writes it again).
bool WriteToDb(const std::function<void()>& write) { return WriteReferenceChange("the cook stations", write); }

// The caller's setHeaderItem makes the tree the owner of this item.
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

// InternalMove limits dragging to rows of this list, and the clickable header sends section clicks
// on to sorting.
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

// `to` is -1 when the drop lands below the last row. ListViewKuhDragDrop then selects the last row
// after the move.
void StationTreeWidget::dropEvent(QDropEvent* event) {
    const int from = SelectedRowOf(this);
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    const int to = target ? indexOfTopLevelItem(target) : -1;
    // The list is rebuilt from ListKuh; the view must not move items itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
    if (from >= 0)
        ListViewKuhDragDrop(from, to);
}

void FillStationList(QTreeWidget* list, int select) {
    if (!list)
        return;
    // Row colours apply only when StationColoursOn allows them for the ticked state of the page's
    // colour box; otherwise rows keep the list's colour.
    const bool colours = StationColoursOn(ColoursTicked());
    const auto& stations = TheModel().ListKuh;
    list->clear();
    for (int i = 0; i < int(stations.size()); ++i) {
        const AListKuh& k = *stations[size_t(i)];
        auto* item = new QTreeWidgetItem({QString::number(i + 1), k.Povar, PasswordMask(k.Parol), k.Printr, k.FilChk});
        item->setFlags(item->flags() | Qt::ItemIsDragEnabled);
        // Rows are drag sources but not drop targets, so a drop cannot nest one row inside
        // another.
        item->setFlags(item->flags() & ~Qt::ItemIsDropEnabled);
        if (colours) {
            const TColor c = StationRowColor(i, true);
            // The low byte of TColor gives red, the next byte green and the third blue. For
            // example, 0x0000FF gives QColor(255, 0, 0).
            const QColor qc(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
            for (int col = 0; col < 5; ++col)
                item->setBackground(col, qc);
        }
        list->addTopLevelItem(item);
    }
    // `select` past the end picks the last row: 5 with three stations selects row 2. -1 selects
    // nothing.
    if (select >= 0 && !stations.empty())
        ShowReferenceItem(std::min<int>(select, int(stations.size()) - 1), list);
}

const StationPanelControls& StationPanelOfLastBuild() { return g_stationPanel; }

// The build replaces g_stationPanel completely, which also clears the colour and sound boxes of an
// earlier connection.
const StationPanelControls& BuildStationPanel(QWidget* place) {
    auto* body = new QVBoxLayout(place);
    body->setContentsMargins(0, 0, 0, 0);
    StationPanel p;
    p.ListViewKuh = new StationTreeWidget(place);
    p.ListViewKuh->setObjectName(QStringLiteral("ListViewKuh"));
    p.ListViewKuh->setMinimumHeight(120);
    body->addWidget(p.ListViewKuh);

    QBoxLayout* row = AddRow(body);
    AddLabel(row, "Label_OtvKuh", QStringLiteral("Ответственный"));
    p.Edit_OtvKuh = AddEdit(row, "Edit_OtvKuh");
    p.Color_Kuh = AddColor(row, "Color_Kuh", QStringLiteral("Цвет"));
    p.Color_Kuh->setColor(16777215);
    row = AddRow(body);
    AddLabel(row, "Label_IspCvKuhPar", QStringLiteral("Пароль"));
    p.Edit_IspCvKuhPar = AddEdit(row, "Edit_IspCvKuhPar");
    p.Edit_IspCvKuhPar->setEchoMode(QLineEdit::Password);
    p.Button_Kuh_Print = AddButton(row, "Button_Kuh_Print", QStringLiteral("Выбор принтера"));
    row = AddRow(body);
    AddLabel(row, "Label_Fail_OtK", QStringLiteral("Чек для кухни"));
    p.Edit_Fail_OtK = AddEdit(row, "Edit_Fail_OtK");
    p.Button_Fail_OtK = AddButton(row, "Button_Fail_OtK", QStringLiteral("Файл"));
    row = AddRow(body);
    p.Button_Kuh_Dobav = AddButton(row, "Button_Kuh_Dobav", QStringLiteral("Добавить"));
    p.Button_Kuh_Korrk = AddButton(row, "Button_Kuh_Korrk", QStringLiteral("Редактировать"));
    p.Button_Kuh_Udal = AddButton(row, "Button_Kuh_Udal", QStringLiteral("Удалить"));
    g_stationPanel = std::move(p);
    return g_stationPanel;
}

// Handlers use `root` as their context, so they are disconnected when root is destroyed. Buttons
// that were not built are skipped.
void ConnectStationHandlers(QWidget* root, QCheckBox* colours, const std::array<QLineEdit*, 4>& sounds) {
    StationPanel& p = g_stationPanel;
    p.CheckBox_IspCvKuh = colours;
    for (int i = 0; i < 4; ++i)
        p.Edit_FZvukKuh[i] = sounds[size_t(i)];
    const std::pair<QPushButton*, void (*)()> clicks[] = {{p.Button_Kuh_Dobav, &Button_Kuh_DobavClick},
                                                          {p.Button_Kuh_Korrk, &Button_Kuh_KorrkClick},
                                                          {p.Button_Kuh_Udal, &Button_Kuh_UdalClick},
                                                          {p.Button_Kuh_Print, &Button_Kuh_PrintClick},
                                                          {p.Button_Fail_OtK, &Button_Fail_OtKClick}};
    for (const auto& [button, handler] : clicks)
        if (button)
            QObject::connect(button, &QPushButton::clicked, root, handler);
    if (QTreeWidget* list = StationTree()) {
        QObject::connect(list, &QTreeWidget::itemClicked, root,
                         [list](QTreeWidgetItem* item) { ShowReferenceItem(list->indexOfTopLevelItem(item), list); });
        QObject::connect(list->header(), &QHeaderView::sectionClicked, root,
                         [](int column) { ListViewKuhColumnClick(column); });
    }
    if (p.CheckBox_IspCvKuh)
        QObject::connect(p.CheckBox_IspCvKuh, &QCheckBox::toggled, root,
                         [] { FillStationList(StationTree(), SelectedRowOf(StationTree())); });
}

// The check uses skip -1, so the name must not match any existing station. A failed database write
// does not undo the add: the station stays in memory and the list. The editors are cleared only
// after a successful add.
void Button_Kuh_DobavClick() {
    const StationPanel& p = g_stationPanel;
    const StationCheck check = CheckStationEntry(StationBoxText(p.Edit_OtvKuh), -1);
    if (check.uiLine != 0) {
        ShowInfo(check.message);
        FocusName();
        return;
    }
    const int index = AddStation(EntryOf(), ColoursTicked());
    AListKuh& k = *TheModel().ListKuh[size_t(index)];
    WriteToDb([&] { StoreStationRow(k, index + 1); });
    FillStationList(StationTree(), index);
    for (QLineEdit* edit : {p.Edit_OtvKuh, p.Edit_IspCvKuhPar, p.Edit_Fail_OtK})
        SetStationBoxText(edit, QString());
    FocusName();
    ClickBeep();
    MarkReferenceChanged();
}

// With stations present but no row selected, the entry is added as a new station instead.
void Button_Kuh_KorrkClick() {
    if (TheModel().ListKuh.empty())
        return;
    QTreeWidget* list = StationTree();
    const int row = SelectedRowOf(list);
    if (row < 0) {
        Button_Kuh_DobavClick();
        return;
    }
    // The selected row is skipped in the check, so a station can keep its own name.
    const StationCheck check = CheckStationEntry(StationBoxText(g_stationPanel.Edit_OtvKuh), row);
    if (check.uiLine != 0) {
        ShowInfo(check.message);
        FocusName();
        return;
    }
    SaveStation(row, EntryOf(), ColoursTicked());
    AListKuh& k = *TheModel().ListKuh[size_t(row)];
    WriteToDb([&] { StoreStationRow(k, row + 1); });
    FillStationList(list, row);
    ClickBeep();
    MarkReferenceChanged();
}

void Button_Kuh_UdalClick() {
    QTreeWidget* list = StationTree();
    const int row = SelectedRowOf(list);
    if (row < 0 || row >= int(TheModel().ListKuh.size()))
        return;
    // The key is taken before the modal question, because the reference data may be reloaded while
    // the question is open.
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
    // The station leaves memory only after the database removal succeeds.
    if (!WriteToDb([&] { RemoveStationRow(station); }))
        return;
    DeleteStation(at);
    // The selection stays at the same position: deleting row 2 of three selects the new last row
    // 1. Deleting the only station selects nothing.
    FillStationList(list, std::min<int>(at, int(TheModel().ListKuh.size()) - 1));
    MarkReferenceChanged();
    ClickBeep();
}

void Button_Kuh_PrintClick() {
    // The chosen printer is kept in the station state until the next add or change uses it, and is
    // shown on the button.
    TheStationState().PrinterKuh = ChoosePrinter(TheStationState().PrinterKuh);
    ShowChosenPrinter(g_stationPanel.Button_Kuh_Print, TheStationState().PrinterKuh);
}

void Button_Fail_OtKClick() {
    const QString current = StationBoxText(g_stationPanel.Edit_Fail_OtK).trimmed();
    QString start = TheStationState().templateFolder;
    // A typed path containing a slash is used as it is; a bare name is looked for in the picture
    // folder. An empty editor starts in the folder used last.
    if (!current.isEmpty()) {
        const QString name = QDir::fromNativeSeparators(current);
        start = name.contains(u'/') ? name : ThePaths().FotoDirBS + name;
    }
    const QString file = Dialogs().openFileName(UiLine(UiLineId::OpenCheckFile), start,
                                                QStringLiteral("FastReport (*.fr3);;All files (*.*)"));
    if (file.isEmpty())
        return;
    TheStationState().templateFolder = QFileInfo(file).absolutePath();
    // The editor changes only when the template was copied; an empty result leaves the old name.
    const QString stored = CopyStationTemplate(file);
    if (!stored.isEmpty())
        SetStationBoxText(g_stationPanel.Edit_Fail_OtK, stored);
}

void ListViewKuhColumnClick(int column) {
    QTreeWidget* list = StationTree();
    if (!list)
        return;
    // The list is disabled while sorting, so clicks cannot reach it in the meantime.
    list->setEnabled(false);
    const bool sorted = SortStations(column);
    list->setEnabled(true);
    if (sorted)
        FillStationList(list, -1);
}

// Example: four stations dragged to -1 or past the end selects row 3. Otherwise the row at the
// drop target is selected.
void ListViewKuhDragDrop(int from, int to) {
    if (!MoveStation(from, to))
        return;
    const int at = to < 0 || to >= int(TheModel().ListKuh.size()) ? int(TheModel().ListKuh.size()) - 1 : to;
    WriteToDb([] { StoreStationPositions(); });
    FillStationList(StationTree(), at);
    MarkReferenceChanged();
}

// The play button is added to the dialog's QGridLayout, which only the Qt-built dialog has; that
// is why native dialogs are turned off. If the layout is not a grid, the button is not added.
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
    // Without auto-default, Enter accepts the dialog instead of pressing the play button.
    play->setAutoDefault(false);
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(play, grid->rowCount(), 0, 1, grid->columnCount(), Qt::AlignLeft);
    QObject::connect(play, &QPushButton::clicked, &dialog, [&dialog] { OpenSoundDialogPlayButtonClick(dialog); });
    // A cancelled dialog returns an empty name.
    if (Dialogs().exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

// Plays the file currently selected in the dialog; folders and empty selections are ignored.
void OpenSoundDialogPlayButtonClick(QFileDialog& dialog) {
    const QString file = dialog.selectedFiles().value(0);
    if (!file.isEmpty() && QFileInfo(file).isFile())
        PlaySoundFile(file);
}

// Sound boxes are numbered 1 to 4 and stored at n-1; any other number does nothing.
void ChooseKitchenSoundFile(QWidget*, int n) {
    if (n < 1 || n > 4)
        return;
    QLineEdit* edit = g_stationPanel.Edit_FZvukKuh[n - 1];
    const QString current = StationBoxText(edit).trimmed();
    // The dialog opens in the sound folder chosen by KitchenSoundFolder, with the current file
    // preselected by name.
    QString start = KitchenSoundFolder(current);
    if (!current.isEmpty())
        start += u'/' + QFileInfo(QDir::fromNativeSeparators(current)).fileName();
    ClickBeep();
    // UI line 331: "Открыть файл звука"
    const QString file = ChooseSoundFile(UiLine(UiLineId::OpenSoundFile), start);
    ClickBeep();
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    // The folder is remembered for the next choice, and the box receives the name KitchenSoundName
    // gives the file.
    TheStationState().soundFolder = QFileInfo(file).absolutePath();
    SetStationBoxText(edit, KitchenSoundName(file));
}
