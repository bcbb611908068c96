#pragma once
// The cash desk's rows in the database (network mode): the paid orders of a
// period with their archived lines, the shift start of this workstation,
// the cash paid into and taken out of its drawer (KASDVIZ), the returned
// goods (VOZVTOV) with the reduced check, and the cash-day closes (ZAKDEN).
// Every new row's key is the one its own insert returned. Errors reach the
// caller as DbError.
#include "core/model/records.h"
#include "core/storage/pending_returns.h"

#include <QString>

#include <map>
#include <memory>
#include <set>
#include <vector>

// Which paid orders a period load takes.
struct PaidChecksQuery {
    TDateTime start = 0; // DAT_OPL from (inclusive, or after with startExclusive)
    TDateTime end = 0;   // DAT_OPL up to (inclusive); 0: no end
    bool startExclusive = false;
    bool withLines = true; // the STOLBARH lines into PLStol, in POZ order
    qint32 comp = 0;       // only this workstation's orders (COMP); 0: every workstation
    QString condition;     // an extra condition of the program's own ("STOL.ID_DOST>0")
    qint32 id = 0;         // only the order with this key
};

// Appends the paid, not deleted orders of the current establishment that the
// query selects to `list`, ordered by payment time (then key), each with
// every field of a closed check: ID, ID_OB, Naim_OB, Otvets (the worker's
// role), Dat, NStol, NChek, Klient, Skidka, Obsluz, Avans, Nalich, Sdacha,
// Summa, SumSkid, Sum_Itg, Kod, ID_Dost and, with the lines, KolBl. The
// lines of all the orders come in one read.
void LoadPaidChecksFromDb(OwnedList<AListKas>& list, const PaidChecksQuery& query);

// What the server holds of orders whose paid state this workstation still
// owes it (core/storage/pending_paid_writes.h), for counting them as its
// checks: the table (NOM), whether the row is paid already (by this
// workstation's earlier write, or elsewhere), the card code and the delivery.
// A key the server has no row of is left out.
struct OwedCheckRow {
    qint32 nom = 0;
    bool paid = false;
    QString kod;
    qint32 dost = 0;
};
std::map<qint32, OwedCheckRow> ReadOwedCheckRows(const std::set<qint32>& keys);

// The start of this workstation's shift: the close time of its latest day
// close, or the establishment's latest close when that is later and was
// made by a workstation of version 213; 0 when there is none.
TDateTime DbShiftStart(qint32 comp);

// One cash movement of the drawer: its key.
qint32 InsertCashMovement(qint32 comp, TDateTime time, double amount, const QString& text);
// The cash movements of the workstation after `start` up to `end`, as cash
// records (NStol -1, NChek 0, the signed amount and one line), appended to
// `list` with their keys in ID.
void LoadCashMovements(OwnedList<AListKas>& list, qint32 comp, TDateTime start, TDateTime end);

// The three running totals of the workstation's shift: checks' totals to pay
// and cash movements, cash less change, advances.
struct DbCashTotals {
    double total = 0;
    double cash = 0;
    double advance = 0;
};
DbCashTotals LoadCashTotalsFromDb(qint32 comp, TDateTime start, TDateTime end);

// The key of the paid order with this check number (and, when `day` is
// 10000 or more, paid on that day) of the establishment: the latest one; 0
// when there is none.
qint32 FindPaidCheckId(qint32 checkNumber, qint32 day);

// A returned line: its index among the check's lines, the dish, the
// quantity returned and the refunded amount.
struct ReturnedLine {
    qint32 index = 0;
    qint32 dish = 0;
    double quantity = 0;
    double amount = 0;
};
// The check after the return; or, with `drop`, what the return takes off
// the check's sums: the row's stored sums are then lowered by these, as they
// stand when the return is stored, so that returns of other lines of the same
// check made meanwhile at other workstations are kept.
struct ReturnedCheckSums {
    double gross = 0;    // STOL.SUMMA
    double discount = 0; // STOL.SUM_SKID
    double net = 0;      // the lines after discount (decides SUM_ITOGO's NULL)
    double total = 0;    // STOL.SUM_ITOGO
    double cash = 0;     // STOL.NAL
    bool drop = false;
};
// In one transaction: every line's archived quantity reduced (the line at the
// index-th stored position of the order), a VOZVTOV row per line, the order
// rewritten with the new sums; with `restoreDishes`, a soft-deleted dish and
// its type are brought back. A line gives up its quantity only while the
// database still holds that much of it, so of two workstations returning the
// same line only one gets it: when any line no longer holds its quantity
// (or its position is not stored), nothing is stored and `stored` is false.
// Otherwise the new VOZVTOV keys, in line order. Nothing is stored when any
// statement fails.
struct StoredReturn {
    bool stored = false;
    std::vector<qint32> keys;
    // The dishes and types the store brought back from the deleted.
    std::vector<RestoredMenuRow> restored;
};
StoredReturn StoreReturnInDb(const AListKas& check, const std::vector<ReturnedLine>& lines,
                             const ReturnedCheckSums& sums, TDateTime time, qint32 comp, bool restoreDishes);
// Takes back, in one transaction, a return that StoreReturnInDb stored but
// whose money did not go back: the VOZVTOV rows of workstation `comp` for
// this check at `time` go, the lines get their quantities again and the
// order's sums go up by the return's `drop` again; the dishes and types it
// brought back (`restored`) are deleted again, as they were, unless they are
// deleted meanwhile. False when no such rows are there (the return was never
// stored, or was taken back already): nothing changes.
bool TakeBackReturnInDb(const AListKas& check, const std::vector<ReturnedLine>& lines, const ReturnedCheckSums& drop,
                        TDateTime time, qint32 comp, const std::vector<RestoredMenuRow>& restored = {});
// Whether the return this workstation `comp` made of check `nchek` at `time`
// is stored (its VOZVTOV rows are there): a store whose answer was lost is
// not made a second time.
bool ReturnStoredInDb(qint32 comp, qint32 nchek, TDateTime time);
// The returns kept on this workstation because the database did not take
// them (core/storage/pending_returns.h) are stored, each once, and those
// marked so are taken back; those the server still does not take stay for
// the next try. Answers how many were done.
int RetryPendingReturns();
// The same attempt in three steps, for work that must not wait for the
// server on the UI thread (RetryPendingReturns is the three in a row):
// 1. TakePendingReturnsRetry, on the UI thread: the returns the file holds,
//    copied. Null when none is pending.
// 2. RunPendingReturnsRetry, on any thread: the statements, on the copies
//    only. Never throws.
// 3. ApplyPendingReturnsRetry, on the UI thread: the file loses the returns
//    done (one filed meanwhile stays); answers how many were done. An
//    attempt whose statements had not ended (given up) commits nothing from
//    then on: what it had not done stays pending. Put back once; a second
//    call answers the same.
struct PendingReturnsWork;
std::shared_ptr<PendingReturnsWork> TakePendingReturnsRetry();
void RunPendingReturnsRetry(PendingReturnsWork& work);
int ApplyPendingReturnsRetry(PendingReturnsWork& work);
// The dish's stop-list remainder (-1: unlimited or not stored).
double DishRemainderFromDb(qint32 dish);
// Whether the dish exists in the database.
bool DishExistsInDb(qint32 dish);

// Cash-day closes.
qint32 InsertDayClose(const AListZDen& close, qint32 comp);
// A close of the workstation for this cash date and shift exists.
bool DayCloseExists(qint32 comp, qint32 kasDen, qint32 smena);
// A close of the workstation with a later cash date exists.
bool LaterDayCloseExists(qint32 comp, qint32 kasDen);
// The workstation's first close of the cash date: its start and close time;
// false when there is none.
bool DayCloseTimes(qint32 comp, qint32 kasDen, TDateTime& start, TDateTime& closed);
// The workstation's closes, oldest first.
void LoadDayCloses(OwnedList<AListZDen>& list, qint32 comp);
