/*
 * Manages the menu-language list of the settings page: a four-column tree (number, name, flag,
 * template), three edit boxes, two file pickers and add, save and delete buttons, all kept in step
 * with TheModel().ListMYzik. Clicking a row fills the boxes through ShowReferenceItem and previews
 * the flag. The pickers copy a chosen flag (scaled to 24 pixels) or template into the picture
 * folder. Add and save check the name for duplicates, resolve the flag and template, change the
 * model, write the row when IsNetworkMode is on, refill and reselect the list, and mark the
 * settings changed. The folders last used by the two pickers are file-level state.
 */
#include "admin/settings/page_languages.h"

#include "core/base/program_state.h"
#include "admin/settings/page_controls.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/menu_language_db.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"
#include "shell/named_widget.h"
#include "shell/picture_files.h"
#include "platform/desktop/picture_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <exception>

namespace {

QString g_flagFolder;     // the folder the flag was last chosen in
QString g_templateFolder; // the folder the template was last chosen in
// Each folder is registered with KAVIO_PROGRAM_STATE along with the expression that empties it;
// while a folder is empty its picker starts in ThePaths().FotoDir.
KAVIO_PROGRAM_STATE(g_flagFolder, g_flagFolder.clear());
KAVIO_PROGRAM_STATE(g_templateFolder, g_templateFolder.clear());

const LanguageListControls& TheLanguageList() { return ThePageControls().languages; }

// Text and SetBox accept a null box, answering an empty string or doing nothing, so the handlers
// still run when a control is missing.
QString Text(QLineEdit* box) { return box ? box->text() : QString(); }
void SetBox(QLineEdit* box, const QString& text) {
    if (box)
        box->setText(text);
}
void Focus(QWidget* w) {
    if (w)
        w->setFocus();
}
// The label is cleared first, so an empty path or an unreadable picture leaves no old flag behind;
// ShowPreview(QString()) is how the other handlers blank the preview.
void ShowPreview(const QString& path) {
    QLabel* image = TheLanguageList().Image_FlagYzik;
    if (!image)
        return;
    image->clear();
    const QImage picture = ReadPictureFile(path);
    if (!picture.isNull())
        image->setPixmap(QPixmap::fromImage(picture));
}

// Answers the top-level index only when the current item is also selected; no list, no current
// item or a deselected one gives -1, which Button_MY_KorrkClick treats as adding and
// Button_MY_UdalClick as nothing to do.
int SelectedRow() {
    QTreeWidget* list = TheLanguageList().ListView_MY.data();
    QTreeWidgetItem* item = list ? list->currentItem() : nullptr;
    return item && item->isSelected() ? list->indexOfTopLevelItem(item) : -1;
}

// Out-of-range rows are ignored, so selecting size - 1 after the last language is deleted (row -1)
// does nothing.
void SelectRow(int row) {
    QTreeWidget* list = TheLanguageList().ListView_MY.data();
    if (!list || row < 0 || row >= list->topLevelItemCount())
        return;
    list->setCurrentItem(list->topLevelItem(row));
    list->topLevelItem(row)->setSelected(true);
}

// Every successful edit both marks the settings changed and sets the model's PoslChanged flag.
void Changed() {
    MarkSettingsChanged();
    TheModel().PoslChanged = true;
}

// A flag file as the boxes name it: a bare name in the picture folder, a name
// with its folder as written. Empty when it does not exist.
QString FlagSource(const QString& boxText) {
    if (boxText.isEmpty())
        return {};
    // Backslashes become slashes before the path is checked. Example: "C:\flags\en.png" is checked
    // as "C:/flags/en.png", while "en.png" has no folder part and is looked up in FotoDir instead.
    const QString written = QString(boxText).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A text equal to its own bare file name has no folder part.
    if (BareFileName(boxText) == boxText) {
        const QString inFolder = StoredNameToPath(ThePaths().FotoDir, boxText);
        return !inFolder.isEmpty() && QFileInfo(inFolder).isFile() ? inFolder : QString();
    }
    return QFileInfo(written).isFile() ? written : QString();
}

// The flag scaled to 24 pixels into the picture folder; answers its file name.
QString CopyFlag(const QString& source) {
    const QString name = QFileInfo(source).fileName();
    // The copy keeps the source's file name, and that name alone is what the model stores.
    const QString target = StoredNameToPath(ThePaths().FotoDir, name);
    if (target.isEmpty())
        return {};
    // Comparing absolute paths skips the resize when the flag already is the file in the picture
    // folder, so it is kept as it is and only its name answered.
    if (QFileInfo(source).absoluteFilePath() != QFileInfo(target).absoluteFilePath()) {
        QDir().mkpath(ThePaths().FotoDir);
        // Callers wrap CopyFlag in a catch of std::exception and report the message.
        ResizePngFile(source, target, 24);
    }
    return name;
}

// The template copied into the picture folder under its cleaned name (an
// existing file there stays as it is); answers that name, empty on failure.
QString CopyTemplate(const QString& source) {
    // The name is passed through SanitizeSqlText and then BareFileName, so the box and the Chek
    // field get the same cleaned bare name.
    const QString name = BareFileName(SanitizeSqlText(QFileInfo(source).fileName()));
    const QString target = StoredNameToPath(ThePaths().FotoDir, name);
    if (name.isEmpty() || target.isEmpty())
        return {};
    // A file of that name already in the folder is never overwritten, so a second template with
    // the same name shares the first copy; a failed copy answers empty, and Button_ChekYzikClick
    // then leaves the box unchanged.
    if (!QFileInfo::exists(target)) {
        QDir().mkpath(ThePaths().FotoDir);
        if (!CopyFileShell(source, target))
            return {};
    }
    return name;
}

// Network mode: the language goes to its MYZIK row at once.
void WriteRow(AListMYzik& y) {
    // Outside network mode the change stays in the model only, marked by Izm.
    if (!IsNetworkMode())
        return;
    // A failed write is reported but not undone: the model keeps the change.
    try {
        SaveMenuLanguageRow(y);
    } catch (const std::exception& e) {
        ShowInfo(ProgramText(ProgramTextId::MenuLanguageNotStored).arg(ActionErrorText("writing a menu language", e)),
                 true);
    }
}

// `except` is the row being edited, -1 when adding, so a language may keep its own name; on
// refusal the message is shown and focus goes to the name box.
bool CheckName(const QString& name, int except) {
    const QString error = MenuLanguageNameError(name, except);
    if (error.isEmpty())
        return true;
    ShowInfo(error, true);
    Focus(TheLanguageList().Edit_NameYzik);
    return false;
}

} // namespace

// Example: IDs 5, 10 and 7 give 15; an empty list gives 5, since highest starts at 0, which also
// keeps negative IDs from lowering the result.
qint32 NextMenuLanguageId() {
    qint32 highest = 0;
    for (const auto& y : TheModel().ListMYzik)
        highest = std::max(highest, y->ID);
    return highest + 5;
}

// The comparison ignores case, so "English" and "english" clash; callers pass the name already
// cleaned by SanitizeSqlText.
QString MenuLanguageNameError(const QString& name, int except) {
    if (name.isEmpty())
        return UiLine(1128); // "Отсутствует наименование."
    const auto& list = TheModel().ListMYzik;
    for (size_t i = 0; i < list.size(); ++i)
        if (int(i) != except && list[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
            // UI line 1125: "Наименование"
            return UiLine(UiLineId::NameWord) + QLatin1Char(' ') + name + QLatin1Char(' ') +
                   UiLine(UiLineId::AlreadyInList);
    return {};
}

void BuildMenuLanguageList(QGroupBox* group) {
    // Assigning a fresh LanguageListControls empties every pointer before the widgets are built,
    // so nothing from an earlier build is reused.
    LanguageListControls& c = ThePageControls().languages = LanguageListControls{};
    QTreeWidget* list = Named(new QTreeWidget(group), "ListView_MY");
    c.ListView_MY = list;
    list->setColumnCount(4);
    list->setHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Наименование"), QStringLiteral("Флаг"), QStringLiteral("Шаблон чека")});
    list->setRootIsDecorated(false);
    list->setMaximumHeight(110);
    Body(group)->addWidget(list);
    // Each tuple gives the label, edit and button names and the fields receiving the edit and
    // button; the name row has no button, marked by a null buttonBox.
    for (auto [label, edit, button, editBox, buttonBox] :
         {std::tuple{"Label_NameYzik", "Edit_NameYzik", "", &c.Edit_NameYzik,
                     static_cast<PagePtr<QPushButton>*>(nullptr)},
          {"Label_FlagYzik", "Edit_FlagYzik", "Button_FlagYzik", &c.Edit_FlagYzik, &c.Button_FlagYzik},
          {"Label_ChekYzik", "Edit_ChekYzik", "Button_ChekYzik", &c.Edit_ChekYzik, &c.Button_ChekYzik}}) {
        QBoxLayout* row = AddRow(Body(group));
        AddLabel(row, label)->setMinimumWidth(80);
        *editBox = AddEdit(row, edit);
        if (buttonBox)
            *buttonBox = AddButton(row, button, QStringLiteral("Файл"));
    }
    c.Image_FlagYzik = AddLabel(Body(group), "Image_FlagYzik");
    c.Image_FlagYzik->setFixedSize(32, 20);
    QBoxLayout* row = AddRow(Body(group));
    c.Button_MY_Dobav = AddButton(row, "Button_MY_Dobav");
    c.Button_MY_Korrk = AddButton(row, "Button_MY_Korrk");
    c.Button_MY_Udal = AddButton(row, "Button_MY_Udal");

    // Each handler gets the window of the clicked button as its root; the button is the
    // connection's context, so the connection ends with it.
    auto connect = [](QPushButton* b, void (*handler)(QWidget*)) {
        QObject::connect(b, &QPushButton::clicked, b, [b, handler] { handler(b->window()); });
    };
    connect(c.Button_FlagYzik, &Button_FlagYzikClick);
    connect(c.Button_ChekYzik, &Button_ChekYzikClick);
    connect(c.Button_MY_Dobav, &Button_MY_DobavClick);
    connect(c.Button_MY_Korrk, &Button_MY_KorrkClick);
    connect(c.Button_MY_Udal, &Button_MY_UdalClick);
    // The clicked item's top-level index is passed as the row.
    QObject::connect(list, &QTreeWidget::itemClicked, list, [list](QTreeWidgetItem* item, int) {
        ListView_MYClick(list->window(), list->indexOfTopLevelItem(item));
    });
}

// The root is unused; the rows are rebuilt from ListMYzik with 1-based numbers in column 0 and
// tooltips carrying the full texts.
void FillMenuLanguageList(QWidget*) {
    QTreeWidget* list = TheLanguageList().ListView_MY.data();
    if (!list)
        return;
    const auto& languages = TheModel().ListMYzik;
    list->clear();
    for (size_t i = 0; i < languages.size(); ++i) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, QString::number(i + 1));
        item->setText(1, languages[i]->Name);
        item->setText(2, languages[i]->Flag);
        item->setText(3, languages[i]->Chek);
        item->setToolTip(1, languages[i]->Name);
        item->setToolTip(2, languages[i]->Flag);
        item->setToolTip(3, languages[i]->Chek);
    }
}

// A row of -1 is ignored; ShowReferenceItem fills the boxes, and the preview reads only the bare
// name of the stored flag from FotoDir.
void ListView_MYClick(QWidget*, int row) {
    if (QTreeWidget* list = TheLanguageList().ListView_MY.data(); list && row >= 0)
        ShowReferenceItem(row, list);
    if (row >= 0 && size_t(row) < TheModel().ListMYzik.size())
        ShowPreview(StoredNameToPath(ThePaths().FotoDir, BareFileName(TheModel().ListMYzik[size_t(row)]->Flag)));
}

// The dialog starts at the flag the box names when that file exists, otherwise at the last flag
// folder, otherwise at FotoDir.
void Button_FlagYzikClick(QWidget*) {
    const QString current = Text(TheLanguageList().Edit_FlagYzik);
    QString start = FlagSource(current);
    if (start.isEmpty())
        start = g_flagFolder.isEmpty() ? ThePaths().FotoDir : g_flagFolder;
    const QString chosen = Dialogs().openFileName(QString(), start, QStringLiteral("PNG (*.png);;All files (*.*)"));
    // Cancelling empties the flag box.
    if (chosen.isEmpty()) {
        SetBox(TheLanguageList().Edit_FlagYzik, QString());
        return;
    }
    // The box keeps the full chosen path; adding or saving later resolves it with FlagSource and
    // copies it again.
    g_flagFolder = QFileInfo(chosen).absolutePath();
    SetBox(TheLanguageList().Edit_FlagYzik, chosen);
    try {
        const QString name = CopyFlag(chosen);
        ShowPreview(StoredNameToPath(ThePaths().FotoDir, name));
    } catch (const std::exception& e) {
        ShowPreview(QString());
        ShowInfo(QString::fromLocal8Bit(e.what()), true);
        return;
    }
    Changed();
    ClickBeep();
}

void Button_ChekYzikClick(QWidget*) {
    const QString current = Text(TheLanguageList().Edit_ChekYzik);
    // A bare name gives the folder ".", which, like an empty box or a missing folder, falls back
    // to the last template folder or FotoDir.
    QString folder = QFileInfo(QString(current).replace(QLatin1Char('\\'), QLatin1Char('/'))).path();
    if (current.isEmpty() || folder == QLatin1String(".") || !QFileInfo(folder).isDir())
        folder = g_templateFolder.isEmpty() ? ThePaths().FotoDir : g_templateFolder;
    const QString chosen = Dialogs().openFileName(UiLine(UiLineId::OpenCheckFile), folder,
                                                  QStringLiteral("FastReport (*.fr3);;All files (*.*)"));
    // Unlike the flag picker, cancelling leaves the box as it is.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    g_templateFolder = QFileInfo(chosen).absolutePath();
    // Only the cleaned bare name goes into the box, and only after the copy succeeded.
    const QString name = CopyTemplate(chosen);
    if (!name.isEmpty())
        SetBox(TheLanguageList().Edit_ChekYzik, name);
}

// Adds a language from the boxes; the name is cleaned and checked against every row, and the flag
// must resolve to an existing file.
void Button_MY_DobavClick(QWidget* root) {
    const QString name = SanitizeSqlText(Text(TheLanguageList().Edit_NameYzik));
    if (!CheckName(name, -1))
        return;
    const QString flag = FlagSource(Text(TheLanguageList().Edit_FlagYzik));
    if (flag.isEmpty()) {
        ShowInfo(UiLine(UiLineId::NoFlag), true);
        Focus(TheLanguageList().Button_FlagYzik);
        return;
    }
    auto y = std::make_unique<AListMYzik>();
    y->ID = NextMenuLanguageId();
    y->IDbd = 0;
    y->Name = name;
    try {
        y->Flag = CopyFlag(flag);
    } catch (const std::exception& e) {
        ShowInfo(QString::fromLocal8Bit(e.what()), true);
        Focus(TheLanguageList().Button_FlagYzik);
        return;
    }
    // The template box may hold a path or a bare name: an existing path is copied into FotoDir;
    // otherwise a bare name found in FotoDir is kept; otherwise Chek stays empty.
    const QString chek = Text(TheLanguageList().Edit_ChekYzik);
    const QString chekSource = QString(chek).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString inFolder = StoredNameToPath(ThePaths().FotoDir, BareFileName(chek));
    if (!chek.isEmpty() && QFileInfo(chekSource).isFile())
        y->Chek = CopyTemplate(chekSource);
    else if (!inFolder.isEmpty() && QFileInfo(inFolder).isFile())
        y->Chek = BareFileName(chek);
    y->Izm = true;
    // The reference is taken before the move; the object stays at the same address inside the
    // unique_ptr in the list, so `added` is still valid for WriteRow.
    AListMYzik& added = *y;
    TheModel().ListMYzik.push_back(std::move(y));
    WriteRow(added);
    FillMenuLanguageList(root);
    // The new language is always the last row.
    SelectRow(int(TheModel().ListMYzik.size()) - 1);
    // The boxes and the preview are cleared for the next entry.
    for (QLineEdit* box : {TheLanguageList().Edit_NameYzik.data(), TheLanguageList().Edit_FlagYzik.data(),
                           TheLanguageList().Edit_ChekYzik.data()})
        SetBox(box, QString());
    ShowPreview(QString());
    ClickBeep();
    Changed();
}

// Saves the boxes into the selected language; with no valid selection it adds a new one instead.
void Button_MY_KorrkClick(QWidget* root) {
    const int row = SelectedRow();
    auto& list = TheModel().ListMYzik;
    if (row < 0 || size_t(row) >= list.size()) {
        Button_MY_DobavClick(root);
        return;
    }
    const QString name = SanitizeSqlText(Text(TheLanguageList().Edit_NameYzik));
    if (!CheckName(name, row))
        return;
    const QString flag = FlagSource(Text(TheLanguageList().Edit_FlagYzik));
    if (flag.isEmpty()) {
        ShowInfo(UiLine(UiLineId::NoFlag), true);
        ShowPreview(QString());
        Focus(TheLanguageList().Button_FlagYzik);
        return;
    }
    // Nothing in the model changes until the name and the flag have passed and the flag is copied.
    AListMYzik& y = *list[size_t(row)];
    QString flagName;
    try {
        flagName = CopyFlag(flag);
    } catch (const std::exception& e) {
        ShowInfo(QString::fromLocal8Bit(e.what()), true);
        return;
    }
    const QString chek = Text(TheLanguageList().Edit_ChekYzik);
    const QString written = QString(chek).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A template with a folder is copied and the box gets the copy's name, or is emptied when the
    // file is missing; a bare name stays only if it exists in FotoDir, otherwise the box is
    // emptied. Chek then takes the bare name of whatever the box holds.
    if (!chek.isEmpty() && BareFileName(chek) != chek) {
        // A template named with its folder is copied into the picture folder.
        SetBox(TheLanguageList().Edit_ChekYzik, QFileInfo(written).isFile() ? CopyTemplate(written) : QString());
    } else if (chek.isEmpty() || !QFileInfo(StoredNameToPath(ThePaths().FotoDir, chek)).isFile()) {
        SetBox(TheLanguageList().Edit_ChekYzik, QString());
    }
    y.Name = name;
    y.Flag = flagName;
    y.Chek = BareFileName(Text(TheLanguageList().Edit_ChekYzik));
    y.Izm = true;
    WriteRow(y);
    FillMenuLanguageList(root);
    SelectRow(row);
    ClickBeep();
    Changed();
}

// Deletes the selected language after a yes/no question; no selection does nothing.
void Button_MY_UdalClick(QWidget* root) {
    const int row = SelectedRow();
    auto& list = TheModel().ListMYzik;
    if (row < 0 || size_t(row) >= list.size())
        return;
    // UI line 1130: "Удалить язык"
    if (!ConfirmYesNo(UiLine(UiLineId::DeleteLanguage) + QLatin1Char(' ') + list[size_t(row)]->Name + QLatin1Char(' ') +
                      UiLine(UiLineId::FromList)))
        return;
    // In network mode the database row is deleted first; if that fails the language stays in the
    // list.
    if (IsNetworkMode()) {
        try {
            DeleteMenuLanguageRow(*list[size_t(row)]);
        } catch (const std::exception& e) {
            ShowInfo(
                ProgramText(ProgramTextId::MenuLanguageNotDeleted).arg(ActionErrorText("deleting a menu language", e)),
                true);
            return;
        }
    }
    list.erase(list.begin() + row);
    FillMenuLanguageList(root);
    // Selects the row that moved into the deleted one's place, or the new last row; an emptied
    // list gives -1 and selects nothing.
    SelectRow(std::min(row, int(list.size()) - 1));
    ClickBeep();
    Changed();
}
