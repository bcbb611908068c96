#pragma once
// Orders of the hall in the database (network mode): one STOL row per order
// and one STOLB row per line, written in one transaction; the lines read
// back; the condition that finds one stored line; the kitchen order look-up.
#include "core/db/db_connection.h"
#include "core/model/records.h"
#include "core/storage/save_result.h"

#include <QString>

#include <functional>
#include <exception>
#include <memory>
#include <optional>

// The worker chosen in the order panel's staff box (OfficeComboBoxOB) while
// the box is enabled and a worker is selected.
struct PanelWorker {
    QString name;
    quint8 role = 0;
};
// The hall installs this; empty or nullopt: no worker chosen.
void SetOrderPanelWorkerHook(std::function<std::optional<PanelWorker>()> hook);

// The sums SaveOrderToDb stores for an order (all by the money rounding).
struct OrderTotals {
    double Sum = 0;        // STOL.SUMMA
    double Discounted = 0; // the lines after the order's discount
    double Excluded = 0;   // lines outside the service-charge percent
    double Discount = 0;   // STOL.SUM_SKID
    double Service = 0;    // STOL.OBSLUZ
    double Total = 0;      // STOL.SUM_ITOGO
};
OrderTotals ComputeOrderTotals(const AListStol& order);

// What SaveOrderToDb came to. `movedTo` is the order index the lines were
// stored under when another workstation had opened an order at the same place
// of the table first (else -1); `reason` then tells the waiter. It is also
// set (to the place the order is at now, its own one when it stayed) when
// the stored order of this copy had been paid or deleted elsewhere: only
// what was entered here since was stored, as a new order (nothing when
// nothing was; the order here is then empty), and `reason` says so.
// `merged`: the stored order had changed since this workstation's copy; the
// order now holds the stored lines with its own changes, as written.
// `keptNewerChange`: the order was changed here while it was being written;
// what was stored is under the change, which stays and is still to be
// written (the order stays unsaved).
struct OrderSaveResult : SaveResult {
    qint32 movedTo = -1;
    bool merged = false;
    bool keptNewerChange = false;
};

// Writes order `order` (0..9) of table `table` (0..300) with its lines.
// Saved: the transaction was committed (also when the stored order was as new
// or newer and nothing had to be written). NothingToSave: outside network
// mode, or an order without lines. Failed: no such order, no worker where
// workers belong to orders, no guests where guests are counted, a lost
// connection or another database error. Refused: the lock hook or the server
// refused it, or no order place of the table is free. On any failure nothing
// of it is stored and the order keeps its state (a new order keeps no key);
// the reason says in words what failed, the log holds the driver's text.
//
// One place of a table holds at most one open order of an establishment: a
// new order takes the place's lock row inside its transaction and looks for
// an open order there. When another workstation was first, the order moves in
// memory to the table's next free place (no lines here, no open order in the
// database) and is stored there; `movedTo` says where.
// With `log`, a new order is journalled (event 52).
OrderSaveResult SaveOrderToDb(qint32 table, qint32 order, bool log);

// The same save in three steps, for work that must not wait for the server
// on the UI thread (SaveOrderToDb is the three in a row):
// 1. TakeOrderWrite, on the UI thread: the order's copy (its fields and
//    lines, the totals, the worker) and what the statements need of this
//    workstation's state. Null when nothing is to be written; `early` then
//    says why. A write of the same order still on its way is waited for and
//    put back first.
// 2. RunOrderWrite, on any thread: the statements, on the copy only. Never
//    throws; on the UI thread each statement is waited for as usual.
// 3. ApplyOrderWrite, on the UI thread: the outcome onto the live order (its
//    key, check number, times, the place it moved to, merged lines and
//    clashes, what the kitchen marked). An order the waiter changed in
//    between keeps the change (keptNewerChange). A write whose statements
//    had not ended (given up) counts as a lost connection. Put back once;
//    a second call answers the same.
struct OrderWrite;
std::shared_ptr<OrderWrite> TakeOrderWrite(qint32 table, qint32 order, bool log, OrderSaveResult& early);
void RunOrderWrite(OrderWrite& write);
OrderSaveResult ApplyOrderWrite(OrderWrite& write);
// Step 2 handed to the database thread of the caller's channel, not waited
// for: `answered` runs on the UI thread once it ended (null), or once
// `boundMs` passed (the connection error; the write is then given up when it
// is put back). Until it is put back the write counts as on its way.
void StartOrderWrite(const std::shared_ptr<OrderWrite>& write, std::function<void(std::exception_ptr)> answered,
                     int boundMs);
// The same for work that hands step 2 over itself: the write counts as on
// its way from the first call, and its answer as come from the second.
void NoteOrderWriteOut(const std::shared_ptr<OrderWrite>& write);
void NoteOrderWriteAnswered(OrderWrite& write);
// Whether a write of the order at that place is on its way.
bool OrderWriteOut(qint32 table, qint32 order);
// Waits for the writes of that order on their way and puts them back.
void SettleOrderWritesOf(const AListStol* order);
// The writes on their way whose answer came are put back.
void PutBackAnsweredOrderWrites();
// The writes on their way are let go (the hall is emptied).
void ForgetOrderWrites();

// Inserts one line: mode 0..9 into STOLB, 10 and above into STOLBARH; modes 12
// and above leave KOLBR and GOTBL out. A line not fully ready loses DAT_OTM
// (in memory too). Errors reach the caller.
void InsertOrderLine(quint8 mode, AListStolB& line, qint32 orderKey, qint32 position);
// Inserts one line into `table` (STOLB or STOLBARH) on the named connection:
// DAT_OTM only when the whole quantity is ready, KOLBR and GOTBL only with
// `withCounts`. Errors reach the caller.
void InsertLineRow(const QString& table, const AListStolB& line, qint32 orderKey, qint32 position, bool withCounts,
                   const QString& connection = QLatin1String(kKavioConnection));

// Empties `lines` and fills it with the stored lines of the order from
// "STOLB" or "STOLBARH" (any other name throws DbError), in POZ order.
void LoadOrderLines(const QString& table, StolBList& lines, qint32 orderKey);
// One row of a lines table as LoadOrderLines reads it (its columns, and the
// dish's name and unit and the modifier text when the select has them).
class DbQuery;
void OrderLineFromRow(const DbQuery& q, AListStolB& line);

// " where ID_STOL=<key> and ID_BL=<dish> and <modifier> and <note bits>"
// [" and POZ=<position>"].
QString OrderLineWhere(const AListStolB& line, qint32 orderKey, bool withPosition, qint32 position);

// The kitchen order of ListKuhn with that table, order and establishment.
AListKuhn* FindKitchenOrder(qint32 table, qint32 order, qint32 establishment);

// A line is fully ready when Kol - GotBl is below 0.001.
bool LineFullyReady(const AListStolB& line);
// In memory, DAT_OTM 1.0 marks a line added or changed since it was stored.
inline constexpr TDateTime kLineChangedMark = 1.0;

// Marks a stored open order deleted: its lines go and the STOL row gets
// UDAL_DT and DAT_IZM := `time`, so other workstations and the kitchen drop
// it at their next refresh. One transaction; errors reach the caller and
// leave the row as it was.
void MarkOrderDeletedInDb(qint32 orderKey, TDateTime time);

// A stored open order leaves its place for a move to another table: in one
// transaction its row is locked (a ready mark the kitchen is writing goes in
// first), its lines are read with the kitchen's marks into `stored` and
// removed, and the row is marked deleted as MarkOrderDeletedInDb marks it.
// False when it was no longer open (paid, deleted, or moved by another
// workstation first): nothing is written then. Errors reach the caller.
bool TakeOrderForMove(qint32 orderKey, TDateTime time, StolBList& stored);
// Inside the running transaction: the row of stored order `orderKey` is
// locked while it is open (not paid, not deleted), so that another
// workstation's change of it waits for this transaction or comes first.
// False when it is not open.
bool LockOpenOrderRow(qint32 orderKey);
// The kitchen's marks of the stored lines (as RewriteOrder takes them: the
// line at the same position with the same dish, modifier and note bits)
// onto the lines here.
void TakeKitchenMarks(StolBList& lines, const StolBList& stored);
