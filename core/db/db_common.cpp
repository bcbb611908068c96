/*
 * Holds the database side's shared state and small operations: the DbGlobals record, an estimate
 * of the server's clock, IZMEN change stamps, establishment filter fragments, lookups of open STOL
 * rows, the workstation's COMPI row, LOG rows and callbacks that other modules install. The hooks,
 * the globals and the clock are each function-local statics, and ResetDbGlobals restores all
 * three. ServerClockOnLink, run on a database thread, learns the clock's difference; ServerNow on
 * any other thread then adds that difference to the local time without querying. RunDbWorkLater
 * and RunServerWorkLater queue work on the database thread and only log its failures.
 */
#include "core/db/db_common.h"

#include "core/base/program_state.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"

#include <QDateTime>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <exception>

namespace {

// Callbacks installed by other modules; while one is empty, the matching call here does nothing or
// answers false.
struct Hooks {
    std::function<void()> syncTick;
    std::function<bool(qint32, qint32)> orderLock;
    std::function<void(qint32, TDateTime)> orderSaved;
};

// A function-local static is built on first use, so calls during static initialisation still find
// it constructed.
Hooks& H() {
    static Hooks hooks;
    return hooks;
}
KAVIO_PROGRAM_STATE_BY(hooks, ResetDbGlobals);

} // namespace

DbGlobals& TheDbGlobals() {
    static DbGlobals globals;
    return globals;
}
KAVIO_PROGRAM_STATE_BY(globals, ResetDbGlobals);

void ResetDbGlobals() {
    TheDbGlobals() = DbGlobals{};
    // The clock is forgotten too, so a later ServerNow cannot add a difference learnt before the
    // reset.
    ForgetServerClock();
    H() = Hooks{};
}
KAVIO_PROGRAM_RESET(ResetDbGlobals, kResetRankCore + 60);

void UpdateZavedFilter() {
    // GetOrderDbId reads this cached text, so this must run after each change of CurZavedId; for
    // example, CurZavedId 3 gives "ID_ZAV=3".
    TheDbGlobals().ZavedFilterSql = QStringLiteral("ID_ZAV=") + QString::number(TheSettings().CurZavedId);
}

bool IsNetworkMode() { return TheSettings().DbMode == StorageMode::Network; }

// The host is compared literally, so a name such as "localhost" still makes ServerNow ask the
// server.
bool ServerNowAsksServer() { return IsNetworkMode() && TheSettings().ServerHost != QLatin1String("127.0.0.1"); }

namespace {

// The server's clock as a difference to this workstation's (in days), learnt
// each time the server's clock is read, and the latest server time given, so
// that the stamps never go back when the difference shrinks. Written by the
// database threads, read by every thread.
struct ServerClock {
    std::atomic<bool> known{false};
    std::atomic<double> difference{0};
    std::atomic<double> latest{0};
};

ServerClock& SC() {
    static ServerClock clock;
    return clock;
}
KAVIO_PROGRAM_STATE_BY(clock, ResetDbGlobals);

// A server time not before any given so far.
TDateTime NotBeforeLatest(TDateTime t) {
    // A failed compare_exchange_weak reloads latest, and the loop stops once latest is at least t.
    // Example: latest 10.5 and t 10.4 skip the loop and return 10.5.
    double latest = SC().latest.load();
    while (t > latest && !SC().latest.compare_exchange_weak(latest, t)) {}
    return std::max(t, latest);
}

} // namespace

void ForgetServerClock() {
    SC().known = false;
    SC().difference = 0;
    SC().latest = 0;
}

bool ServerClockKnown() { return SC().known; }

TDateTime ServerClockOnLink() {
    try {
        if (!IsDatabaseOpen() || ConnectionLost())
            return NowDateTime();
        DbQuery q(QStringLiteral("select current_timestamp from RDB$DATABASE"));
        // The time is read before and after execution so that the round trip can be halved below.
        const TDateTime asked = NowDateTime();
        if (!q.execFirst())
            return NowDateTime();
        const TDateTime answered = NowDateTime();
        const QDateTime t = q.field(QStringLiteral("CURRENT_TIMESTAMP")).toDateTime();
        q.finish();
        if (!t.isValid())
            return NowDateTime();
        const TDateTime server = ToDateTime(t);
        // The server time is compared with the midpoint of the round trip. Example: asked 0.5000,
        // answered 0.5002 and server 0.5101 give a difference of 0.0100 days.
        SC().difference = server - (asked + answered) / 2;
        SC().known = true;
        return NotBeforeLatest(server);
    } catch (...) {
        return NowDateTime();
    }
}

TDateTime ServerNow() {
    if (!ServerNowAsksServer())
        return NowDateTime();
    // Known: nobody waits for the server's answer.
    if (!OnDbThread() && SC().known)
        return NotBeforeLatest(NowDateTime() + SC().difference);
    try {
        // Off a database thread, ConnectionLost asks the database thread; the link is reopened
        // before the clock is read.
        if (ConnectionLost())
            PrepareServerAccess();
    } catch (...) {
        return NowDateTime();
    }
    return ServerClockOnLink();
}

void StampChangeOf(qint32 establishment, const QString& column, TDateTime time) {
    // The column name is pasted into the SQL text, so only these three names are accepted.
    if (column != QLatin1String("DATTU") && column != QLatin1String("DATDK") && column != QLatin1String("DAT"))
        throw DbError(QStringLiteral("Unknown change stamp column ") + column);
    // "update or insert ... matching (ID)" creates the establishment's IZMEN row on its first
    // stamp.
    DbExec(QStringLiteral("update or insert into IZMEN (ID, ") + column + QStringLiteral(") values (") +
           SqlInt(establishment) + QStringLiteral(", ") + SqlReal(time) + QStringLiteral(") matching (ID)"));
}

void StampChange(const QString& column, TDateTime time) { StampChangeOf(TheSettings().CurZavedId, column, time); }

void StampChangeNow(const QString& column) { StampChange(column, ServerNow()); }

QString SanitizeSqlText(const QString& text) {
    // Example: "  O'Brien! " becomes "OBrien" in network mode and "OBrien!" otherwise.
    QString out = text.trimmed();
    out.remove(u'\'');
    if (IsNetworkMode())
        out.remove(u'!');
    return out;
}

QString EstablishmentFilter() {
    // A single space keeps "where" + fragment + condition valid when no establishment condition
    // applies.
    if (TheSettings().IspEdinMenu)
        return QStringLiteral(" ");
    return QStringLiteral(" ") + TheDbGlobals().ZavedFilterSql + QStringLiteral(" and ");
}

QString EstablishmentIdFilter() {
    if (TheSettings().EdinBDDK)
        return QStringLiteral(" ");
    return QStringLiteral(" ID_ZAVED=") + QString::number(TheSettings().CurZavedId) + QStringLiteral(" and ");
}

void SetSyncTickHook(std::function<void()> hook) { H().syncTick = std::move(hook); }

void RunSyncTick() {
    if (H().syncTick)
        H().syncTick();
}

void SyncIfNetworked() {
    if (IsNetworkMode() && TheSettings().AvtoDobav)
        RunSyncTick();
}

void RefreshTimerTick() {
    // The pause object lives until the tick returns or throws, so leaving the scope ends the pause
    // in both cases.
    RefreshPause pause;
    RunSyncTick();
}

qint32 GetOrderDbId(qint32 table, qint32 order) {
    AListStolK* stolK = nullptr;
    StolBList* plZak = nullptr;
    AListStol* zakaz = nullptr;
    StolList* plStol = nullptr;
    // LocateOrder fills the four out-pointers; the own key is IDZAK only when the order is found
    // and zakaz is set, else 0.
    const qint32 own = LocateOrder(table, order, stolK, plZak, zakaz, plStol) && zakaz ? zakaz->IDZAK : 0;
    return OpenOrderKey(TheDbGlobals().ZavedFilterSql, table, order, own);
}

qint32 OpenOrderKey(const QString& zavedFilter, qint32 table, qint32 order, qint32 ownKey) {
    DbQuery q(QStringLiteral("select ID from STOL where ") + zavedFilter + QStringLiteral(" and NOM=") + SqlInt(table) +
              QStringLiteral(" and ZAK=") + SqlInt(order) +
              QStringLiteral(" and (UDAL_DT is null) and (DAT_OPL is null) order by ID"));
    qint32 first = 0;
    q.exec();
    // Rows arrive by ascending ID. Example: rows 7, 9 and 12 give 9 for ownKey 9, 7 for ownKey 5,
    // and 0 when no row is found.
    while (q.next()) {
        const qint32 id = q.intField(QStringLiteral("ID"));
        if (first == 0)
            first = id;
        if (ownKey > 0 && id == ownKey)
            return ownKey;
    }
    return first;
}

qint32 GetKitchenOrderDbId(qint32 table, qint32 order, qint32 establishment) {
    QString sql = QStringLiteral("select ID from STOL where ID_ZAV=") + SqlInt(establishment) +
                  QStringLiteral(" and NOM=") + SqlInt(table) + QStringLiteral(" and ZAK=") + SqlInt(order) +
                  QStringLiteral(" and (UDAL_DT is null) and (DAT_OPL is null)");
    // With ZakRZakK set, an order whose bill was printed (DAT_CHEK filled) leaves the kitchen
    // screen.
    if (TheSettings().ZakRZakK != 0)
        sql += QStringLiteral(" and (DAT_CHEK is null)");
    sql += QStringLiteral(" order by ID");
    DbQuery q(sql);
    q.execFirst();
    return q.intField(QStringLiteral("ID"));
}

void SetOrderLockHook(std::function<bool(qint32, qint32)> hook) { H().orderLock = std::move(hook); }
// With no hook installed, no order is locked.
bool OrderLockHook(qint32 table, qint32 order) { return H().orderLock ? H().orderLock(table, order) : false; }
void SetOrderSavedHook(std::function<void(qint32, TDateTime)> hook) { H().orderSaved = std::move(hook); }
void OrderSavedHook(qint32 key, TDateTime time) {
    if (H().orderSaved)
        H().orderSaved(key, time);
}

QString WorkstationName() {
    // The configured name wins; then the host name; then a fixed word. The result is cut to 100
    // characters.
    QString name = ConfiguredWorkstationName();
    if (name.isEmpty())
        name = QSysInfo::machineHostName().trimmed();
    if (name.isEmpty())
        name = QStringLiteral("workstation");
    return name.left(100);
}

void WorkstationIdHook() {
    // Nothing is done once CompId is known, outside network mode, or without an open connection.
    if (!IsNetworkMode() || TheDbGlobals().CompId > 0 || !IsDatabaseOpen())
        return;
    const QString name = WorkstationName();
    // Two workstations starting at once may both try to insert the same
    // name; the unique name makes one of them fail, and it then finds the row.
    for (int attempt = 0; attempt < 2 && TheDbGlobals().CompId <= 0; ++attempt) {
        try {
            // "returning ID" yields the key whether the row was updated or inserted, and VERS is
            // rewritten with this program's version.
            DbQuery q(QStringLiteral("update or insert into COMPI (NAMECOMP, VERS) values (:f0, :f1) "
                                     "matching (NAMECOMP) returning ID"));
            q.setText(0, name);
            q.setInt(1, kProgramVersionNumber);
            q.exec();
            const qint32 id = q.intField(QStringLiteral("ID"));
            q.finish();
            if (id > 0)
                TheDbGlobals().CompId = id;
        } catch (const DbError&) {}
    }
}

void InsertLogRow(const LogRow& row) {
    DbQuery q(QStringLiteral("insert into LOG (VREM, ID_ZAV, COMP, VERS, DEYSTV, NTAB, IDIZM, PRIM) "
                             "values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7)"));
    q.setReal(0, row.time);
    q.setInt(1, row.establishment);
    q.setInt(2, row.comp);
    q.setInt(3, row.version);
    q.setInt(4, row.code);
    q.setInt(5, row.tableCode);
    q.setInt(6, row.objectId);
    // PRIM is cut to 256 characters and left unset for empty text.
    q.setTextIfNotEmpty(7, row.text.left(256));
    q.exec();
    q.finish();
}

void InsertLogRow(TDateTime time, qint32 code, qint32 tableCode, qint32 objectId, const QString& text) {
    // The establishment comes from the settings and the workstation number from the globals;
    // CompId stays 0 until WorkstationIdHook has found it.
    InsertLogRow(LogRow{time, TheSettings().CurZavedId, TheDbGlobals().CompId, kProgramVersionNumber, code, tableCode,
                        objectId, text});
}

void RunDbWorkLater(std::function<void()> work, const char* what) {
    RunOnDbThreadAsync(std::move(work), [what](std::exception_ptr error) {
        // A null exception_ptr means the work succeeded.
        if (!error)
            return;
        try {
            // The exception is rethrown only to pick the message: detail() for DbError, what() for
            // standard exceptions, and the label alone for anything else.
            std::rethrow_exception(error);
        } catch (const DbError& e) {
            qCWarning(lcDb).noquote() << QStringLiteral("%1: %2").arg(QLatin1String(what), e.detail());
        } catch (const std::exception& e) {
            qCWarning(lcDb).noquote() << QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                                      QString::fromLocal8Bit(e.what()));
        } catch (...) {
            qCWarning(lcDb).noquote() << what;
        }
    });
}

void RunServerWorkLater(std::function<void()> work, const char* what) {
    // The plan reads the settings here on the calling thread, because the lambda runs on the
    // database thread.
    const ServerAccessStep access = PlanServerAccessStep();
    RunDbWorkLater(
        [access, work = std::move(work)] {
            // The access step runs first, so the link is reopened when needed before `work` issues
            // its statements.
            RunServerAccessStep(access);
            work();
        },
        what);
}
