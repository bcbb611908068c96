#pragma once
// The shared operations of network mode: the server clock, change stamps,
// text cleaning, the establishment filters, the refresh and its timer's tick,
// the order look-ups and the workstation's number.
#include "core/base/types.h"
#include "core/db/order_merge.h"
#include "core/refresh/refresh_timer.h" // IsNetworkSync, the refresh timer

#include <QString>

#include <functional>
#include <map>
#include <utility>

// Globals of the database side of the program.
struct DbGlobals {
    qint32 CompId = 0; // this workstation's number (COMPI.ID); 0 until known
    QString ZavedFilterSql = QStringLiteral("ID_ZAV=1");
    TDateTime RefStamp = 0;  // last full reference load
    TDateTime MenuStamp = 0; // menu loaded up to this time
    TDateTime CardStamp = 0; // card holders loaded up to this time
    // The copy of each stored order this workstation last wrote or read.
    std::map<qint32, StoredOrderCopy> StoredCopies;
    // New orders whose commit went out but whose answer was lost, by key,
    // with their place (table, order): the row found there later is this
    // workstation's own, not another's, and is never inserted twice.
    std::map<qint32, std::pair<qint32, qint32>> InDoubtInserts;
    // Rewrites of stored orders whose commit went out but whose answer was
    // lost, by key: the DAT_IZM written and the order's lines as they stood
    // here. Found stored later, that write is the copy to merge against, so
    // the changes it carried are never applied twice.
    std::map<qint32, StoredOrderCopy> InDoubtRewrites;
};

DbGlobals& TheDbGlobals();
// Every value back to its start, the hooks emptied and the refresh timer
// forgotten (tests).
void ResetDbGlobals();

// The program's version number as COMPI.VERS and LOG.VERS hold it.
inline constexpr qint32 kProgramVersionNumber = 209;

// ZavedFilterSql := "ID_ZAV=" + CurZavedId.
void UpdateZavedFilter();

// Network mode: DbMode is 2.
bool IsNetworkMode();

// The time for every stamp the system stores: the workstation clock outside
// network mode or when ServerHost is exactly "127.0.0.1", else the server's
// current_timestamp; any error gives the workstation clock. Never throws.
// Off the database threads, once the server's clock is known (each reading
// of it on a database thread keeps its difference to this workstation's
// clock) it is this workstation's clock plus that difference, without
// asking the server; never less than a server time given before.
TDateTime ServerNow();
// Whether ServerNow asks the server (network mode, ServerHost not
// "127.0.0.1").
bool ServerNowAsksServer();
// The server's current_timestamp on the link as it stands (nothing is opened
// again), kept as the server's clock for ServerNow; the workstation clock
// when the link is lost or closed and on any error. For work on the database
// thread. Never throws.
TDateTime ServerClockOnLink();
// Whether the server's clock is known (read since the connection opened).
bool ServerClockKnown();
// The server's clock unknown again (the connection closed, opened on
// another server, or refused by the server).
void ForgetServerClock();

// Announces a change to the other workstations: `time` into the column
// (DATTU, DATDK or DAT; any other name throws DbError) of the establishment's
// IZMEN row. Errors reach the caller.
void StampChange(const QString& column, TDateTime time);
// StampChange for that establishment (reads no settings).
void StampChangeOf(qint32 establishment, const QString& column, TDateTime time);
// StampChange with the server time.
void StampChangeNow(const QString& column);
// The staff or the workstations changed: the stamp (DAT) the other
// workstations watch to read them again.
inline void StampStaffChangeNow() { StampChangeNow(QStringLiteral("DAT")); }

// The form in which user text goes into the database or the data file: blanks
// trimmed, apostrophes removed, in network mode "!" removed too.
QString SanitizeSqlText(const QString& text);

// Condition fragments placed between "where" and the rest of a condition.
// EstablishmentFilter: " " with IspEdinMenu on, else " ID_ZAV=<id> and ".
// EstablishmentIdFilter: " " with EdinBDDK on, else " ID_ZAVED=<id> and ".
QString EstablishmentFilter();
QString EstablishmentIdFilter();

// The refresh itself (SyncTick) belongs to the synchronisation module, which
// installs it here.
void SetSyncTickHook(std::function<void()> hook);
void RunSyncTick();
// After a change of orders: one refresh when network mode and AvtoDobav are on.
void SyncIfNetworked();

// The refresh timer's handler: paused for one refresh, on again by the rule
// of core/refresh/refresh_timer.h (also when the refresh fails).
void RefreshTimerTick();

// The key of the open STOL row of that order of the current establishment
// (NOM = table, ZAK = order, UDAL_DT and DAT_OPL NULL), or 0. When several
// rows qualify, the order's own key wins, else the oldest. Errors reach the
// caller.
qint32 GetOrderDbId(qint32 table, qint32 order);
// The same for work that reads nothing of the hall: the establishment's
// condition (ZavedFilterSql) and the order's own key (0: none) are given.
qint32 OpenOrderKey(const QString& zavedFilter, qint32 table, qint32 order, qint32 ownKey);
// The key of the STOL row of that order while it belongs on the kitchen
// screen (open and, when ZakRZakK is not 0, its bill not printed), or 0.
qint32 GetKitchenOrderDbId(qint32 table, qint32 order, qint32 establishment);

// True: the order must not be changed now. Default: false.
void SetOrderLockHook(std::function<bool(qint32 table, qint32 order)> hook);
bool OrderLockHook(qint32 table, qint32 order);
// Called after an existing order was rewritten, inside its transaction.
void SetOrderSavedHook(std::function<void(qint32 key, TDateTime time)> hook);
void OrderSavedHook(qint32 key, TDateTime time);

// Network mode, CompId not above 0, connection open: finds or creates this
// workstation's COMPI row (computer name, version) and sets CompId. Errors are
// swallowed (CompId stays 0 and the next call tries again).
void WorkstationIdHook();
// The name used for COMPI.NAMECOMP: WorkstationName of the workstation's
// configuration file (kavio.conf) when it sets one, else the computer name.
QString WorkstationName();

// One event as a LOG row.
struct LogRow {
    TDateTime time = 0;
    qint32 establishment = 0;
    qint32 comp = 0; // the workstation's number
    qint32 version = kProgramVersionNumber;
    qint32 code = 0;      // DEYSTV
    qint32 tableCode = 0; // NTAB
    qint32 objectId = 0;  // IDIZM
    QString text;         // PRIM (cut to 256; none when empty)
};
// Inserts the row; reads no settings (for the database thread). Errors reach
// the caller.
void InsertLogRow(const LogRow& row);
// Network mode: one event as a LOG row of this establishment and
// workstation. Errors reach the caller.
void InsertLogRow(TDateTime time, qint32 code, qint32 tableCode, qint32 objectId, const QString& text);

// Database work nobody waits for: `work` runs on the database thread of the
// calling thread's channel and this returns at once; a failure (or a bound
// that passed) is only logged, as "<what>: <reason>". `work` must hold
// copies of what it uses.
void RunDbWorkLater(std::function<void()> work, const char* what);
// RunDbWorkLater for work against the server: on the database thread the
// server is reached first as PrepareServerAccess reaches it.
void RunServerWorkLater(std::function<void()> work, const char* what);
