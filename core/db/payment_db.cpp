/*
 * Records the payment claim, the paid state and the card-holder sums of orders in the STOL and
 * KLSKID rows, each as a conditional update whose where clause decides which workstation wins. A
 * claim (OPL_COMP, OPL_NACH) is taken by ClaimOrderPayment, kept fresh by RefreshPaymentClaim and
 * given back by the release functions. A release the server refused goes into a process-wide set
 * guarded by a mutex, which the pending-paid retry and ReleaseClaimsLeftAtStart later empty.
 * MarkOrderPaidInDb writes the paid row and moves the lines inside one Transaction. The retry runs
 * as Take (copies the owed claims and the pending file), Run (statements on those copies only) and
 * Apply (results back into the set and the file), in that order.
 */
#include "core/db/payment_db.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/db/order_db.h"
#include "core/settings/money.h"

#include "core/log/logging.h"

#include <QFile>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// Only the program's own connection goes through DbTransaction; any other name makes Transaction
// drive the driver's transaction itself.
bool IsProgramConnection(const QString& connection) { return connection == QLatin1String(kKavioConnection); }

// One transaction on the named connection: the program's explicit one, or
// the driver's own on another connection (a second workstation in tests).
class Transaction {
public:
    // On the program's connection the work is handed to a DbTransaction held in tx_. Otherwise the
    // driver's transaction is begun here and open_ marks that the destructor owes a rollback; a
    // failed begin throws before open_ is set, so nothing is rolled back.
    explicit Transaction(const QString& connection) : connection_(connection) {
        if (IsProgramConnection(connection)) {
            tx_.emplace();
        } else {
            QSqlDatabase db = QSqlDatabase::database(connection, false);
            if (!db.transaction())
                throw DbError(db.lastError(), QStringLiteral("start transaction"));
            open_ = true;
        }
    }
    // Rolls back only what this object began itself and did not commit, so an exception or early
    // return in MarkOrderPaidInDb undoes its update and deletes together. The tx_ case is not
    // handled here.
    ~Transaction() {
        if (open_)
            QSqlDatabase::database(connection_, false).rollback();
    }
    void commit() {
        if (tx_) {
            tx_->commit();
            return;
        }
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        // A give-up seen before the commit turns into a rollback and a Connection-kind DbError, so
        // work given up writes nothing even when every statement before it succeeded.
        if (DbWorkGivenUp()) {
            db.rollback();
            open_ = false;
            throw DbError(QStringLiteral("The work was given up before its commit"), DbErrorKind::Connection);
        }
        // The commit's error is kept before the rollback runs, and open_ is cleared on each exit
        // so the destructor does not roll back again.
        if (!db.commit()) {
            const QSqlError error = db.lastError();
            db.rollback();
            open_ = false;
            throw DbError(error, QStringLiteral("commit"));
        }
        open_ = false;
    }

private:
    QString connection_;
    std::optional<DbTransaction> tx_;
    bool open_ = false;
};

// Returns the rows the statement touched; the conditional updates here use that count to learn
// whether their where clause matched, for example 0 when another workstation already paid the
// order.
int ExecCount(const QString& sql, const QString& connection) {
    DbQuery q(sql, connection);
    q.exec();
    const int n = q.rowsAffected();
    q.finish();
    return n;
}

// The state of the order's row: whether it exists and whether it is closed.
struct RowState {
    bool exists = false;
    bool closed = false;
};

// A missing row leaves both flags false. A row counts as closed when either DAT_OPL or UDAL_DT is
// set, so paid and deleted are not told apart here; ReadStoredOrderState does that.
RowState ReadRowState(qint32 key, const QString& connection) {
    DbQuery q(QStringLiteral("select DAT_OPL, UDAL_DT from STOL where ID=") + SqlInt(key), connection);
    RowState st;
    if (q.execFirst()) {
        st.exists = true;
        st.closed = !q.isNull(QStringLiteral("DAT_OPL")) || !q.isNull(QStringLiteral("UDAL_DT"));
    }
    q.finish();
    return st;
}

// Claims this program could not give back (the server was gone): given back
// by the next attempt at the pending paid states. Key and workstation.
struct UnreleasedClaims {
    QMutex lock;
    std::set<std::pair<qint32, qint32>> claims;
};
// Function-local static: one set for the whole process, built on first use and reached only under
// its lock.
UnreleasedClaims& Unreleased() {
    static UnreleasedClaims u;
    return u;
}
KAVIO_PROGRAM_STATE(u, {
    QMutexLocker lock(&Unreleased().lock);
    Unreleased().claims.clear();
});
void ForgetUnreleased(qint32 key, qint32 comp) {
    UnreleasedClaims& u = Unreleased();
    const QMutexLocker locker(&u.lock);
    u.claims.erase({key, comp});
}

// Clears the claim only while comp still holds it and the order is unpaid, so a claim taken over
// by another workstation, or a paid row, is left alone. A count of 0 still returns true. Only
// DbError becomes false; other exceptions pass through.
bool TryRelease(qint32 key, qint32 comp, const QString& connection) {
    try {
        ExecCount(QStringLiteral("update STOL set OPL_COMP=null, OPL_NACH=null where ID=") + SqlInt(key) +
                      QStringLiteral(" and OPL_COMP=") + SqlInt(comp) + QStringLiteral(" and (DAT_OPL is null)"),
                  connection);
        return true;
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "Payment claim of order" << key << "not released:" << e.detail();
        return false;
    }
}

} // namespace

// Keys of 0 or below are not stored rows and do nothing; the where clause leaves paid or deleted
// orders untouched.
void StampBillInDb(qint32 orderKey, TDateTime time, const QString& connection) {
    if (orderKey <= 0)
        return;
    ExecCount(QStringLiteral("update STOL set DAT_CHEK=") + SqlReal(time) + QStringLiteral(", DAT_IZM=") +
                  SqlReal(time) + QStringLiteral(" where ID=") + SqlInt(orderKey) +
                  QStringLiteral(" and (DAT_OPL is null) and (UDAL_DT is null)"),
              connection);
}

PaymentClaim ClaimOrderPayment(qint32 orderKey, qint32 comp, TDateTime now, const QString& connection) {
    if (orderKey <= 0)
        return PaymentClaim::Missing;
    // Granted when the order is open and its claim is empty, already comp's, has no time, or is
    // stale. With now at day 45000.5, a holder's OPL_NACH below 45000.5 - 10/1440, ten minutes
    // earlier, is taken over.
    const int n = ExecCount(QStringLiteral("update STOL set OPL_COMP=") + SqlInt(comp) + QStringLiteral(", OPL_NACH=") +
                                SqlReal(now) + QStringLiteral(" where ID=") + SqlInt(orderKey) +
                                QStringLiteral(" and (DAT_OPL is null) and (UDAL_DT is null) and "
                                               "((OPL_COMP is null) or OPL_COMP=") +
                                SqlInt(comp) + QStringLiteral(" or (OPL_NACH is null) or OPL_NACH<") +
                                SqlReal(now - kPaymentClaimStaleDays) + QStringLiteral(")"),
                            connection);
    if (n > 0) {
        // Held again: a release still owed from an earlier stop would take it away.
        ForgetUnreleased(orderKey, comp);
        return PaymentClaim::Ours;
    }
    // Zero rows: the row is read again to tell the reason, and an open row means another
    // workstation holds a live claim. The answer is the row as it stands at this read, not at the
    // update.
    const RowState st = ReadRowState(orderKey, connection);
    if (!st.exists)
        return PaymentClaim::Missing;
    return st.closed ? PaymentClaim::AlreadyPaid : PaymentClaim::BeingPaid;
}

void RunPaymentClaim(const PaymentClaimRequest& r, PaymentClaimStep& step) {
    // Example: OpenOrderKey gives 0, orOwnKey is true and ownKey is 57, so key 57 is claimed and
    // its answer says what became of that row.
    qint32 key = OpenOrderKey(r.zavedFilter, r.table, r.order, r.ownKey);
    if (key == 0 && r.orOwnKey)
        key = r.ownKey;
    // The key goes into the atomic before anything can throw, so a caller reading step after a
    // DbError knows which order was involved.
    step.key = key;
    // Key 0 with mayStore stops before any claim; key 0 without mayStore falls through and
    // ClaimOrderPayment answers Missing.
    if (key == 0 && r.mayStore) {
        step.outcome = PaymentClaimStep::Outcome::NotStored;
        return;
    }
    // An order whose paid state still waits for the server is not claimed a second time.
    if (key > 0 && r.paidHere.count(key) > 0) {
        step.outcome = PaymentClaimStep::Outcome::PaidHereWaiting;
        return;
    }
    // claimedAt and claimSent are set before the statement goes out, so if its answer is lost
    // ReleaseLateClaim can still give back this claim by its OPL_NACH.
    const TDateTime now = r.serverClock ? ServerClockOnLink() : NowDateTime();
    step.claimedAt = now;
    step.claimSent = true;
    step.claim = ClaimOrderPayment(key, r.comp, now);
    step.outcome = PaymentClaimStep::Outcome::Claimed;
}

void ReleaseOrderPayment(qint32 orderKey, qint32 comp, const QString& connection) {
    if (orderKey <= 0)
        return;
    // A refused release is remembered as (key, comp). ClaimOrderPayment erases it when this
    // workstation claims the order again, so the owed release cannot drop the new claim.
    if (!TryRelease(orderKey, comp, connection)) {
        UnreleasedClaims& u = Unreleased();
        const QMutexLocker locker(&u.lock);
        u.claims.insert({orderKey, comp});
    }
}

void ReleaseLateClaim(qint32 orderKey, qint32 comp, TDateTime claimedAt) {
    if (orderKey <= 0)
        return;
    try {
        // Matching OPL_NACH as well means only the claim made at claimedAt goes; a later claim of
        // this workstation, with another time, stays. The statement always uses the program's
        // connection.
        ExecCount(QStringLiteral("update STOL set OPL_COMP=null, OPL_NACH=null where ID=") + SqlInt(orderKey) +
                      QStringLiteral(" and OPL_COMP=") + SqlInt(comp) + QStringLiteral(" and OPL_NACH=") +
                      SqlReal(claimedAt) + QStringLiteral(" and (DAT_OPL is null)"),
                  QLatin1String(kKavioConnection));
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "Payment claim of order" << orderKey << "not released:" << e.detail();
        // The owed entry is keyed by (key, comp) only, so the retry later clears any claim of comp
        // on that unpaid order, whatever its time.
        UnreleasedClaims& u = Unreleased();
        const QMutexLocker locker(&u.lock);
        u.claims.insert({orderKey, comp});
    }
}

bool HasUnreleasedClaim(qint32 orderKey, qint32 comp) {
    UnreleasedClaims& u = Unreleased();
    const QMutexLocker locker(&u.lock);
    return u.claims.count({orderKey, comp}) > 0;
}

// A key of 0 or below returns false without touching the database.
bool MarkOrderPaidInDb(const PaidOrderRow& row, const StolBList& lines, const QString& connection) {
    if (row.key <= 0)
        return false;
    try {
        Transaction tx(connection);
        // OPL_COMP takes the paying workstation and OPL_NACH is cleared in the same update that
        // decides the winner; of two racing workstations only one can change the row.
        DbQuery q(
            QStringLiteral("update STOL set DAT_OPL=:f0, DAT_IZM=:f1, COMP=:f2, NCHET=:f3, KLIENT=:f4, "
                           "ID_OB=:f5, SKIDKA=:f6, SUMMA=:f7, SUM_SKID=:f8, OBSLUZ=:f9, SUM_ITOGO=:f10, "
                           "AVANS=:f11, NAL=:f12, SDACHA=:f13, IDKL=:f14, OPL_COMP=:f15, OPL_NACH=null where ID=") +
                SqlInt(row.key) + QStringLiteral(" and (DAT_OPL is null) and (UDAL_DT is null)"),
            connection);
        q.setReal(0, row.paidAt);
        q.setReal(1, row.paidAt);
        q.setIntIfPositive(2, row.comp);
        q.setInt(3, row.nchek);
        q.setIntIfPositive(4, row.klient);
        q.setIntIfPositive(5, row.idOb);
        q.setIntIfNonZero(6, row.skidka);
        q.setReal(7, row.summa);
        q.setMoney(8, row.sumSkid);
        q.setMoney(9, row.obsluz);
        q.setReal(10, row.sumItogo);
        q.setMoney(11, row.avans);
        q.setMoney(12, row.nal);
        q.setMoney(13, row.sdacha);
        q.setIntIfPositive(14, row.idkl);
        q.setIntIfPositive(15, row.comp);
        q.exec();
        const int won = q.rowsAffected();
        q.finish();
        if (won != 1)
            return false; // paid or deleted meanwhile: the transaction rolls back
        // Both line tables are emptied before the paid lines go into STOLBARH, so writing the same
        // paid state again does not duplicate lines; each line's index in lines is passed as
        // qint32(i).
        ExecCount(QStringLiteral("delete from STOLBARH where ID_STOL=") + SqlInt(row.key), connection);
        ExecCount(QStringLiteral("delete from STOLB where ID_STOL=") + SqlInt(row.key), connection);
        for (qsizetype i = 0; i < qsizetype(lines.size()); ++i)
            InsertLineRow(QStringLiteral("STOLBARH"), *lines[size_t(i)], row.key, qint32(i), true, connection);
        // Commit comes last: an exception before it leaves the destructor to roll back the update
        // and the deletes together.
        tx.commit();
        return true;
    } catch (const DbError& e) {
        // Two workstations at the same instant: the one that waited for the
        // other's row gets a conflict and has lost.
        if (e.kind() == DbErrorKind::Conflict && ReadRowState(row.key, connection).closed)
            return false;
        // Any other error, or a conflict on a row still open, reaches the caller.
        throw;
    }
}

// True only while comp holds the claim on an open order; it never takes a claim over, so a claim
// lost to another workstation stays lost.
bool RefreshPaymentClaim(qint32 orderKey, qint32 comp, TDateTime now, const QString& connection) {
    if (orderKey <= 0)
        return false;
    return ExecCount(QStringLiteral("update STOL set OPL_NACH=") + SqlReal(now) + QStringLiteral(" where ID=") +
                         SqlInt(orderKey) + QStringLiteral(" and OPL_COMP=") + SqlInt(comp) +
                         QStringLiteral(" and (DAT_OPL is null) and (UDAL_DT is null)"),
                     connection) > 0;
}

// What became of one paid state of an attempt.
enum class PaidOutcome { Left, Written, ClosedElsewhere };

// Shared between the thread that runs the statements and the UI thread: the inputs are fixed by
// Take, while released, outcomes and result are written by Run under mu and read by Apply under
// mu.
struct PendingPaidWork : DbHandedWork {
    qint32 comp = 0;
    TDateTime now = 0;
    QString connection;
    // As they stood when the attempt was taken.
    std::set<std::pair<qint32, qint32>> claims;
    std::vector<PendingPaidWrite> writes;

    // What the statements came to, under `mu`.
    std::set<std::pair<qint32, qint32>> released;
    std::vector<PaidOutcome> outcomes; // one for each of `writes`
    PendingPaidRetry result;
};

std::shared_ptr<PendingPaidWork> TakePendingPaidRetry(qint32 comp, TDateTime now, const QString& connection) {
    auto w = std::make_shared<PendingPaidWork>();
    w->comp = comp;
    w->now = now;
    w->connection = connection;
    {
        UnreleasedClaims& u = Unreleased();
        const QMutexLocker locker(&u.lock);
        w->claims = u.claims;
    }
    // A missing pending file means no writes. Run works on this loaded copy; the file itself
    // changes only in Apply.
    if (QFile::exists(PendingPaidWritesPath()))
        w->writes = LoadPendingPaidWrites();
    // Null when nothing is owed, which RetryPendingPaidWrites turns into an all-zero result.
    if (w->claims.empty() && w->writes.empty())
        return nullptr;
    // Every write starts as Left, so one the run never reaches stays pending.
    w->outcomes.assign(w->writes.size(), PaidOutcome::Left);
    return w;
}

// Owed releases go first, then each pending write in file order. givenUp is checked before each
// statement, and when it is set the function returns without calling ended().
void RunPendingPaidRetry(PendingPaidWork& w) {
    // Given up, the attempt stops where it is and commits nothing more.
    const DbGiveUpScope scope(w.givenUp);
    for (const auto& [key, comp] : w.claims) {
        if (w.givenUp)
            return;
        // Only a release the server accepted is recorded; a refused one stays owed in the shared
        // set, which this function never touches.
        if (TryRelease(key, comp, w.connection)) {
            const std::lock_guard lock(w.mu);
            w.released.insert({key, comp});
        }
    }
    for (size_t i = 0; i < w.writes.size(); ++i) {
        if (w.givenUp)
            return;
        const PendingPaidWrite& p = w.writes[i];
        try {
            PaidOutcome outcome = PaidOutcome::Written;
            // Written when this call won or when the row already carries this workstation's paidAt
            // from an earlier run; otherwise the order was closed by someone else.
            if (MarkOrderPaidInDb(p.row, p.lines, w.connection)) {
                qCInfo(lcDb) << "Pending paid state of order" << p.row.key << "written";
            } else if (IsOrderPaidBy(p.row.key, p.row.comp, p.row.paidAt, w.connection)) {
                // An earlier attempt stored it and its answer was lost.
                qCInfo(lcDb) << "Pending paid state of order" << p.row.key << "found written";
            } else {
                outcome = PaidOutcome::ClosedElsewhere;
                qCWarning(lcDb) << "Order" << p.row.key
                                << "was paid or removed elsewhere before its pending paid state was written";
            }
            const std::lock_guard lock(w.mu);
            w.outcomes[i] = outcome;
            continue;
        } catch (const std::exception& e) {
            qCWarning(lcDb).noquote() << "Pending paid state of order" << p.row.key << "still not written:" << e.what();
        }
        if (w.givenUp)
            return;
        try {
            RefreshPaymentClaim(p.row.key, w.comp, w.now, w.connection);
        } catch (const std::exception&) {
            // Unreachable: nobody else can take the claim over either.
        }
    }
    w.ended();
}

PendingPaidRetry ApplyPendingPaidRetry(PendingPaidWork& w) {
    bool finished = false;
    // When takeBack refuses, the stored result is returned unchanged, so a second call answers the
    // same.
    if (!w.takeBack(finished))
        return w.result;
    std::set<std::pair<qint32, qint32>> released;
    std::vector<PaidOutcome> outcomes;
    {
        const std::lock_guard lock(w.mu);
        released = w.released;
        outcomes = w.outcomes;
    }
    {
        // Only the pairs released by this run leave the shared set; a pair added while it ran
        // stays owed.
        UnreleasedClaims& u = Unreleased();
        const QMutexLocker locker(&u.lock);
        for (const auto& c : released)
            u.claims.erase(c);
    }
    // The paid states done leave the file as it stands now: one filed while
    // the attempt ran stays.
    std::set<std::pair<qint32, TDateTime>> done;
    PendingPaidRetry& result = w.result;
    // Example: outcomes {Left, Written, ClosedElsewhere} give left 1, written 1 and
    // closedElsewhere 1, and the last two (key, paidAt) pairs go into done.
    for (size_t i = 0; i < outcomes.size(); ++i) {
        if (outcomes[i] == PaidOutcome::Left) {
            ++result.left;
            continue;
        }
        ++(outcomes[i] == PaidOutcome::Written ? result.written : result.closedElsewhere);
        done.insert({w.writes[i].row.key, w.writes[i].row.paidAt});
    }
    if (!done.empty()) {
        // The file is loaded again instead of reusing w.writes, and entries match by (key,
        // paidAt), so a write filed during the run survives; the file is saved only when something
        // was removed.
        std::vector<PendingPaidWrite> filed = LoadPendingPaidWrites();
        const size_t before = filed.size();
        std::erase_if(filed, [&](const PendingPaidWrite& p) { return done.count({p.row.key, p.row.paidAt}) > 0; });
        QString error;
        // Not rewritten: the next attempt finds those orders paid and drops them.
        if (filed.size() != before && !SavePendingPaidWrites(filed, &error))
            qCWarning(lcDb).noquote() << "Pending paid states not updated:" << error;
    }
    return result;
}

PendingPaidRetry RetryPendingPaidWrites(qint32 comp, TDateTime now, const QString& connection) {
    const std::shared_ptr<PendingPaidWork> w = TakePendingPaidRetry(comp, now, connection);
    if (!w)
        return {};
    RunPendingPaidRetry(*w);
    return ApplyPendingPaidRetry(*w);
}

// comp 0 or below releases nothing. Example: comp 3 and keep {10, 12} give "... where OPL_COMP=3
// and (DAT_OPL is null) and ID not in (10,12)".
int ReleaseClaimsLeftAtStart(qint32 comp, const std::set<qint32>& keep, const QString& connection) {
    if (comp <= 0)
        return 0;
    QString sql = QStringLiteral("update STOL set OPL_COMP=null, OPL_NACH=null where OPL_COMP=") + SqlInt(comp) +
                  QStringLiteral(" and (DAT_OPL is null)");
    if (!keep.empty()) {
        QStringList keys;
        for (qint32 key : keep)
            keys << SqlInt(key);
        sql += QStringLiteral(" and ID not in (") + keys.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    const int n = ExecCount(sql, connection);
    {
        UnreleasedClaims& u = Unreleased();
        const QMutexLocker locker(&u.lock);
        // The owed set loses the pairs the statement covered, every claim of comp whose key is not
        // in keep; claims of other workstations stay owed.
        std::erase_if(u.claims, [&](const auto& c) { return c.second == comp && !keep.count(c.first); });
    }
    if (n > 0)
        qCInfo(lcDb) << "Payment claims left by a stopped program released:" << n;
    return n;
}

// Sets the four values to the holder's as they stand; AddCardHolderPaymentToDb applies only the
// differences instead.
void WriteCardHolderToDb(const AListKlSkid& holder, TDateTime time) {
    if (holder.ID <= 0)
        return;
    DbQuery q(QStringLiteral("update KLSKID set SKIDKA=:f0, AVANS=:f1, SUMMA=:f2, UTOGSM=:f3, DAT_IZM=:f4 where ID=") +
              SqlInt(holder.ID));
    q.setIntIfNonZero(0, holder.Skidka);
    q.setReal(1, holder.Avans);
    q.setReal(2, holder.Summa);
    q.setReal(3, holder.UtogSm);
    q.setReal(4, time);
    q.exec();
    q.finish();
    StampChange(QStringLiteral("DATDK"), time);
}

void AddCardHolderPaymentToDb(const AListKlSkid& before, const AListKlSkid& after, TDateTime time) {
    if (after.ID <= 0)
        return;
    DbQuery q(
        QStringLiteral("update KLSKID set SKIDKA=:f0, AVANS=coalesce(AVANS, 0)+:f1, SUMMA=coalesce(SUMMA, 0)+:f2, "
                       "UTOGSM=coalesce(UTOGSM, 0)+:f3, DAT_IZM=:f4 where ID=") +
        SqlInt(after.ID));
    q.setIntIfNonZero(0, after.Skidka);
    // Example: Summa 100.00 before and 130.50 after adds 30.5 to whatever SUMMA holds now;
    // coalesce makes a null column count as 0.
    q.setReal(1, RoundMoney(after.Avans - before.Avans));
    q.setReal(2, RoundMoney(after.Summa - before.Summa));
    q.setReal(3, RoundMoney(after.UtogSm - before.UtogSm));
    q.setReal(4, time);
    q.exec();
    q.finish();
    StampChange(QStringLiteral("DATDK"), time);
}

// Unlike RowState, paid is reported over deleted when both columns are set.
StoredOrderState ReadStoredOrderState(qint32 orderKey, const QString& connection) {
    if (orderKey <= 0)
        return StoredOrderState::Missing;
    DbQuery q(QStringLiteral("select DAT_OPL, UDAL_DT from STOL where ID=") + SqlInt(orderKey), connection);
    StoredOrderState state = StoredOrderState::Missing;
    if (q.execFirst()) {
        if (!q.isNull(QStringLiteral("DAT_OPL")))
            state = StoredOrderState::Paid;
        else if (!q.isNull(QStringLiteral("UDAL_DT")))
            state = StoredOrderState::Deleted;
        else
            state = StoredOrderState::Open;
    }
    q.finish();
    return state;
}

bool IsOrderPaidBy(qint32 orderKey, qint32 comp, TDateTime paidAt, const QString& connection) {
    if (orderKey <= 0)
        return false;
    DbQuery q(QStringLiteral("select DAT_OPL, OPL_COMP from STOL where ID=") + SqlInt(orderKey), connection);
    // Exact equality on the stored value: true only when the row holds the very paidAt and comp
    // written; a null DAT_OPL or a missing row gives false.
    const bool ours = q.execFirst() && !q.isNull(QStringLiteral("DAT_OPL")) &&
                      q.realField(QStringLiteral("DAT_OPL")) == paidAt &&
                      q.intField(QStringLiteral("OPL_COMP")) == comp;
    q.finish();
    return ours;
}
