/*
 * Builds the database page in three columns, records its widgets in the shared page controls, and
 * wires their signals with root as the connection context. BuildDatabasePage (and the cards
 * builder, for the birthday box) must run before ConnectDatabaseHandlers. FillDatabasePage loads
 * the stored connection and credentials, and TakeBackDatabasePage writes the edited ones back.
 * SetDbModeControls is the hub: each radio switch or fill reapplies it, greying controls across
 * several pages. Dates are day numbers counted from kDayZero, used to archive or restore the
 * current establishment's orders.
 */
#include "admin/settings/page_database.h"

#include "admin/settings/establishments.h"
#include "admin/settings/page_controls.h"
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
#include "shell/named_widget.h"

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
// Day numbers in this file count from this date: day 0 is 30.12.1899 and day 2 is 01.01.1900.
// ServerNow() is read on the same scale.
const QDate kDayZero(1899, 12, 30);

const DatabasePageControls& TheDatabasePage() { return ThePageControls().database; }

// A null box gives an empty string, so readers still work when the page's widgets are gone.
QString Text(QLineEdit* box) { return box ? box->text() : QString(); }

// The date of the clearing box as a day number (0 when it holds none).
qint32 ClearingDay() {
    QDateEdit* box = TheDatabasePage().DateEdit_ClearBD;
    // A box showing 31.12.1899 gives 1. A missing box or invalid date gives 0, which fails both
    // the day > 10 and day > 40000 checks in UpdateClearButtons.
    return box && box->date().isValid() ? qint32(kDayZero.daysTo(box->date())) : 0;
}

// Enables the delay spin and its two labels only when auto-add and the server radio are both
// ticked. With auto-add ticked but Local chosen, all three stay greyed.
void AvtoDobavClick() {
    const DatabasePageControls& d = TheDatabasePage();
    EnableAll({d.SpinEdit_MVremZaderzh, d.Label_MVremZaderzh, d.Label_MVremZaderzh2},
              IsTicked(d.CheckBox_AvtoDobav) && IsTicked(d.RadioBox_Seti));
}

// A wait cursor while old orders move.
struct WaitCursor {
    // The override cursor is restored in the destructor. That also happens during stack unwinding,
    // so a DbError thrown inside the block still resets the cursor before ShowDbError runs.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The moves of old orders need the database in force, as the establishment
// commands do.
bool ArchiveAvailable() {
    // The test uses the program's current mode and open database, not the page's radios.
    if (IsNetworkMode() && IsDatabaseOpen())
        return true;
    ShowInfo(ProgramText(ProgramTextId::DbArchiveNeedsServer));
    return false;
}

// Example: day 2 gives "01.01.1900", the same format the clearing box displays.
QString DayText(qint32 day) { return kDayZero.addDays(day).toString(QStringLiteral("dd.MM.yyyy")); }
} // namespace

void BuildDatabasePage(QWidget* page) {
    // Resetting first nulls every pointer from an earlier build; every member is then assigned
    // below.
    DatabasePageControls& d = ThePageControls().database = DatabasePageControls{};
    d.TabSheet_BD = page;
    SettingsPageFrame f = MakeSettingsPage(page, 3);
    QBoxLayout* c0 = f.columns[0];
    QGroupBox* mode = AddGroup(c0, "GroupBox_IspBD");
    QBoxLayout* row = AddRow(Body(mode));
    AddLabel(row, "Label_IspBD", QStringLiteral("Использовать базу данных"));
    d.RadioBox_Local = AddRadio(row, "RadioBox_Local", QStringLiteral("локальную"));
    d.RadioBox_Seti = AddRadio(row, "RadioBox_Seti", QStringLiteral("серверную"));
    row->addStretch(1);
    // Makes a row holding a label, widened to 110 like the port label, and an edit. It writes both
    // pointers through the caller's references and returns the row so the caller can add a button
    // to it.
    auto labeled = [&](QBoxLayout* into, const char* label, const QString& text, const char* edit, PagePtr<QLabel>& l,
                       PagePtr<QLineEdit>& e) {
        QBoxLayout* r = AddRow(into);
        l = AddLabel(r, label, text);
        l->setMinimumWidth(110);
        e = AddEdit(r, edit);
        return r;
    };
    // The host and the database path are kept in the data file with at most
    // 29 and 299 characters: the boxes take no more, so that the next start
    // connects to what the box shows.
    labeled(Body(mode), "Label_IPServer", QStringLiteral("IP/имя сервера"), "Edit_IPServer", d.Label_IPServer,
            d.Edit_IPServer);
    d.Edit_IPServer->setMaxLength(29);
    row = AddRow(Body(mode));
    d.Label_Portt = AddLabel(row, "Label_Portt", QStringLiteral("Порт"));
    d.Label_Portt->setMinimumWidth(110);
    d.SpinEdit_Portt = AddSpin(row, "SpinEdit_Portt");
    d.SpinEdit_Portt->setRange(0, 99999);
    row->addStretch(1);
    QBoxLayout* fileRow = labeled(Body(mode), "Label_FileBD", ProgramText(ProgramTextId::DbFileLabel), "Edit_FileBD",
                                  d.Label_FileBD, d.Edit_FileBD);
    d.Edit_FileBD->setMaxLength(299);
    d.Button_FileBD = AddButton(fileRow, "Button_FileBD", QStringLiteral("Фаил"));
    labeled(Body(mode), "Label_DbUser", ProgramText(ProgramTextId::DbUserLabel), "Edit_DbUser", d.Label_DbUser,
            d.Edit_DbUser);
    labeled(Body(mode), "Label_DbPassword", QStringLiteral("Пароль"), "Edit_DbPassword", d.Label_DbPassword,
            d.Edit_DbPassword);
    // The password is typed hidden; TakeBackDatabasePage and TestConnectionClick read it
    // untrimmed, so spaces stay part of it.
    d.Edit_DbPassword->setEchoMode(QLineEdit::Password);
    d.Button_ProvSoed = AddButton(Body(mode), "Button_ProvSoed", QStringLiteral("Проверить соединение"));
    d.CheckBox_IspEdinMenu = AddCheck(c0, "CheckBox_IspEdinMenu");
    d.CheckBox_ZaprRabProg = AddCheck(c0, "CheckBox_ZaprRabProg");

    QBoxLayout* c1 = f.columns[1];
    QGroupBox* options = AddGroup(c1, "GroupBox_SetiBD");
    d.CheckBox_ObnovDan = AddCheck(Body(options), "CheckBox_ObnovDan");
    d.CheckBox_ObnovDanBO = AddCheck(Body(options), "CheckBox_ObnovDanBO");
    d.CheckBox_FotoBD = AddCheck(Body(options), "CheckBox_FotoBD");
    d.CheckBox_RabAntiKafe = AddCheck(Body(options), "CheckBox_RabAntiKafe");
    d.CheckBox_AvtoDobav = AddCheck(Body(options), "CheckBox_AvtoDobav");
    row = AddRow(Body(options));
    d.Label_MVremZaderzh = AddLabel(row, "Label_MVremZaderzh", QStringLiteral("Максимальное время задержки"));
    d.SpinEdit_MVremZaderzh = AddSpin(row, "SpinEdit_MVremZaderzh");
    d.Label_MVremZaderzh2 = AddLabel(row, "Label_MVremZaderzh2", QStringLiteral("сек."));
    row->addStretch(1);
    row = AddRow(Body(options));
    d.CheckBox_AvtoObovK = AddCheck(row, "CheckBox_AvtoObovK");
    d.SpinEdit_AvtoObovKI = AddSpin(row, "SpinEdit_AvtoObovKI");
    d.Label_AvtoObovKI = AddLabel(row, "Label_AvtoObovKI", QStringLiteral("сек."));
    row->addStretch(1);
    row = AddRow(Body(options));
    d.Label_PoluSoob = AddLabel(row, "Label_PoluSoob");
    d.RadioBox_PoluSoob1 = AddRadio(row, "RadioBox_PoluSoob1");
    d.RadioBox_PoluSoob2 = AddRadio(row, "RadioBox_PoluSoob2");
    row->addStretch(1);
    QGroupBox* clearing = AddGroup(c1, "GroupBox_ClearBD");
    d.Label_ClearBD = AddLabel(Body(clearing), "Label_ClearBD", QStringLiteral("Очистить данные о заказах до"));
    row = AddRow(Body(clearing));
    d.DateEdit_ClearBD = Named(new QDateEdit(clearing), "DateEdit_ClearBD");
    d.DateEdit_ClearBD->setCalendarPopup(true);
    d.DateEdit_ClearBD->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    row->addWidget(d.DateEdit_ClearBD);
    d.Button_ClearBD = AddButton(row, "Button_ClearBD", QStringLiteral("Очистить"));
    d.Button_Vostanov = AddButton(row, "Button_Vostanov", QStringLiteral("Восстановить"));
    row->addStretch(1);

    QBoxLayout* c2 = f.columns[2];
    QGroupBox* list = d.ExPanel_BD = AddGroup(c2, "ExPanel_BD", QStringLiteral("Список заведений"));
    d.ListView_BD = Named(new QTreeWidget(list), "ListView_BD");
    d.ListView_BD->setColumnCount(4);
    d.ListView_BD->setRootIsDecorated(false);
    d.ListView_BD->setMinimumHeight(140);
    Body(list)->addWidget(d.ListView_BD, 1);
    // One throwaway pointer is reused for the four establishment labels and none is kept in the
    // struct, so the mode rules grey those edits but never these labels.
    PagePtr<QLabel> label;
    labeled(Body(list), "Label_PREDPR", QStringLiteral("Предприятие"), "Edit_PREDPR", label, d.Edit_PREDPR);
    labeled(Body(list), "Label_ZAVED", QStringLiteral("Заведение"), "Edit_ZAVED", label, d.Edit_ZAVED);
    labeled(Body(list), "Label_INN", QStringLiteral("ИНН"), "Edit_INN", label, d.Edit_INN);
    labeled(Body(list), "Label_ADR", QStringLiteral("Адрес"), "Edit_ADR", label, d.Edit_ADR);
    row = AddRow(Body(list));
    d.Button_DB_Dobav = AddButton(row, "Button_DB_Dobav");
    d.Button_DB_Korrk = AddButton(row, "Button_DB_Korrk");
    d.Button_DB_Udal = AddButton(row, "Button_DB_Udal");
    d.Button_DB_Smen = AddButton(row, "Button_DB_Smen");
    FinishSettingsPage(f);
}

// Every connection uses root as context, so Qt drops them all when root is destroyed. Controls
// that are null at this point get no handler.
void ConnectDatabaseHandlers(QWidget* root) {
    const DatabasePageControls& d = TheDatabasePage();
    // When a switch toggles both radios, once off and once on, reacting only to "on" runs
    // SetDbModeControls once per switch.
    for (QRadioButton* radio : {d.RadioBox_Local.data(), d.RadioBox_Seti.data()})
        if (radio)
            QObject::connect(radio, &QRadioButton::toggled, root, [root](bool on) {
                if (on)
                    SetDbModeControls(root);
            });
    OnToggled(d.CheckBox_AvtoDobav, root, AvtoDobavClick);
    // The card holders' birthday box shares the handler of the clearing date.
    for (QDateEdit* date : {d.DateEdit_ClearBD.data(), ThePageControls().cards.DateEdit_DRKientDK.data()})
        if (date)
            QObject::connect(date, &QDateEdit::dateChanged, root, [root] { UpdateClearButtons(root); });
    OnClicked(d.Button_ProvSoed, root, [root] { TestConnectionClick(root); });
    OnClicked(d.Button_FileBD, root, [root] { ChooseDatabaseFileClick(root); });
    OnClicked(d.Button_ClearBD, root, [root] { ClearOrdersClick(root); });
    OnClicked(d.Button_Vostanov, root, [root] { RestoreOrdersClick(root); });
    ConnectEstablishmentHandlers(root);
}

// Applies the mode rules once, so the initial enabled state matches whatever the radios show.
void RunDatabaseHandlers(QWidget* root) { SetDbModeControls(root); }

void SetDbModeControls(QWidget* root) {
    if (!root)
        return;
    const DatabasePageControls& d = TheDatabasePage();
    const HallPageControls& h = ThePageControls().hall;
    const KitchenPageControls& k = ThePageControls().kitchen;
    const AdminPageControls& a = ThePageControls().admin;
    // "server" is true whenever Local is unticked, including when neither radio is ticked.
    // "network" needs Seti ticked, so with neither ticked the first list is enabled and the second
    // greyed.
    const bool server = !IsTicked(d.RadioBox_Local);
    const bool network = IsTicked(d.RadioBox_Seti);
    EnableAll(
        {d.Button_DB_Dobav,     d.Button_DB_Korrk,  d.Button_DB_Udal,  d.Button_DB_Smen,       d.Edit_PREDPR,
         d.Edit_ZAVED,          d.ListView_BD,      d.ExPanel_BD,      d.CheckBox_ZaprRabProg, d.CheckBox_IspEdinMenu,
         d.Edit_IPServer,       d.Label_IPServer,   d.SpinEdit_Portt,  d.Label_Portt,          d.CheckBox_AvtoObovK,
         d.SpinEdit_AvtoObovKI, d.Label_AvtoObovKI, d.Button_FileBD,   d.Edit_FileBD,          d.Label_FileBD,
         d.Edit_DbUser,         d.Label_DbUser,     d.Edit_DbPassword, d.Label_DbPassword,     a.CheckBox_LogSvoi},
        server);
    EnableAll({h.CheckBox_SoobKyh, h.CheckBox_SoobBuhg, k.CheckBox_SoobZal, d.Label_PoluSoob, d.RadioBox_PoluSoob1,
               d.RadioBox_PoluSoob2, d.Button_ProvSoed, d.CheckBox_ObnovDan, d.CheckBox_ObnovDanBO, d.CheckBox_FotoBD,
               d.CheckBox_RabAntiKafe, d.CheckBox_AvtoDobav, d.Label_ClearBD, d.DateEdit_ClearBD, d.Button_ClearBD,
               d.Button_Vostanov, k.CheckBox_OtmKuh, k.CheckBox_ZakrZak, k.Check_IspParolKuhPril},
              network);
    // Boxes that their own page's rules govern as well: both must allow them.
    EnableAll({k.CheckBox_ZakrZakSoob}, network && IsTicked(k.CheckBox_ZakrZak));
    EnableAll({k.CheckBox_IschZakBl}, network && IsTicked(k.CheckBox_OtmKuh));
    // The reverse of the others: order history can be set only when not in network mode.
    EnableAll({a.SpinEdit_IstorZakz, a.Label_IstorZakz}, !network && IsTicked(a.CheckBox_IstorZakz));
    // Uses the stored card setting, not the tick of CheckBox_IspDK on the cards page.
    EnableAll({ThePageControls().cards.CheckBox_EdinBDDK}, network && TheSettings().IspDK);
    const bool rolePasswords = network && IsTicked(k.Check_IspParolKuhPril);
    for (QWidget* w : k.rolePasswords)
        EnableAll({w}, rolePasswords);
    // Rerun because the auto-add rule also depends on the server radio.
    AvtoDobavClick();
    // In local mode the clear buttons are already greyed by the list above, so the date rule only
    // needs to run in network mode.
    if (network)
        UpdateClearButtons(root);
    if (QWidget* page = d.TabSheet_BD)
        page->update();
    // The stop-list controls also depend on the mode, so they are recomputed with the current
    // network flag.
    SetProductStopListControls(root, IsTicked(a.CheckBox_IspStopList), IsTicked(a.RadioBox_StopListBl), network);
}

// Clearing needs network mode and a day above 10 that is more than three days before ServerNow():
// if ServerNow() is 45000.6, day 44997 passes and 44998 does not. Restoring needs only network
// mode and a day above 40000.
void UpdateClearButtons(QWidget*) {
    const DatabasePageControls& d = TheDatabasePage();
    const qint32 day = ClearingDay();
    const bool network = IsTicked(d.RadioBox_Seti);
    // Only dates at least three days back may be cleared.
    EnableAll({d.Button_ClearBD}, network && day > 10 && day < ServerNow() - 3);
    EnableAll({d.Button_Vostanov}, network && day > 40000);
}

// Only the two labels built from ProgramText are reset here; the other texts are fixed literals
// set at build.
void ApplyDatabasePageLanguage(QWidget* root) {
    if (!root)
        return;
    const DatabasePageControls& d = TheDatabasePage();
    if (d.Label_FileBD)
        d.Label_FileBD->setText(ProgramText(ProgramTextId::DbFileLabel));
    if (d.Label_DbUser)
        d.Label_DbUser->setText(ProgramText(ProgramTextId::DbUserLabel));
}

void FillDatabasePage(QWidget* root) {
    if (!root)
        return;
    const DatabasePageControls& d = TheDatabasePage();
    const ConnectionChoice stored = StoredConnection();
    // Local is ticked first and Seti only for a stored network mode, so Local shows unless the
    // stored mode is network.
    SetTicked(d.RadioBox_Local, true);
    if (stored.DbMode == StorageMode::Network)
        SetTicked(d.RadioBox_Seti, true);
    auto setText = [](QLineEdit* box, const QString& text) {
        if (box)
            box->setText(text);
    };
    setText(d.Edit_IPServer, stored.ServerHost);
    if (QSpinBox* port = d.SpinEdit_Portt)
        port->setValue(stored.ServerPort);
    setText(d.Edit_FileBD, stored.DbFile);
    setText(d.Edit_DbUser, DbUser());
    setText(d.Edit_DbPassword, DbPassword());
    if (QDateEdit* date = d.DateEdit_ClearBD)
        date->setDate(kDayZero.addDays(qint64(std::floor(ServerNow()))).addYears(-1));
    // Called explicitly because ticking an already-ticked radio emits no toggled signal, which
    // would otherwise leave the rules unapplied.
    SetDbModeControls(root);
}

void TakeBackDatabasePage(QWidget* root) {
    if (!root)
        return;
    // The bound settings of the database section are taken back before the connection choice and
    // credentials are handled.
    TakeBackSection(root, BindSection::Database);
    const DatabasePageControls& d = TheDatabasePage();
    ConnectionChoice choice;
    // With neither radio ticked, this stores the local mode.
    choice.DbMode = quint8(IsTicked(d.RadioBox_Seti) ? StorageMode::Network : StorageMode::Local);
    choice.ServerHost = Text(d.Edit_IPServer).trimmed();
    if (QSpinBox* port = d.SpinEdit_Portt)
        choice.ServerPort = port->value();
    choice.DbFile = Text(d.Edit_FileBD).trimmed();
    ChooseConnection(choice);
    const QString user = Text(d.Edit_DbUser).trimmed();
    const QString password = Text(d.Edit_DbPassword);
    // The credentials are written only when they changed, and a failed write is reported to the
    // user.
    if ((user != DbUser() || password != DbPassword()) && !SetDbCredentials(user, password))
        ShowInfo(ProgramText(ProgramTextId::DbCredentialsNotStored), true);
}

// Tests what the boxes show now, not the stored connection, so edits can be checked before they
// are taken back. The wait cursor ends before the message box appears.
void TestConnectionClick(QWidget*) {
    const DatabasePageControls& d = TheDatabasePage();
    DbConnectionParams p;
    p.host = Text(d.Edit_IPServer).trimmed();
    if (QSpinBox* port = d.SpinEdit_Portt)
        p.port = port->value();
    p.path = Text(d.Edit_FileBD).trimmed();
    p.user = Text(d.Edit_DbUser).trimmed();
    p.password = Text(d.Edit_DbPassword);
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

void ChooseDatabaseFileClick(QWidget*) {
    QLineEdit* box = TheDatabasePage().Edit_FileBD;
    if (!box)
        return;
    const QString now = box->text().trimmed();
    const QFileInfo shown(now);
    const QString exeDir = ThePaths().ExeDir;
    // A bare file name, or an empty box, starts in the program folder. Appending the name
    // preselects the file: "cafe.fdb" gives <exe folder>/cafe.fdb, and "D:/data/cafe.fdb" stays as
    // it is.
    QString start = now.isEmpty() || shown.fileName() == now ? exeDir : shown.absolutePath();
    if (!now.isEmpty())
        start = QDir(start).filePath(shown.fileName());
    const QString filter = IsTicked(TheDatabasePage().RadioBox_Seti)
                               ? QStringLiteral("FireBird (*.GDB *.gdb *.FDB *.fdb);;All files (*)")
                               : QStringLiteral("All files (*)");
    ClickBeep();
    const QString chosen = Dialogs().openFileName(UiLine(332), start, filter); // "Открыть файл Базы Данных"
    ClickBeep();
    // A cancelled dialog or a path that is not an existing file leaves the box unchanged.
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    const QFileInfo file(chosen);
    // A file in the program folder, compared without regard to case, is stored as its bare name;
    // any other file is stored with its full path. With no program folder known, the full path is
    // always used.
    const bool inProgramFolder =
        !exeDir.isEmpty() &&
        QDir::cleanPath(file.absolutePath())
                .compare(QDir::cleanPath(QFileInfo(exeDir).absoluteFilePath()), Qt::CaseInsensitive) == 0;
    box->setText(inProgramFolder ? file.fileName() : file.absoluteFilePath());
}

// The day is read before the checks so the question shows the same date that is then archived.
// RefreshPause stays held until the function ends, including while the result message shows.
void ClearOrdersClick(QWidget*) {
    const qint32 day = ClearingDay();
    if (!ArchiveAvailable())
        return;
    if (!ConfirmYesNo(ProgramText(ProgramTextId::DbArchiveAsk).arg(DayText(day)), true))
        return;
    RefreshPause pause;
    try {
        int moved = 0;
        {
            WaitCursor wait;
            // Returns how many orders were moved, limited to the current establishment.
            moved = ArchiveOrdersBefore(day, TheSettings().CurZavedId);
        }
        ShowInfo(ProgramText(ProgramTextId::DbArchived).arg(moved));
    } catch (const DbError& e) {
        // The staff's text in the UI language; the server's own goes to the log.
        ShowDbError("Moving the old orders into the archive", e);
    }
}

// Mirrors ClearOrdersClick but brings back the archived orders of the current establishment for
// the day chosen in the clearing box.
void RestoreOrdersClick(QWidget*) {
    const qint32 day = ClearingDay();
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
