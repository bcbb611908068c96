#pragma once
// The bill and the payment of an order in the database (network mode).
//
// The bill stamps STOL.DAT_CHEK. A payment first claims the order for this
// workstation (STOL.OPL_COMP, OPL_NACH), so that a second workstation paying
// the same order is told before it touches any device; the paid state is then
// written in one transaction by a conditional update ("... where ID = <key>
// and DAT_OPL is null"), which exactly one workstation can win: DAT_OPL, the
// payment's sums and DAT_IZM (so other workstations drop the order), and the
// lines moved from STOLB to STOLBARH, where the closed checks are read from.
// The card holder's sums, advance and percent go back to KLSKID with the
// change stamp.
//
// Every function takes the connection by name (the program's one by
// default); errors reach the caller as DbError.
#include "core/db/db_connection.h"
#include "core/model/records.h"
#include "core/storage/pending_paid_writes.h"

#include <QString>

#include <atomic>
#include <memory>
#include <set>

enum class PaymentClaim {
    Ours,        // this workstation may pay it
    BeingPaid,   // another workstation is paying it now
    AlreadyPaid, // it is paid (or deleted) already
    Missing,     // no such row
};

// A claim older than this (in days) is taken over: the workstation that held
// it stopped without finishing or releasing it.
inline constexpr double kPaymentClaimStaleDays = 10.0 / (24 * 60);

// The bill was printed: DAT_CHEK and DAT_IZM := time (an open order only).
void StampBillInDb(qint32 orderKey, TDateTime time, const QString& connection = QLatin1String(kKavioConnection));

// Claims the open order for workstation `comp` at `now`: granted when nobody
// holds it, this workstation holds it already, or the holder's claim is stale.
PaymentClaim ClaimOrderPayment(qint32 orderKey, qint32 comp, TDateTime now,
                               const QString& connection = QLatin1String(kKavioConnection));
// The claim step of a payment as one piece of work for the database thread:
// the key of the order's open row, then the claim. It reads nothing of the
// hall; the caller gives what it needs.
struct PaymentClaimRequest {
    qint32 table = 0;
    qint32 order = 0;
    qint32 ownKey = 0;         // the key the order holds here (0: none)
    bool orOwnKey = true;      // no open row at its place: the order's own key is claimed (it says what became of it)
    bool mayStore = true;      // no key at all: the order is to be stored first
    QString zavedFilter;       // the establishment's condition (ZavedFilterSql)
    qint32 comp = 0;           // this workstation
    bool serverClock = false;  // the claim's time from the server (else this workstation's clock)
    std::set<qint32> paidHere; // orders paid here whose paid state waits for the server
};
struct PaymentClaimStep {
    enum class Outcome { NotStored, PaidHereWaiting, Claimed };
    Outcome outcome = Outcome::Claimed;
    PaymentClaim claim = PaymentClaim::Missing;
    // The key, and whether the claim was sent (then it may have been taken
    // even when its answer was lost); set before the claim goes out.
    std::atomic<qint32> key{0};
    std::atomic<double> claimedAt{0}; // the claim's OPL_NACH
    std::atomic<bool> claimSent{false};
};
// Errors reach the caller as DbError; `step` says how far it came.
void RunPaymentClaim(const PaymentClaimRequest& request, PaymentClaimStep& step);

// Gives the claim of `comp` back (a payment that stopped before anything
// irreversible happened). Never throws: a claim the server could not take
// back is remembered and given back by the next RetryPendingPaidWrites
// (unless this workstation claims the order again first).
void ReleaseOrderPayment(qint32 orderKey, qint32 comp, const QString& connection = QLatin1String(kKavioConnection));
// Gives back the claim of `comp` made at `claimedAt` only (a claim whose
// payment was given up before its answer came): a newer claim of this
// workstation on the same order stays. Never throws; one the server could not
// take back is owed as by ReleaseOrderPayment.
void ReleaseLateClaim(qint32 orderKey, qint32 comp, TDateTime claimedAt);
// Whether a release of that claim is still owed.
bool HasUnreleasedClaim(qint32 orderKey, qint32 comp);

// Writes the paid state and moves the lines, in one transaction. True when
// this call recorded the payment; false when the order was paid already
// (another workstation won) or is gone: nothing is changed then. `lines` are
// the lines paid; they replace what STOLB held.
bool MarkOrderPaidInDb(const PaidOrderRow& row, const StolBList& lines,
                       const QString& connection = QLatin1String(kKavioConnection));

// Keeps the claim of `comp` fresh (OPL_NACH := now) while its paid state
// waits for the server; true when this workstation still holds it.
bool RefreshPaymentClaim(qint32 orderKey, qint32 comp, TDateTime now,
                         const QString& connection = QLatin1String(kKavioConnection));

// One attempt at the claims still owed back, then at every paid state of the
// pending file: each is written first
// (the conditional update makes a repeat safe); one the server took, or whose
// order was paid or removed elsewhere, leaves the file; one still refused
// gets its claim refreshed, so no other workstation can take the order over.
// Never throws.
struct PendingPaidRetry {
    int written = 0;         // recorded now
    int closedElsewhere = 0; // the order was paid or removed meanwhile
    int left = 0;            // still pending
};
PendingPaidRetry RetryPendingPaidWrites(qint32 comp, TDateTime now,
                                        const QString& connection = QLatin1String(kKavioConnection));
// The same attempt in three steps, for work that must not wait for the
// server on the UI thread (RetryPendingPaidWrites is the three in a row):
// 1. TakePendingPaidRetry, on the UI thread: the paid states the file holds
//    and the claims owed back, copied. Null when nothing is pending.
// 2. RunPendingPaidRetry, on any thread: the statements, on the copies only.
//    Never throws; on the UI thread each statement is waited for as usual.
// 3. ApplyPendingPaidRetry, on the UI thread: the file loses the paid states
//    written or closed elsewhere (one filed meanwhile stays), the claims
//    given back are owed no longer. An attempt whose statements had not
//    ended (given up) commits nothing from then on: what it had not written
//    stays pending. Put back once; a second call answers the same.
struct PendingPaidWork;
std::shared_ptr<PendingPaidWork> TakePendingPaidRetry(qint32 comp, TDateTime now,
                                                      const QString& connection = QLatin1String(kKavioConnection));
void RunPendingPaidRetry(PendingPaidWork& work);
PendingPaidRetry ApplyPendingPaidRetry(PendingPaidWork& work);

// Start: gives back every claim workstation `comp` still holds on an open
// order, except those of `keep` (the paid states this workstation still
// owes the server): the program that made them was stopped and is no longer
// paying those orders. Returns the count released.
int ReleaseClaimsLeftAtStart(qint32 comp, const std::set<qint32>& keep,
                             const QString& connection = QLatin1String(kKavioConnection));

// The card holder's Skidka, Avans, Summa and UtogSm and DAT_IZM := time into
// its KLSKID row, and the card-holder change stamp (IZMEN.DATDK), so other
// workstations read it again.
void WriteCardHolderToDb(const AListKlSkid& holder, TDateTime time);
// The card holder's row takes what one payment changed (`before` to
// `after`): its percent, and its sums and advance moved by the payment's
// amounts, so what another workstation's payment with the same card wrote
// meanwhile stays; then the card-holder change stamp.
void AddCardHolderPaymentToDb(const AListKlSkid& before, const AListKlSkid& after, TDateTime time);

// What became of a stored order, as its STOL row says.
enum class StoredOrderState { Open, Paid, Deleted, Missing };
StoredOrderState ReadStoredOrderState(qint32 orderKey, const QString& connection = QLatin1String(kKavioConnection));
// Whether the order's row holds the paid state that workstation `comp` wrote
// with payment time `paidAt` (a write whose answer was lost).
bool IsOrderPaidBy(qint32 orderKey, qint32 comp, TDateTime paidAt,
                   const QString& connection = QLatin1String(kKavioConnection));
