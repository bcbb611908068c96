#pragma once
// The delivery customers (DOSTKL), the deliveries (DOST) and the link of an
// order's row to its delivery (STOL.ID_DOST) in network mode. A new row gets
// the key its own insert returned. Errors throw DbError.
#include "core/base/types.h"

#include <QString>

#include <optional>

struct DeliveryCustomerRow {
    qint32 ID = 0;
    QString FIO;
    QString ADR;
};

// The name, address and telephone of a delivery's customer.
struct DeliveryCustomerContact {
    QString FIO;
    QString ADR;
    QString TEL;
};

// The customer with exactly that phone (the first row found), if any.
std::optional<DeliveryCustomerRow> FindDeliveryCustomer(const QString& tel);
// A new customer (the texts only when not empty); answers its key.
qint32 InsertDeliveryCustomer(TDateTime now, const QString& tel, const QString& fio, const QString& adr);
// The customer's time of last use, name and address (an empty text: NULL).
void UpdateDeliveryCustomer(qint32 id, TDateTime now, const QString& fio, const QString& adr);
// A new delivery (way and note only when not empty); answers its key.
qint32 InsertDeliveryRow(qint32 customerId, const QString& way, const QString& note);
// Deletes the delivery's row (one that no order came to).
void DeleteDeliveryRow(qint32 id);

// A delivery taken down, all its statements in a row (for the database
// thread; reads no settings): the customer of that phone found, with the
// name and address of the texts that are not empty, else a new customer with
// the texts; then the delivery's row.
struct DeliveryStore {
    TDateTime now = 0;
    QString tel, fio, adr, way, note;
    // What was found and written.
    std::optional<DeliveryCustomerRow> found; // the customer as the server held it
    QString storedFio, storedAdr;             // the customer's name and address now
    qint32 customerId = 0;
    qint32 deliveryId = 0;
};
void StoreDelivery(DeliveryStore& store);

// STOL.ID_DOST of the order's row; answers the rows changed.
int LinkOrderToDelivery(qint32 orderDbId, qint32 deliveryId);

// A stored delivery with its customer.
struct DeliveryInfoRow {
    QString TEL;
    QString FIO;
    QString ADR;
    QString SPDOST;
    QString PRIM;
};
// The delivery of that key, with its customer's fields empty when the
// customer row is gone; nothing when there is no such delivery.
std::optional<DeliveryInfoRow> LoadDeliveryInfo(qint32 deliveryId);

// The name, address and telephone of the customer of that delivery (empty
// texts when the customer row is gone); nothing when there is no such
// delivery.
std::optional<DeliveryCustomerContact> LoadDeliveryCustomerContact(qint32 deliveryId);
