// The establishments in the database: the list and the current one's texts
// read at the full load, the rows the Database page changes, and the
// step-wise removal of an establishment's orders.
#include "core/db/establishment_db.h"

#include "core/db/catalogue_read.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/settings/settings.h"

#include <QStringList>

namespace {
// Binds values[i] to parameter i, so the list's order must follow the statement's :f0, :f1 and so
// on; the value at nameIndex is bound even when empty, the others only when not empty.
void SetTexts(DbQuery& q, const QStringList& values, int nameIndex) {
    for (int i = 0; i < values.size(); ++i) {
        if (i == nameIndex)
            q.setText(i, values[i]);
        else
            q.setTextIfNotEmpty(i, values[i]);
    }
}

// Joins the keys with commas: {5, 9, 12} gives "5,9,12".
QString KeyList(const QList<qint32>& keys) {
    QStringList out;
    for (qint32 k : keys)
        out << SqlInt(k);
    return out.join(u',');
}

// The count and the batch read both filter with this, so they see the same orders.
QString NotDebtorOf(qint32 id) { return QStringLiteral("(ID_DOLZN is null) and ID_ZAV=") + SqlInt(id); }
} // namespace

qint32 InsertEstablishment(const EstablishmentTexts& t) {
    DbQuery q(QStringLiteral("insert into ZAVED (PREDPR, ZAVED, INN, ADR, DOLZ1, FIO1, DOLZ2, FIO2, DOLZ3, FIO3) "
                             "values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9) returning ID"));
    // Index 1 is ZAVED, the name, the one text bound even when empty.
    SetTexts(q, {t.PREDPR, t.ZAVED, t.INN, t.ADR, t.DOLZ1, t.FIO1, t.DOLZ2, t.FIO2, t.DOLZ3, t.FIO3}, 1);
    q.exec();
    const qint32 key = q.intField(QStringLiteral("ID"));
    q.finish();
    return key;
}

void UpdateEstablishment(qint32 id, const EstablishmentTexts& t) {
    DbQuery q(QStringLiteral("update ZAVED set PREDPR=:f0, ZAVED=:f1, INN=:f2, ADR=:f3 where ID=") + SqlInt(id));
    // Only the first four columns are set; the signatories stay as they were.
    SetTexts(q, {t.PREDPR, t.ZAVED, t.INN, t.ADR}, 1);
    q.exec();
    q.finish();
}

qint32 CountEstablishmentOrders(qint32 id) {
    DbQuery q(QStringLiteral("select count(ID) as CID from STOL where ") + NotDebtorOf(id));
    // A count always answers one row, so execFirst's result is not checked.
    q.execFirst();
    const qint32 n = q.intField(QStringLiteral("CID"));
    q.finish();
    return n;
}

// Called repeatedly until it answers no keys: with 25 such orders and batch 10, the calls answer
// 10, 10 and 5 keys, then none.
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
    // When nothing is left, returning here also keeps an empty "in ()" list from being built.
    if (keys.isEmpty())
        return keys;
    // By the keys read, so an order another workstation adds meanwhile is
    // never deleted in place of one of these.
    const QString in = QStringLiteral(" in (") + KeyList(keys) + u')';
    DbTransaction tx;
    // The lines go before their orders; the STOL delete repeats the debtor test, so an order that
    // became a debtor since the read is kept.
    DbExec(QStringLiteral("delete from STOLB where ID_STOL") + in);
    DbExec(QStringLiteral("delete from STOLBARH where ID_STOL") + in);
    DbExec(QStringLiteral("delete from STOL where (ID_DOLZN is null) and ID") + in);
    tx.commit();
    return keys;
}

// Two separate statements, no transaction: dish types without a deletion time get `now`, those
// already deleted keep their time; then the row itself goes.
void DeleteEstablishmentRow(qint32 id, TDateTime now) {
    DbExec(QStringLiteral("update TIP set UDAL_DT=") + SqlReal(now) + QStringLiteral(" where ID_ZAV=") + SqlInt(id) +
           QStringLiteral(" and (UDAL_DT is null)"));
    DbExec(QStringLiteral("delete from ZAVED where ID=") + SqlInt(id));
}

// ---- the reads ----

namespace catalogue {

OwnedList<AListZav> ReadEstablishments() {
    return ReadRows<AListZav>(QStringLiteral("select ID, ZAVED, PREDPR, INN, ADR from ZAVED order by ID"),
                              [](AListZav& z, const DbQuery& q) {
                                  z.ID = q.intField(QStringLiteral("ID"));
                                  z.ZAVED = q.textField(QStringLiteral("ZAVED"));
                                  z.PREDPR = q.textField(QStringLiteral("PREDPR"));
                                  z.INN = q.textField(QStringLiteral("INN"));
                                  z.ADR = q.textField(QStringLiteral("ADR"));
                              });
}

std::optional<EstablishmentRow> ReadCurrentEstablishment(const ReadContext& c) {
    DbQuery q(QStringLiteral("select * from ZAVED where ID=") + SqlInt(c.establishment));
    // No row with that key: nothing.
    if (!q.execFirst())
        return std::nullopt;
    // Positional initialisation: the ten columns must follow EstablishmentRow's member order.
    EstablishmentRow r{q.textField(QStringLiteral("ZAVED")), q.textField(QStringLiteral("PREDPR")),
                       q.textField(QStringLiteral("INN")),   q.textField(QStringLiteral("ADR")),
                       q.textField(QStringLiteral("DOLZ1")), q.textField(QStringLiteral("FIO1")),
                       q.textField(QStringLiteral("DOLZ2")), q.textField(QStringLiteral("FIO2")),
                       q.textField(QStringLiteral("DOLZ3")), q.textField(QStringLiteral("FIO3"))};
    q.finish();
    return r;
}

// Copies the row into the shared settings object; touches no database.
void PutCurrentEstablishment(const EstablishmentRow& r) {
    Settings& s = TheSettings();
    s.Name_Zavd = r.name;
    s.Name_Firm = r.firm;
    s.INN_Zavd = r.inn;
    s.Adr_Zavd = r.address;
    s.Dolz1 = r.dolz1;
    s.FIO1 = r.fio1;
    s.Dolz2 = r.dolz2;
    s.FIO2 = r.fio2;
    s.Dolz3 = r.dolz3;
    s.FIO3 = r.fio3;
}

} // namespace catalogue

bool EstablishmentExists(qint32 id) {
    DbQuery q(QStringLiteral("select ID from ZAVED where ID=") + SqlInt(id));
    // True when a row with that key exists; only ID is read.
    const bool found = q.execFirst();
    q.finish();
    return found;
}
