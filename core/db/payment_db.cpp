#include "core/db/payment_db.h"

#include "core/db/db_common.h"
#include "core/db/db_query.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <memory>
#include <optional>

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
        if (open_) QSqlDatabase::database(connection_, false).rollback();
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

const QString kLineColumns = QStringLiteral(
    "(ID_STOL, DAT_IZM, DAT_OTM, POZ, ID_BL, KOLR, PORC, CENA, PRIM, OTV, OTVKUH, NOTSKID, POSTSKID, "
    "IDMOD, CENAZAKUP, KOLBR, GOTBL) values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9, :f10, "
    ":f11, :f12, :f13, :f14, :f15, :f16)");

void InsertClosedLine(const AListStolB& line, qint32 key, qint32 position, const QString& connection) {
    DbQuery q(QStringLiteral("insert into STOLBARH ") + kLineColumns, connection);
    q.setInt(0, key);
    q.setReal(1, line.DAT_IZM);
    // A ready mark only where the whole quantity was ready.
    if (line.Kol - line.GotBl < 0.001) q.setTime(2, line.DAT_OTM);
    q.setInt(3, position);
    q.setInt(4, line.ID);
    q.setReal(5, line.Kol);
    q.setQty(6, line.Porc);
    q.setReal(7, line.Cena);
    q.setIntIfNonZero(8, line.Prim);
    q.setIntIfNonZero(9, line.Otvets);
    q.setIntIfPositive(10, line.OtvKuh);
    q.setFlag(11, line.NotSkid);
    q.setIntIfNonZero(12, line.PostSkid);
    q.setIntIfPositive(13, line.IDModif);
    q.setMoney(14, line.CenaKalk);
    q.setQty(15, line.BilPet);
    q.setQty(16, line.GotBl);
    q.exec();
    q.finish();
}

}  // namespace

void StampBillInDb(qint32 orderKey, TDateTime time, const QString& connection) {
    if (orderKey <= 0) return;
    ExecCount(QStringLiteral("update STOL set DAT_CHEK=") + SqlReal(time) + QStringLiteral(", DAT_IZM=") +
                  SqlReal(time) + QStringLiteral(" where ID=") + SqlInt(orderKey) +
                  QStringLiteral(" and (DAT_OPL is null) and (UDAL_DT is null)"),
              connection);
}

PaymentClaim ClaimOrderPayment(qint32 orderKey, qint32 comp, TDateTime now, const QString& connection) {
    if (orderKey <= 0) return PaymentClaim::Missing;
    const int n = ExecCount(QStringLiteral("update STOL set OPL_COMP=") + SqlInt(comp) + QStringLiteral(", OPL_NACH=") +
                                SqlReal(now) + QStringLiteral(" where ID=") + SqlInt(orderKey) +
                                QStringLiteral(" and (DAT_OPL is null) and (UDAL_DT is null) and "
                                               "((OPL_COMP is null) or OPL_COMP=") +
                                SqlInt(comp) + QStringLiteral(" or (OPL_NACH is null) or OPL_NACH<") +
                                SqlReal(now - kPaymentClaimStaleDays) + QStringLiteral(")"),
                            connection);
    if (n > 0) return PaymentClaim::Ours;
    const RowState st = ReadRowState(orderKey, connection);
    if (!st.exists) return PaymentClaim::Missing;
    return st.closed ? PaymentClaim::AlreadyPaid : PaymentClaim::BeingPaid;
}

void ReleaseOrderPayment(qint32 orderKey, qint32 comp, const QString& connection) {
    if (orderKey <= 0) return;
    try {
        ExecCount(QStringLiteral("update STOL set OPL_COMP=null, OPL_NACH=null where ID=") + SqlInt(orderKey) +
                      QStringLiteral(" and OPL_COMP=") + SqlInt(comp) + QStringLiteral(" and (DAT_OPL is null)"),
                  connection);
    } catch (const DbError& e) {
        // A claim left behind expires by itself.
        qWarning("Payment claim of order %d not released: %s", orderKey, qPrintable(e.detail()));
    }
}

bool MarkOrderPaidInDb(const PaidOrderRow& row, const StolBList& lines, const QString& connection) {
    if (row.key <= 0) return false;
    try {
        Transaction tx(connection);
        DbQuery q(QStringLiteral("update STOL set DAT_OPL=:f0, DAT_IZM=:f1, COMP=:f2, NCHET=:f3, KLIENT=:f4, "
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
        if (won != 1) return false;   // paid or deleted meanwhile: the transaction rolls back
        ExecCount(QStringLiteral("delete from STOLBARH where ID_STOL=") + SqlInt(row.key), connection);
        ExecCount(QStringLiteral("delete from STOLB where ID_STOL=") + SqlInt(row.key), connection);
        for (qsizetype i = 0; i < qsizetype(lines.size()); ++i)
            InsertClosedLine(*lines[size_t(i)], row.key, qint32(i), connection);
        tx.commit();
        return true;
    } catch (const DbError& e) {
        // Two workstations at the same instant: the one that waited for the
        // other's row gets a conflict and has lost.
        if (e.kind() == DbErrorKind::Conflict && ReadRowState(row.key, connection).closed) return false;
        throw;
    }
}

void WriteCardHolderToDb(const AListKlSkid& holder, TDateTime time) {
    if (holder.ID <= 0) return;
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
