#include "admin/settings/establishments.h"

#include "admin/settings/page_controls.h"
#include "admin/settings/page_database.h"
#include "admin/settings/reference_item.h"
#include "admin/settings/settings_controls.h"
#include "admin/settings/settings_page.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/establishment_db.h"
#include "core/db/reference_db.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/statefile.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/access.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <climits>
#include <memory>

namespace {
const DatabasePageControls& EstablishmentPage() { return ThePageControls().database; }

QTreeWidget* EstablishmentList() { return EstablishmentPage().ListView_BD; }

QString EditorText(const QLineEdit* e) { return e ? e->text() : QString(); }

void SetEditorText(QLineEdit* e, const QString& text) {
    if (e)
        e->setText(text);
}

void ClearEditors() {
    const DatabasePageControls& d = EstablishmentPage();
    for (QLineEdit* e : {d.Edit_PREDPR.data(), d.Edit_ZAVED.data(), d.Edit_INN.data(), d.Edit_ADR.data()})
        SetEditorText(e, QString());
}

// The four editor texts as they go into the database.
EstablishmentTexts EditorTexts() {
    const DatabasePageControls& d = EstablishmentPage();
    EstablishmentTexts t;
    t.PREDPR = SanitizeSqlText(EditorText(d.Edit_PREDPR));
    t.ZAVED = SanitizeSqlText(EditorText(d.Edit_ZAVED));
    t.INN = SanitizeSqlText(EditorText(d.Edit_INN));
    t.ADR = SanitizeSqlText(EditorText(d.Edit_ADR));
    return t;
}

// The firm and the establishment name must be there.
bool NamesGiven(const EstablishmentTexts& t) {
    if (t.PREDPR.isEmpty()) {
        ShowInfo(UiLine(351)); // "Отсутствует название предприятия…"
        return false;
    }
    if (t.ZAVED.isEmpty()) {
        ShowInfo(UiLine(UiLineId::NoEstablishmentName));
        return false;
    }
    return true;
}

// No other establishment may have the same name, taxpayer number and
// address; `skip` is the entry being changed.
bool Unique(const EstablishmentTexts& t, const AListZav* skip) {
    for (const auto& z : TheModel().ListZav)
        if (z.get() != skip && SanitizeSqlText(z->ZAVED) == t.ZAVED && SanitizeSqlText(z->INN) == t.INN &&
            SanitizeSqlText(z->ADR) == t.ADR) {
            ShowInfo(UiLine(148) + u' ' + UiLine(UiLineId::AlreadyInList)); // "Название заведения / зала"
            return false;
        }
    return true;
}

// The commands change the database the program works with now.
bool Live() {
    if (IsNetworkMode() && IsDatabaseOpen())
        return true;
    ShowInfo(ProgramText(ProgramTextId::EstablishmentsNeedServer));
    return false;
}

// The row a command works on: the selected one, while the commands work
// (-1 otherwise).
int CommandRow() {
    if (!Live())
        return -1;
    QTreeWidget* list = EstablishmentList();
    if (!list || !list->currentItem())
        return -1;
    const int i = list->indexOfTopLevelItem(list->currentItem());
    return i >= 0 && size_t(i) < TheModel().ListZav.size() ? i : -1;
}

int IndexOf(qint32 id) {
    const auto& list = TheModel().ListZav;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->ID == id)
            return int(i);
    return -1;
}

// The Main page's establishment and signatory boxes from the settings.
void RefillMainPage() {
    const Settings& s = TheSettings();
    const MainPageControls& m = ThePageControls().main;
    for (auto [box, value] : {std::pair{m.Edit_Name_Firm.data(), &s.Name_Firm},
                              {m.Edit_Name_Zavd.data(), &s.Name_Zavd},
                              {m.Edit_INN_Zavd.data(), &s.INN_Zavd},
                              {m.Edit_Adr_Zavd.data(), &s.Adr_Zavd},
                              {m.Edit_Dolz1.data(), &s.Dolz1},
                              {m.Edit_FIO1.data(), &s.FIO1},
                              {m.Edit_Dolz2.data(), &s.Dolz2},
                              {m.Edit_FIO2.data(), &s.FIO2},
                              {m.Edit_Dolz3.data(), &s.Dolz3},
                              {m.Edit_FIO3.data(), &s.FIO3}})
        SetEditorText(box, *value);
}

// The reference data of the current establishment, and the hall of the state
// file again; the lists of the pages show them. A failure of either keeps
// what was loaded; one of the reference data is told, and false.
// With `otherHall` another establishment became current: in network mode the
// hall then holds that one's open orders, and no order of the one before.
bool LoadCurrentEstablishment(QWidget* root, int selectRow, bool otherHall = false) {
    UpdateZavedFilter();
    DbErrorKind failure = DbErrorKind::Other;
    bool loaded = LoadReferenceData(true, true, &failure);
    try {
        LoadStateFile();
    } catch (...) {
        // the hall stays as it is
    }
    if (otherHall && IsNetworkMode()) {
        try {
            LoadHallOfCurrentEstablishment();
        } catch (const DbError& e) {
            qCWarning(lcAdmin).noquote() << "The orders of the establishment were not read:" << e.detail();
            if (loaded)
                failure = e.kind();
            loaded = false;
        }
    }
    FillReferenceLists(root);
    RefillMainPage();
    ShowReferenceItem(selectRow, EstablishmentList());
    if (!loaded)
        ShowInfo(DbErrorText(DbError(QString(), failure)), true);
    return loaded;
}

// Before another establishment becomes current: the hall's orders not yet
// written go to the server under the establishment they were taken in. False
// (told) when one could not be written; the establishment then stays.
bool HallOrdersWritten() {
    const QString failure = WriteHallBeforeEstablishmentChange();
    if (failure.isEmpty())
        return true;
    ShowInfo(ProgramText(ProgramTextId::EstablishmentNotSwitched).arg(failure), true);
    return false;
}

void ShowDbError(const DbError& e) {
    qCWarning(lcAdmin).noquote() << "An establishment command stopped by the database:" << e.detail();
    ShowInfo(DbErrorText(e), true);
}

// The removal of the establishment's orders, batch by batch on Timer6, while
// the progress dialog runs. True when no order of it is left; false when the
// user stopped it (the batches done stay done) or a batch failed.
bool DeleteOrdersWithProgress(QWidget* root, qint32 id, qint32 count) {
    QProgressDialog dialog(root->window());
    dialog.setObjectName(QStringLiteral("ProgressDialog"));
    dialog.setWindowTitle(ProgramText(ProgramTextId::EstablishmentDeleting));
    dialog.setLabelText(ProgramText(ProgramTextId::EstablishmentOrdersLeft).arg(count));
    dialog.setRange(0, 100);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(INT_MAX); // shown by the dialog service, not by a value
    dialog.setValue(0);
    QObject::connect(&dialog, &QProgressDialog::canceled, &dialog, &QDialog::reject);

    std::unique_ptr<QTimer> own;
    QTimer* timer = AForm1() ? AForm1()->Timer6 : nullptr;
    if (!timer) {
        own = std::make_unique<QTimer>();
        timer = own.get();
    }
    const double perOrder = 100.0 / count;
    double progress = 0;
    bool done = false;
    QString failure;
    auto tick = QObject::connect(timer, &QTimer::timeout, &dialog, [&] {
        QList<qint32> keys;
        try {
            keys = DeleteEstablishmentOrderBatch(id, kDeleteBatch);
        } catch (const DbError& e) {
            qCWarning(lcAdmin).noquote() << "Orders of the establishment not deleted:" << e.detail();
            failure = DbErrorText(e);
            timer->stop();
            dialog.reject();
            return;
        }
        if (keys.isEmpty()) {
            timer->stop();
            progress = 100;
            dialog.setValue(100);
            done = true;
            dialog.accept();
            return;
        }
        progress += perOrder * double(keys.size());
        dialog.setValue(int(std::min(progress, 100.0)));
        timer->setInterval(10);
    });
    timer->setInterval(500);
    timer->start();
    Dialogs().exec(dialog);
    timer->stop();
    QObject::disconnect(tick);
    timer->setInterval(500);
    dialog.setValue(0);
    if (!failure.isEmpty())
        ShowInfo(failure, true);
    return done;
}
} // namespace

void ConnectEstablishmentHandlers(QWidget* root) {
    const DatabasePageControls& d = EstablishmentPage();
    OnClicked(d.Button_DB_Dobav, root, [root] { AddEstablishmentClick(root); });
    OnClicked(d.Button_DB_Korrk, root, [root] { EditEstablishmentClick(root); });
    OnClicked(d.Button_DB_Udal, root, [root] { DeleteEstablishmentClick(root); });
    OnClicked(d.Button_DB_Smen, root, [root] { SwitchEstablishmentClick(root); });
    if (QTreeWidget* list = d.ListView_BD)
        QObject::connect(list, &QTreeWidget::itemDoubleClicked, root, [root] { SwitchEstablishmentClick(root); });
    for (QLineEdit* box : {d.Edit_PREDPR.data(), d.Edit_ZAVED.data(), d.Edit_INN.data(), d.Edit_ADR.data(),
                           d.Edit_IPServer.data(), d.Edit_FileBD.data(), d.Edit_DbUser.data()})
        AttachTouchKeyboard(box);
}

void AddEstablishmentClick(QWidget* root) {
    if (!Live())
        return;
    EstablishmentTexts t = EditorTexts();
    if (!NamesGiven(t) || !Unique(t, nullptr))
        return;
    Settings& s = TheSettings();
    t.DOLZ1 = SanitizeSqlText(s.Dolz1);
    t.FIO1 = SanitizeSqlText(s.FIO1);
    t.DOLZ2 = SanitizeSqlText(s.Dolz2);
    t.FIO2 = SanitizeSqlText(s.FIO2);
    t.DOLZ3 = SanitizeSqlText(s.Dolz3);
    t.FIO3 = SanitizeSqlText(s.FIO3);
    RefreshPause pause;
    if (!HallOrdersWritten())
        return;
    qint32 key = 0;
    try {
        key = InsertEstablishment(t);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    s.Name_Firm = t.PREDPR;
    s.Name_Zavd = t.ZAVED;
    s.INN_Zavd = t.INN;
    s.Adr_Zavd = t.ADR;
    s.CurZavedId = key;
    auto z = std::make_unique<AListZav>();
    z->ID = key;
    z->PREDPR = t.PREDPR;
    z->ZAVED = t.ZAVED;
    z->INN = t.INN;
    z->ADR = t.ADR;
    TheModel().ListZav.push_back(std::move(z));
    ClearEditors();
    LoadCurrentEstablishment(root, IndexOf(key), true);
    ClickBeep();
    MarkSettingsChanged();
}

void EditEstablishmentClick(QWidget* root) {
    const int row = CommandRow();
    if (row < 0)
        return;
    AListZav& z = *TheModel().ListZav[size_t(row)];
    const EstablishmentTexts t = EditorTexts();
    // The entry itself is no duplicate: a change of the firm alone is allowed.
    if (!NamesGiven(t) || !Unique(t, &z))
        return;
    try {
        UpdateEstablishment(z.ID, t);
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    z.PREDPR = t.PREDPR;
    z.ZAVED = t.ZAVED;
    z.INN = t.INN;
    z.ADR = t.ADR;
    FillReferenceLists(root);
    ClearEditors();
    Settings& s = TheSettings();
    if (z.ID == s.CurZavedId) {
        s.Name_Firm = z.PREDPR;
        s.Name_Zavd = z.ZAVED;
        s.INN_Zavd = z.INN;
        s.Adr_Zavd = z.ADR;
        RefillMainPage();
        SetAppTitle();
    }
    ShowReferenceItem(int(TheModel().ListZav.size()) - 1, EstablishmentList());
    ClickBeep();
    MarkSettingsChanged();
}

void SwitchEstablishmentClick(QWidget* root) {
    const int row = CommandRow();
    if (row < 0)
        return;
    const AListZav& z = *TheModel().ListZav[size_t(row)];
    const qint32 id = z.ID;
    RefreshPause pause;
    const bool otherHall = id != TheSettings().CurZavedId;
    if (otherHall && !HallOrdersWritten())
        return;
    WriteLog(LogEvent::EstablishmentChanged, LogTable::ZAVED, id, z.ZAVED);
    TheSettings().CurZavedId = id;
    const bool loaded = LoadCurrentEstablishment(root, IndexOf(id), otherHall);
    MarkSettingsChanged();
    // Said only when the data did come: a failure was told instead.
    if (loaded)
        ShowInfo(UiLine(533) + QStringLiteral(": ") + TheSettings().Name_Zavd); // "Загружены данные заведения"
}

void DeleteEstablishmentClick(QWidget* root) {
    const int row = CommandRow();
    if (row < 0)
        return;
    const qint32 id = TheModel().ListZav[size_t(row)]->ID;
    if (id == TheSettings().CurZavedId) {
        // The button that makes another one current, named as it reads.
        const QAbstractButton* change = EstablishmentPage().Button_DB_Smen;
        const QString caption = (change ? change->text() : UiLine(350)).trimmed(); // "Сменить"
        ShowInfo(ProgramText(ProgramTextId::EstablishmentCurrent).arg(caption), true);
        return;
    }
    if (TheModel().ListZav.size() < 2) {
        ShowInfo(ProgramText(ProgramTextId::EstablishmentLast), true);
        return;
    }
    if (!ConfirmYesNo(UiLine(353), true)) // "Вы хотите удалить заведение…"
        return;
    RefreshPause pause;
    try {
        const qint32 count = CountEstablishmentOrders(id);
        if (count > 0 && !DeleteOrdersWithProgress(root, id, count)) {
            ClickBeep();
            return;
        }
        DeleteEstablishmentRow(id, ServerNow());
    } catch (const DbError& e) {
        ShowDbError(e);
        return;
    }
    auto& list = TheModel().ListZav;
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& z) { return z->ID == id; }), list.end());
    // The current establishment stays current (it is never the one deleted);
    // its data are loaded again and the data file written.
    LoadCurrentEstablishment(root, IndexOf(TheSettings().CurZavedId));
    SaveDataFile(false);
    pause.resume();
    ClickBeep();
}
