#include "admin/settings/page_database.h"

#include "admin/settings/establishments.h"
#include "admin/settings/settings_binding.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_pages.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/order_archive.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/connection_choice.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>

#include <cmath>

namespace {
const QDate kDayZero(1899, 12, 30);

template <typename T>
T* Find(QWidget* root, const char* name) {
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

QString Text(QWidget* root, const char* name) {
    auto* e = Find<QLineEdit>(root, name);
    return e ? e->text() : QString();
}

void SetText(QWidget* root, const char* name, const QString& text) {
    if (auto* e = Find<QLineEdit>(root, name))
        e->setText(text);
}

void Enable(QWidget* root, std::initializer_list<const char*> names, bool on) {
    for (const char* n : names)
        EnableIn(root, n, on);
}

// The date of the clearing box as a day number (0 when it holds none).
qint32 ClearingDay(QWidget* root) {
    auto* box = Find<QDateEdit>(root, "DateEdit_ClearBD");
    return box && box->date().isValid() ? qint32(kDayZero.daysTo(box->date())) : 0;
}

void AvtoDobavClick(QWidget* root) {
    Enable(root, {"SpinEdit_MVremZaderzh", "Label_MVremZaderzh", "Label_MVremZaderzh2"},
           TickedIn(root, "CheckBox_AvtoDobav") && TickedIn(root, "RadioBox_Seti"));
}

// A wait cursor while old orders move.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The moves of old orders need the database in force, as the establishment
// commands do.
bool ArchiveAvailable() {
    if (IsNetworkMode() && IsDatabaseOpen())
        return true;
    ShowInfo(ProgramText(ProgramTextId::DbArchiveNeedsServer));
    return false;
}

QString DayText(qint32 day) { return kDayZero.addDays(day).toString(QStringLiteral("dd.MM.yyyy")); }
} // namespace

void BuildDatabasePage(QWidget* page) {
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* mode = AddGroup(c0, "GroupBox_IspBD");
    QBoxLayout* row = AddRow(Body(mode));
    AddLabel(row, "Label_IspBD", QStringLiteral("Использовать базу данных"));
    AddRadio(row, "RadioBox_Local", QStringLiteral("локальную"));
    AddRadio(row, "RadioBox_Seti", QStringLiteral("серверную"));
    row->addStretch(1);
    auto labeled = [&](QBoxLayout* into, const char* label, const QString& text, const char* edit) {
        QBoxLayout* r = AddRow(into);
        AddLabel(r, label, text)->setMinimumWidth(110);
        return std::pair{r, AddEdit(r, edit)};
    };
    // The host and the database path are kept in the data file with at most
    // 29 and 299 characters: the boxes take no more, so that the next start
    // connects to what the box shows.
    labeled(Body(mode), "Label_IPServer", QStringLiteral("IP/имя сервера"), "Edit_IPServer").second->setMaxLength(29);
    row = AddRow(Body(mode));
    AddLabel(row, "Label_Portt", QStringLiteral("Порт"))->setMinimumWidth(110);
    AddSpin(row, "SpinEdit_Portt")->setRange(0, 99999);
    row->addStretch(1);
    auto [fileRow, file] = labeled(Body(mode), "Label_FileBD", ProgramText(ProgramTextId::DbFileLabel), "Edit_FileBD");
    file->setMaxLength(299);
    AddButton(fileRow, "Button_FileBD", QStringLiteral("Фаил"));
    labeled(Body(mode), "Label_DbUser", ProgramText(ProgramTextId::DbUserLabel), "Edit_DbUser");
    auto [pwRow, password] = labeled(Body(mode), "Label_DbPassword", QStringLiteral("Пароль"), "Edit_DbPassword");
    Q_UNUSED(pwRow);
    password->setEchoMode(QLineEdit::Password);
    AddButton(Body(mode), "Button_ProvSoed", QStringLiteral("Проверить соединение"));
    AddCheck(c0, "CheckBox_IspEdinMenu");
    AddCheck(c0, "CheckBox_ZaprRabProg");

    QBoxLayout* c1 = f.columns[1];
    QGroupBox* options = AddGroup(c1, "GroupBox_SetiBD");
    for (const char* name : {"CheckBox_ObnovDan", "CheckBox_ObnovDanBO", "CheckBox_FotoBD", "CheckBox_RabAntiKafe"})
        AddCheck(Body(options), name);
    AddCheck(Body(options), "CheckBox_AvtoDobav");
    row = AddRow(Body(options));
    AddLabel(row, "Label_MVremZaderzh", QStringLiteral("Максимальное время задержки"));
    AddSpin(row, "SpinEdit_MVremZaderzh");
    AddLabel(row, "Label_MVremZaderzh2", QStringLiteral("сек."));
    row->addStretch(1);
    row = AddRow(Body(options));
    AddCheck(row, "CheckBox_AvtoObovK");
    AddSpin(row, "SpinEdit_AvtoObovKI");
    AddLabel(row, "Label_AvtoObovKI", QStringLiteral("сек."));
    row->addStretch(1);
    row = AddRow(Body(options));
    AddLabel(row, "Label_PoluSoob");
    AddRadio(row, "RadioBox_PoluSoob1");
    AddRadio(row, "RadioBox_PoluSoob2");
    row->addStretch(1);
    QGroupBox* clearing = AddGroup(c1, "GroupBox_ClearBD");
    AddLabel(Body(clearing), "Label_ClearBD", QStringLiteral("Очистить данные о заказах до"));
    row = AddRow(Body(clearing));
    auto* date = new QDateEdit(clearing);
    date->setObjectName(QStringLiteral("DateEdit_ClearBD"));
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    row->addWidget(date);
    AddButton(row, "Button_ClearBD", QStringLiteral("Очистить"));
    AddButton(row, "Button_Vostanov", QStringLiteral("Восстановить"));
    row->addStretch(1);

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* list = AddGroup(c2, "ExPanel_BD", QStringLiteral("Список заведений"));
    auto* view = new QTreeWidget(list);
    view->setObjectName(QStringLiteral("ListView_BD"));
    view->setColumnCount(4);
    view->setRootIsDecorated(false);
    view->setMinimumHeight(140);
    Body(list)->addWidget(view, 1);
    for (auto [label, text, edit] : {std::tuple{"Label_PREDPR", "Предприятие", "Edit_PREDPR"},
                                     {"Label_ZAVED", "Заведение", "Edit_ZAVED"},
                                     {"Label_INN", "ИНН", "Edit_INN"},
                                     {"Label_ADR", "Адрес", "Edit_ADR"}})
        labeled(Body(list), label, QString::fromUtf8(text), edit);
    row = AddRow(Body(list));
    for (const char* name : {"Button_DB_Dobav", "Button_DB_Korrk", "Button_DB_Udal", "Button_DB_Smen"})
        AddButton(row, name);
    FinishSettingsPage(f);
}

void ConnectDatabaseHandlers(QWidget* root) {
    for (const char* name : {"RadioBox_Local", "RadioBox_Seti"})
        if (auto* radio = Find<QRadioButton>(root, name))
            QObject::connect(radio, &QRadioButton::toggled, root, [root](bool on) {
                if (on)
                    SetDbModeControls(root);
            });
    if (auto* box = Find<QCheckBox>(root, "CheckBox_AvtoDobav"))
        QObject::connect(box, &QCheckBox::toggled, root, [root] { AvtoDobavClick(root); });
    // The card holders' birthday box shares the handler of the clearing date.
    for (const char* name : {"DateEdit_ClearBD", "DateEdit_DRKientDK"})
        if (auto* date = Find<QDateEdit>(root, name))
            QObject::connect(date, &QDateEdit::dateChanged, root, [root] { UpdateClearButtons(root); });
    ConnectButton(root, "Button_ProvSoed", [root] { TestConnectionClick(root); });
    ConnectButton(root, "Button_FileBD", [root] { ChooseDatabaseFileClick(root); });
    ConnectButton(root, "Button_ClearBD", [root] { ClearOrdersClick(root); });
    ConnectButton(root, "Button_Vostanov", [root] { RestoreOrdersClick(root); });
    ConnectEstablishmentHandlers(root);
}

void RunDatabaseHandlers(QWidget* root) { SetDbModeControls(root); }

void SetDbModeControls(QWidget* root) {
    if (!root)
        return;
    const bool server = !TickedIn(root, "RadioBox_Local");
    const bool network = TickedIn(root, "RadioBox_Seti");
    Enable(
        root,
        {"Button_DB_Dobav",     "Button_DB_Korrk",  "Button_DB_Udal",  "Button_DB_Smen",       "Edit_PREDPR",
         "Edit_ZAVED",          "ListView_BD",      "ExPanel_BD",      "CheckBox_ZaprRabProg", "CheckBox_IspEdinMenu",
         "Edit_IPServer",       "Label_IPServer",   "SpinEdit_Portt",  "Label_Portt",          "CheckBox_AvtoObovK",
         "SpinEdit_AvtoObovKI", "Label_AvtoObovKI", "Button_FileBD",   "Edit_FileBD",          "Label_FileBD",
         "Edit_DbUser",         "Label_DbUser",     "Edit_DbPassword", "Label_DbPassword",     "CheckBox_LogSvoi"},
        server);
    Enable(root,
           {"CheckBox_SoobKyh", "CheckBox_SoobBuhg", "CheckBox_SoobZal", "Label_PoluSoob", "RadioBox_PoluSoob1",
            "RadioBox_PoluSoob2", "Button_ProvSoed", "CheckBox_ObnovDan", "CheckBox_ObnovDanBO", "CheckBox_FotoBD",
            "CheckBox_RabAntiKafe", "CheckBox_AvtoDobav", "Label_ClearBD", "DateEdit_ClearBD", "Button_ClearBD",
            "Button_Vostanov", "CheckBox_OtmKuh", "CheckBox_ZakrZak", "Check_IspParolKuhPril"},
           network);
    // Boxes that their own page's rules govern as well: both must allow them.
    EnableIn(root, "CheckBox_ZakrZakSoob", network && TickedIn(root, "CheckBox_ZakrZak"));
    EnableIn(root, "CheckBox_IschZakBl", network && TickedIn(root, "CheckBox_OtmKuh"));
    Enable(root, {"SpinEdit_IstorZakz", "Label_IstorZakz"}, !network && TickedIn(root, "CheckBox_IstorZakz"));
    EnableIn(root, "CheckBox_EdinBDDK", network && TheSettings().IspDK);
    const bool rolePasswords = network && TickedIn(root, "Check_IspParolKuhPril");
    for (const char* n : {"Label_ParolMKuh", "Edit_ParolMKuh", "Label_ParolMBar", "Edit_ParolMBar", "Label_ParolMOfc",
                          "Edit_ParolMOfc", "Label_ParolMKas", "Edit_ParolMKas"})
        EnableIn(root, n, rolePasswords);
    AvtoDobavClick(root);
    if (network)
        UpdateClearButtons(root);
    if (QWidget* page = FindIn(root, "TabSheet_BD"))
        page->update();
    SetProductStopListControls(root, TickedIn(root, "CheckBox_IspStopList"), TickedIn(root, "RadioBox_StopListBl"),
                               network);
}

void UpdateClearButtons(QWidget* root) {
    const qint32 day = ClearingDay(root);
    const bool network = TickedIn(root, "RadioBox_Seti");
    // Only dates at least three days back may be cleared.
    EnableIn(root, "Button_ClearBD", network && day > 10 && day < ServerNow() - 3);
    EnableIn(root, "Button_Vostanov", network && day > 40000);
}

void ApplyDatabasePageLanguage(QWidget* root) {
    for (auto [label, text] :
         {std::pair{"Label_FileBD", ProgramTextId::DbFileLabel}, {"Label_DbUser", ProgramTextId::DbUserLabel}})
        if (auto* l = ChildIn<QLabel>(root, label))
            l->setText(ProgramText(text));
}

void FillDatabasePage(QWidget* root) {
    const ConnectionChoice stored = StoredConnection();
    SetTickedIn(root, "RadioBox_Local", true);
    if (stored.DbMode == StorageMode::Network)
        SetTickedIn(root, "RadioBox_Seti", true);
    SetText(root, "Edit_IPServer", stored.ServerHost);
    if (auto* port = Find<QSpinBox>(root, "SpinEdit_Portt"))
        port->setValue(stored.ServerPort);
    SetText(root, "Edit_FileBD", stored.DbFile);
    SetText(root, "Edit_DbUser", DbUser());
    SetText(root, "Edit_DbPassword", DbPassword());
    if (auto* date = Find<QDateEdit>(root, "DateEdit_ClearBD"))
        date->setDate(kDayZero.addDays(qint64(std::floor(ServerNow()))).addYears(-1));
    SetDbModeControls(root);
}

void TakeBackDatabasePage(QWidget* root) {
    if (!root)
        return;
    TakeBackSection(root, BindSection::Database);
    ConnectionChoice choice;
    choice.DbMode = quint8(TickedIn(root, "RadioBox_Seti") ? StorageMode::Network : StorageMode::Local);
    choice.ServerHost = Text(root, "Edit_IPServer").trimmed();
    if (auto* port = Find<QSpinBox>(root, "SpinEdit_Portt"))
        choice.ServerPort = port->value();
    choice.DbFile = Text(root, "Edit_FileBD").trimmed();
    ChooseConnection(choice);
    const QString user = Text(root, "Edit_DbUser").trimmed();
    const QString password = Text(root, "Edit_DbPassword");
    if ((user != DbUser() || password != DbPassword()) && !SetDbCredentials(user, password))
        ShowInfo(ProgramText(ProgramTextId::DbCredentialsNotStored), true);
}

void TestConnectionClick(QWidget* root) {
    DbConnectionParams p;
    p.host = Text(root, "Edit_IPServer").trimmed();
    if (auto* port = Find<QSpinBox>(root, "SpinEdit_Portt"))
        p.port = port->value();
    p.path = Text(root, "Edit_FileBD").trimmed();
    p.user = Text(root, "Edit_DbUser").trimmed();
    p.password = Text(root, "Edit_DbPassword");
    bool ok = false;
    {
        WaitCursor wait;
        ok = TestDatabaseConnection(p);
    }
    if (ok)
        ShowInfo(UiLine(334), true); // "Соединение с Базой Данных…"
    else
        ShowInfo(UiLine(335)); // "Соединение с Базой Данных…"
}

void ChooseDatabaseFileClick(QWidget* root) {
    auto* box = Find<QLineEdit>(root, "Edit_FileBD");
    if (!box)
        return;
    const QString now = box->text().trimmed();
    const QFileInfo shown(now);
    const QString exeDir = ThePaths().ExeDir;
    QString start = now.isEmpty() || shown.fileName() == now ? exeDir : shown.absolutePath();
    if (!now.isEmpty())
        start = QDir(start).filePath(shown.fileName());
    const QString filter = TickedIn(root, "RadioBox_Seti")
                               ? QStringLiteral("FireBird (*.GDB *.gdb *.FDB *.fdb);;All files (*)")
                               : QStringLiteral("All files (*)");
    ClickBeep();
    const QString chosen = Dialogs().openFileName(UiLine(332), start, filter); // "Открыть файл Базы Данных"
    ClickBeep();
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    const QFileInfo file(chosen);
    const bool inProgramFolder =
        !exeDir.isEmpty() &&
        QDir::cleanPath(file.absolutePath())
                .compare(QDir::cleanPath(QFileInfo(exeDir).absoluteFilePath()), Qt::CaseInsensitive) == 0;
    box->setText(inProgramFolder ? file.fileName() : file.absoluteFilePath());
}

void ClearOrdersClick(QWidget* root) {
    const qint32 day = ClearingDay(root);
    if (!ArchiveAvailable())
        return;
    if (!ConfirmYesNo(ProgramText(ProgramTextId::DbArchiveAsk).arg(DayText(day)), true))
        return;
    RefreshPause pause;
    try {
        int moved = 0;
        {
            WaitCursor wait;
            moved = ArchiveOrdersBefore(day, TheSettings().CurZavedId);
        }
        ShowInfo(ProgramText(ProgramTextId::DbArchived).arg(moved));
    } catch (const DbError& e) {
        // The staff's text in the UI language; the server's own goes to the log.
        ShowDbError("Moving the old orders into the archive", e);
    }
}

void RestoreOrdersClick(QWidget* root) {
    const qint32 day = ClearingDay(root);
    if (!ArchiveAvailable())
        return;
    if (!ConfirmYesNo(ProgramText(ProgramTextId::DbRestoreAsk).arg(DayText(day))))
        return;
    RefreshPause pause;
    try {
        int moved = 0;
        {
            WaitCursor wait;
            moved = RestoreOrdersFrom(day, TheSettings().CurZavedId);
        }
        ShowInfo(ProgramText(ProgramTextId::DbRestored).arg(moved));
    } catch (const DbError& e) {
        ShowDbError("Bringing the archived orders back", e);
    }
}
