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

#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace {

bool IsProgramConnection(const QString& connection) { return connection == QLatin1String(kKavioConnection); }

// One transaction on the named connection: the program's explicit one, or
// the driver's own on another connection (a second workstation in tests).
class Transaction {
public:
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
UnreleasedClaims& Unreleased() {
    static UnreleasedClaims u;
    return u;
}
KAVIO_PROGRAM_STATE_KEPT(u, "claims the server still holds; released when it answers");
void ForgetUnreleased(qint32 key, qint32 comp) {
    UnreleasedClaims& u = Unreleased();
    const QMutexLocker locker(&u.lock);
    u.claims.erase({key, comp});
}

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

void RetryUnreleasedClaims(const QString& connection) {
    UnreleasedClaims& u = Unreleased();
    std::set<std::pair<qint32, qint32>> claims;
    {
        const QMutexLocker locker(&u.lock);
        claims.swap(u.claims);
    }
    std::set<std::pair<qint32, qint32>> left;
    for (const auto& [key, comp] : claims)
        if (!TryRelease(key, comp, connection))
            left.insert({key, comp});
    const QMutexLocker locker(&u.lock);
    u.claims.insert(left.begin(), left.end());
}

} // namespace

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
    const RowState st = ReadRowState(orderKey, connection);
    if (!st.exists)
        return PaymentClaim::Missing;
    return st.closed ? PaymentClaim::AlreadyPaid : PaymentClaim::BeingPaid;
}

void RunPaymentClaim(const PaymentClaimRequest& r, PaymentClaimStep& step) {
    qint32 key = OpenOrderKey(r.zavedFilter, r.table, r.order, r.ownKey);
    if (key == 0 && r.orOwnKey)
        key = r.ownKey;
    step.key = key;
    if (key == 0 && r.mayStore) {
        step.outcome = PaymentClaimStep::Outcome::NotStored;
        return;
    }
    if (key > 0 && r.paidHere.count(key) > 0) {
        step.outcome = PaymentClaimStep::Outcome::PaidHereWaiting;
        return;
    }
    const TDateTime now = r.serverClock ? ServerClockOnLink() : NowDateTime();
    step.claimedAt = now;
    step.claimSent = true;
    step.claim = ClaimOrderPayment(key, r.comp, now);
    step.outcome = PaymentClaimStep::Outcome::Claimed;
}

void ReleaseOrderPayment(qint32 orderKey, qint32 comp, const QString& connection) {
    if (orderKey <= 0)
        return;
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
        ExecCount(QStringLiteral("update STOL set OPL_COMP=null, OPL_NACH=null where ID=") + SqlInt(orderKey) +
                      QStringLiteral(" and OPL_COMP=") + SqlInt(comp) + QStringLiteral(" and OPL_NACH=") +
                      SqlReal(claimedAt) + QStringLiteral(" and (DAT_OPL is null)"),
                  QLatin1String(kKavioConnection));
    } catch (const DbError& e) {
        qCWarning(lcDb).noquote() << "Payment claim of order" << orderKey << "not released:" << e.detail();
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

bool MarkOrderPaidInDb(const PaidOrderRow& row, const StolBList& lines, const QString& connection) {
    if (row.key <= 0)
        return false;
    try {
        Transaction tx(connection);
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
        ExecCount(QStringLiteral("delete from STOLBARH where ID_STOL=") + SqlInt(row.key), connection);
        ExecCount(QStringLiteral("delete from STOLB where ID_STOL=") + SqlInt(row.key), connection);
        for (qsizetype i = 0; i < qsizetype(lines.size()); ++i)
            InsertLineRow(QStringLiteral("STOLBARH"), *lines[size_t(i)], row.key, qint32(i), true, connection);
        tx.commit();
        return true;
    } catch (const DbError& e) {
        // Two workstations at the same instant: the one that waited for the
        // other's row gets a conflict and has lost.
        if (e.kind() == DbErrorKind::Conflict && ReadRowState(row.key, connection).closed)
            return false;
        throw;
    }
}

bool RefreshPaymentClaim(qint32 orderKey, qint32 comp, TDateTime now, const QString& connection) {
    if (orderKey <= 0)
        return false;
    return ExecCount(QStringLiteral("update STOL set OPL_NACH=") + SqlReal(now) + QStringLiteral(" where ID=") +
                         SqlInt(orderKey) + QStringLiteral(" and OPL_COMP=") + SqlInt(comp) +
                         QStringLiteral(" and (DAT_OPL is null) and (UDAL_DT is null)"),
                     connection) > 0;
}

PendingPaidRetry RetryPendingPaidWrites(qint32 comp, TDateTime now, const QString& connection) {
    PendingPaidRetry result;
    RetryUnreleasedClaims(connection);
    if (!QFile::exists(PendingPaidWritesPath()))
        return result;
    std::vector<PendingPaidWrite> writes = LoadPendingPaidWrites();
    const size_t before = writes.size();
    std::vector<PendingPaidWrite> left;
    for (PendingPaidWrite& w : writes) {
        try {
            if (MarkOrderPaidInDb(w.row, w.lines, connection)) {
                ++result.written;
                qCInfo(lcDb) << "Pending paid state of order" << w.row.key << "written";
            } else {
                ++result.closedElsewhere;
                qCWarning(lcDb) << "Order" << w.row.key
                                << "was paid or removed elsewhere before its pending paid state was written";
            }
            continue;
        } catch (const std::exception& e) {
            qCWarning(lcDb).noquote() << "Pending paid state of order" << w.row.key << "still not written:" << e.what();
        }
        try {
            RefreshPaymentClaim(w.row.key, comp, now, connection);
        } catch (const std::exception&) {
            // Unreachable: nobody else can take the claim over either.
        }
        left.push_back(std::move(w));
    }
    result.left = int(left.size());
    if (left.size() != before) {
        QString error;
        // Not rewritten: the next attempt finds those orders paid and drops them.
        if (!SavePendingPaidWrites(left, &error))
            qCWarning(lcDb).noquote() << "Pending paid states not updated:" << error;
    }
    return result;
}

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
        std::erase_if(u.claims, [&](const auto& c) { return c.second == comp && !keep.count(c.first); });
    }
    if (n > 0)
        qCInfo(lcDb) << "Payment claims left by a stopped program released:" << n;
    return n;
}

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
    q.setReal(1, RoundMoney(after.Avans - before.Avans));
    q.setReal(2, RoundMoney(after.Summa - before.Summa));
    q.setReal(3, RoundMoney(after.UtogSm - before.UtogSm));
    q.setReal(4, time);
    q.exec();
    q.finish();
    StampChange(QStringLiteral("DATDK"), time);
}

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
    const bool ours = q.execFirst() && !q.isNull(QStringLiteral("DAT_OPL")) &&
                      q.realField(QStringLiteral("DAT_OPL")) == paidAt &&
                      q.intField(QStringLiteral("OPL_COMP")) == comp;
    q.finish();
    return ours;
}
