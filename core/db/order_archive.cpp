/*
 * Moves orders between the working tables (STOL, STOLB, STOLBARH) and the archive (ARH_STOL,
 * ARH_STOLB) by copying columns with insert…select and then deleting the sources. MoveAll repeats
 * the same steps. Keys picks up to kArchiveBatch lowest IDs that match the filter, and In turns
 * them into an SQL in-list. The move callback runs its statements inside one DbTransaction. The
 * loop stops when the filter finds nothing. The loop moves on only because each batch is deleted
 * from its source table. IZ_ARH marks archive lines that came from STOLBARH.
 */
#include "core/db/order_archive.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"

#include <QList>
#include <QStringList>

namespace {
// The same list is used on both sides of each insert…select, so every column must exist in both
// tables. ID is included, so an order keeps its key in the archive and back.
const QString kArchiveOrderColumns = QStringLiteral(
    "ID, ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, ID_OB, DAT_SOZD, DAT_IZM, DAT_CHEK, DAT_OPL, UDAL_DT, SUMMA, SKIDKA, "
    "SUM_SKID, OBSLUZ, SUM_ITOGO, NAL, SDACHA, AVANS, IDKL, ID_DOST, ID_DOLZN, OPL_COMP, OPL_NACH");
const QString kArchiveLineColumns =
    QStringLiteral("ID_STOL, POZ, ID_BL, KOLR, PORC, CENA, CENAZAKUP, PRIM, OTV, OTVKUH, "
                   "NOTSKID, POSTSKID, IDMOD, KOLBR, GOTBL, DAT_IZM, DAT_OTM");

// Paid or deleted, not a debtor's order, of the establishment.
QString Closed(qint32 zav) {
    // Debtor orders (ID_DOLZN set) never match. Only paid or deleted orders of the establishment
    // do.
    return QStringLiteral("(ID_DOLZN is null) and ((DAT_OPL is not null) or (UDAL_DT is not null)) and ID_ZAV=") +
           SqlInt(zav);
}
// The order's time: payment, or deletion.
const QString kTime = QStringLiteral("coalesce(DAT_OPL, UDAL_DT)");

// Ordered by ID, so each batch takes the lowest remaining keys.
QList<qint32> Keys(const QString& table, const QString& where) {
    QList<qint32> keys;
    DbQuery q(QStringLiteral("select first ") + SqlInt(kArchiveBatch) + QStringLiteral(" ID from ") + table +
              QStringLiteral(" where ") + where + QStringLiteral(" order by ID"));
    q.exec();
    while (q.next())
        keys << q.intField(QStringLiteral("ID"));
    q.finish();
    return keys;
}

QString In(const QList<qint32>& keys) {
    QStringList out;
    for (qint32 k : keys)
        out << SqlInt(k);
    // Keys 5 and 9 give " in (5,9)". MoveAll calls this only with a non-empty list.
    return QStringLiteral(" in (") + out.join(u',') + u')';
}

// Moves batch after batch until `where` finds nothing in `from`.
int MoveAll(const QString& from, const QString& where, const std::function<void(const QString& in)>& move,
            const std::function<void(int)>& moved) {
    int total = 0;
    for (;;) {
        // The move must remove every key from `from`; if it did not, the same keys would be picked
        // again on the next pass.
        const QList<qint32> keys = Keys(from, where);
        if (keys.isEmpty())
            return total;
        DbTransaction tx;
        move(In(keys));
        // The count grows only after the commit, so `moved` hears only of batches that were
        // stored.
        tx.commit();
        total += int(keys.size());
        if (moved)
            moved(total);
    }
}
} // namespace

int ArchiveOrdersBefore(qint32 day, qint32 zav, const std::function<void(int)>& moved) {
    // The order time is compared as a number, so 44999.9 lies before day 45000 and 45000.0 does
    // not.
    const QString where = Closed(zav) + QStringLiteral(" and ") + kTime + QStringLiteral("<") + SqlInt(day);
    return MoveAll(
        QStringLiteral("STOL"), where,
        [](const QString& in) {
            // The order rows are copied first. Then the STOLBARH lines are copied with IZ_ARH=1,
            // and the STOLB lines with IZ_ARH left unset.
            DbExec(QStringLiteral("insert into ARH_STOL (") + kArchiveOrderColumns + QStringLiteral(") select ") +
                   kArchiveOrderColumns + QStringLiteral(" from STOL where ID") + in);
            DbExec(QStringLiteral("insert into ARH_STOLB (") + kArchiveLineColumns +
                   QStringLiteral(", IZ_ARH) select ") + kArchiveLineColumns +
                   QStringLiteral(", 1 from STOLBARH where ID_STOL") + in);
            DbExec(QStringLiteral("insert into ARH_STOLB (") + kArchiveLineColumns + QStringLiteral(") select ") +
                   kArchiveLineColumns + QStringLiteral(" from STOLB where ID_STOL") + in);
            // The lines are deleted before their STOL rows, all inside the batch's transaction.
            DbExec(QStringLiteral("delete from STOLBARH where ID_STOL") + in);
            DbExec(QStringLiteral("delete from STOLB where ID_STOL") + in);
            DbExec(QStringLiteral("delete from STOL where ID") + in);
        },
        moved);
}

// Paid, deleted or debtor state is not rechecked here: every archived order of `zav` at or after
// the day matches, 45000.0 included for day 45000.
int RestoreOrdersFrom(qint32 day, qint32 zav, const std::function<void(int)>& moved) {
    const QString where =
        QStringLiteral("ID_ZAV=") + SqlInt(zav) + QStringLiteral(" and ") + kTime + QStringLiteral(">=") + SqlInt(day);
    return MoveAll(
        QStringLiteral("ARH_STOL"), where,
        [](const QString& in) {
            DbExec(QStringLiteral("insert into STOL (") + kArchiveOrderColumns + QStringLiteral(") select ") +
                   kArchiveOrderColumns + QStringLiteral(" from ARH_STOL where ID") + in);
            // IZ_ARH decides the target table: 1 goes back to STOLBARH and null goes back to
            // STOLB. IZ_ARH itself is not carried back.
            DbExec(QStringLiteral("insert into STOLBARH (") + kArchiveLineColumns + QStringLiteral(") select ") +
                   kArchiveLineColumns + QStringLiteral(" from ARH_STOLB where (IZ_ARH=1) and ID_STOL") + in);
            DbExec(QStringLiteral("insert into STOLB (") + kArchiveLineColumns + QStringLiteral(") select ") +
                   kArchiveLineColumns + QStringLiteral(" from ARH_STOLB where (IZ_ARH is null) and ID_STOL") + in);
            DbExec(QStringLiteral("delete from ARH_STOLB where ID_STOL") + in);
            DbExec(QStringLiteral("delete from ARH_STOL where ID") + in);
        },
        moved);
}

// Both ends are inclusive. Unlike the whole day numbers above, the bounds are compared as real
// times.
qint32 ArchivedOrdersInPeriod(TDateTime from, TDateTime to, qint32 zav) {
    DbQuery q(QStringLiteral("select count(ID) as CID from ARH_STOL where ID_ZAV=") + SqlInt(zav) +
              QStringLiteral(" and ") + kTime + QStringLiteral(">=") + SqlReal(from) + QStringLiteral(" and ") + kTime +
              QStringLiteral("<=") + SqlReal(to));
    // A count query always gives one row, so the answer of execFirst is not needed.
    q.execFirst();
    const qint32 n = q.intField(QStringLiteral("CID"));
    q.finish();
    return n;
}
