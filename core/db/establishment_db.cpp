#include "core/db/establishment_db.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"

#include <QStringList>

namespace {
void SetTexts(DbQuery& q, const QStringList& values, int nameIndex) {
    for (int i = 0; i < values.size(); ++i) {
        if (i == nameIndex)
            q.setText(i, values[i]);
        else
            q.setTextIfNotEmpty(i, values[i]);
    }
}

QString KeyList(const QList<qint32>& keys) {
    QStringList out;
    for (qint32 k : keys)
        out << SqlInt(k);
    return out.join(u',');
}

QString NotDebtorOf(qint32 id) { return QStringLiteral("(ID_DOLZN is null) and ID_ZAV=") + SqlInt(id); }
} // namespace

qint32 InsertEstablishment(const EstablishmentTexts& t) {
    DbQuery q(QStringLiteral("insert into ZAVED (PREDPR, ZAVED, INN, ADR, DOLZ1, FIO1, DOLZ2, FIO2, DOLZ3, FIO3) "
                             "values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9) returning ID"));
    SetTexts(q, {t.PREDPR, t.ZAVED, t.INN, t.ADR, t.DOLZ1, t.FIO1, t.DOLZ2, t.FIO2, t.DOLZ3, t.FIO3}, 1);
    q.exec();
    const qint32 key = q.intField(QStringLiteral("ID"));
    q.finish();
    return key;
}

void UpdateEstablishment(qint32 id, const EstablishmentTexts& t) {
    DbQuery q(QStringLiteral("update ZAVED set PREDPR=:f0, ZAVED=:f1, INN=:f2, ADR=:f3 where ID=") + SqlInt(id));
    SetTexts(q, {t.PREDPR, t.ZAVED, t.INN, t.ADR}, 1);
    q.exec();
    q.finish();
}

qint32 CountEstablishmentOrders(qint32 id) {
    DbQuery q(QStringLiteral("select count(ID) as CID from STOL where ") + NotDebtorOf(id));
    q.execFirst();
    const qint32 n = q.intField(QStringLiteral("CID"));
    q.finish();
    return n;
}

QList<qint32> DeleteEstablishmentOrderBatch(qint32 id, int batch) {
    QList<qint32> keys;
    {
        DbQuery q(QStringLiteral("select first ") + SqlInt(batch) + QStringLiteral(" ID from STOL where ") +
                  NotDebtorOf(id) + QStringLiteral(" order by ID"));
        q.exec();
        while (q.next())
            keys << q.intField(QStringLiteral("ID"));
        q.finish();
    }
    if (keys.isEmpty())
        return keys;
    // By the keys read, so an order another workstation adds meanwhile is
    // never deleted in place of one of these.
    const QString in = QStringLiteral(" in (") + KeyList(keys) + u')';
    DbTransaction tx;
    DbExec(QStringLiteral("delete from STOLB where ID_STOL") + in);
    DbExec(QStringLiteral("delete from STOLBARH where ID_STOL") + in);
    DbExec(QStringLiteral("delete from STOL where (ID_DOLZN is null) and ID") + in);
    tx.commit();
    return keys;
}

void DeleteEstablishmentRow(qint32 id, TDateTime now) {
    DbExec(QStringLiteral("update TIP set UDAL_DT=") + SqlReal(now) + QStringLiteral(" where ID_ZAV=") + SqlInt(id) +
           QStringLiteral(" and (UDAL_DT is null)"));
    DbExec(QStringLiteral("delete from ZAVED where ID=") + SqlInt(id));
}
