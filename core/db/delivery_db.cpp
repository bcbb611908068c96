/*
 * Writes and reads delivery customers (DOSTKL) and deliveries (DOST) with DbQuery. Each function
 * runs one statement whose values are bound by position to :f0, :f1 and so on, with keys put into
 * the text through SqlInt. StoreDelivery runs the customer lookup, then the customer update or
 * insert, then the delivery insert; the delivery key it leaves is what LinkOrderToDelivery writes
 * into an order's row. The reads join DOST to DOSTKL with a left join, so a delivery whose
 * customer row is gone still yields a row.
 */
#include "core/db/delivery_db.h"

#include "core/db/db_query.h"

std::optional<DeliveryCustomerRow> FindDeliveryCustomer(const QString& tel) {
    // Ordered by ID so that, when several customers share a phone, the one with the lowest key is
    // taken.
    DbQuery q(QStringLiteral("select ID, FIO, ADR from DOSTKL where TEL= :f0 order by ID"));
    q.setText(0, tel);
    std::optional<DeliveryCustomerRow> found;
    // No row, or a row whose ID reads as 0 or less, counts as not found.
    if (q.execFirst() && q.intField(QStringLiteral("ID")) > 0)
        found = DeliveryCustomerRow{q.intField(QStringLiteral("ID")), q.textField(QStringLiteral("FIO")),
                                    q.textField(QStringLiteral("ADR"))};
    q.finish();
    return found;
}

qint32 InsertDeliveryCustomer(TDateTime now, const QString& tel, const QString& fio, const QString& adr) {
    // The key is read from the insert's own result row (returning ID), not looked up afterwards.
    DbQuery q(QStringLiteral("insert into DOSTKL (DAT, TEL, FIO, ADR) values (:f0, :f1, :f2, :f3) returning ID"));
    q.setReal(0, now);
    q.setTextIfNotEmpty(1, tel);
    q.setTextIfNotEmpty(2, fio);
    q.setTextIfNotEmpty(3, adr);
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    return id;
}

void UpdateDeliveryCustomer(qint32 id, TDateTime now, const QString& fio, const QString& adr) {
    DbQuery q(QStringLiteral("update DOSTKL set DAT=:f0, FIO=:f1, ADR=:f2 where ID=") + SqlInt(id));
    q.setReal(0, now);
    q.setTextIfNotEmpty(1, fio);
    q.setTextIfNotEmpty(2, adr);
    q.exec();
    q.finish();
}

qint32 InsertDeliveryRow(qint32 customerId, const QString& way, const QString& note) {
    DbQuery q(QStringLiteral("insert into DOST (ID_KL, SPDOST, PRIM) values (:f0, :f1, :f2) returning ID"));
    // A customer key of 0 or less leaves ID_KL unbound.
    q.setIntIfPositive(0, customerId);
    q.setTextIfNotEmpty(1, way);
    q.setTextIfNotEmpty(2, note);
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    return id;
}

void DeleteDeliveryRow(qint32 id) { DbExec(QStringLiteral("delete from DOST where ID=") + SqlInt(id)); }

void StoreDelivery(DeliveryStore& d) {
    d.found = FindDeliveryCustomer(d.tel);
    if (d.found) {
        d.customerId = d.found->ID;
        // An empty text keeps what the server held, since passing it on would store NULL: found
        // FIO "A", given fio empty and adr "B", gives storedFio "A" and storedAdr "B".
        d.storedFio = d.fio.isEmpty() ? d.found->FIO : d.fio;
        d.storedAdr = d.adr.isEmpty() ? d.found->ADR : d.adr;
        UpdateDeliveryCustomer(d.customerId, d.now, d.storedFio, d.storedAdr);
    } else {
        // No customer with that phone: the texts are stored as given, empty ones included.
        d.storedFio = d.fio;
        d.storedAdr = d.adr;
        d.customerId = InsertDeliveryCustomer(d.now, d.tel, d.fio, d.adr);
    }
    d.deliveryId = InsertDeliveryRow(d.customerId, d.way, d.note);
}

int LinkOrderToDelivery(qint32 orderDbId, qint32 deliveryId) {
    return DbExecCount(QStringLiteral("update STOL set ID_DOST=") + SqlInt(deliveryId) + QStringLiteral(" where ID=") +
                       SqlInt(orderDbId));
}

std::optional<DeliveryInfoRow> LoadDeliveryInfo(qint32 deliveryId) {
    DbQuery q(QStringLiteral("select DOST.SPDOST, DOST.PRIM, DOSTKL.TEL, DOSTKL.FIO, DOSTKL.ADR from DOST left join "
                             "DOSTKL on DOST.ID_KL=DOSTKL.ID where DOST.ID=") +
              SqlInt(deliveryId));
    std::optional<DeliveryInfoRow> row;
    if (q.execFirst())
        row = DeliveryInfoRow{q.textField(QStringLiteral("TEL")), q.textField(QStringLiteral("FIO")),
                              q.textField(QStringLiteral("ADR")), q.textField(QStringLiteral("SPDOST")),
                              q.textField(QStringLiteral("PRIM"))};
    q.finish();
    return row;
}

std::optional<DeliveryCustomerContact> LoadDeliveryCustomerContact(qint32 deliveryId) {
    DbQuery q(
        QStringLiteral("select DOSTKL.FIO, DOSTKL.ADR, DOSTKL.TEL from DOST left join DOSTKL on DOST.ID_KL=DOSTKL.ID "
                       "where DOST.ID=") +
        SqlInt(deliveryId));
    std::optional<DeliveryCustomerContact> found;
    if (q.execFirst())
        found = DeliveryCustomerContact{q.textField(QStringLiteral("FIO")), q.textField(QStringLiteral("ADR")),
                                        q.textField(QStringLiteral("TEL"))};
    q.finish();
    return found;
}
