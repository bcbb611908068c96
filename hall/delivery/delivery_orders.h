#pragma once
// Delivery orders: the order taken at a table becomes a delivery with the
// customer's phone, name and address, the delivery way and a note; customers
// are found by phone or made; the delivery check is printed; the table shows
// the delivery in its hint and colour.
#include "core/base/types.h"

#include <QString>

#include <optional>

class TAForm1;

// What the delivery dialog leaves: the phone, name and address as used.
struct DeliveryDialogOut {
    QString DostTel;
    QString DostFIO;
    QString DostAdr;
};
DeliveryDialogOut& TheDeliveryDialogOut();

// What was typed into the delivery dialog.
struct DeliveryEntry {
    QString tel;
    QString fio;
    QString adr;
    QString way;
    QString note;
};

// The stored name and address of the customer with that phone (compared
// exactly after SanitizeSqlText): in network mode the DOSTKL row, in local
// mode the last customer of ListDostKl (`last`) or the first. Nothing for a
// phone of 4 characters or fewer, or when none is found.
struct DeliveryCustomer {
    qint32 ID = 0;
    QString FIO;
    QString Adr;
};
std::optional<DeliveryCustomer> FindCustomerByPhone(const QString& tel, bool last);

// "Применить" of the delivery dialog: the customer found or made (its name
// and address updated from the boxes that are not empty), a new delivery as
// CurDost, DostTel/DostFIO/DostAdr and DialogOk. False (nothing changed)
// unless the cleaned phone has 5 to 29 characters. Database errors throw.
bool ApplyDeliveryEntry(const DeliveryEntry& entry);

// The hint text of a delivery: phone, name, address and way, each that is not
// empty followed by a line break, then the note.
QString DeliveryHintText(const QString& tel, const QString& fio, const QString& adr, const QString& way,
                         const QString& note);

// Network mode: the hint text of a stored delivery; the table's PrimT becomes
// UI line 858 when the table has no note. False when there is no such delivery.
bool DeliveryInfoText(qint32 table, qint32 deliveryId, QString& text);

// The current order becomes a delivery (see the file comment); nothing for an
// order without lines or one that is a delivery already.
void MakeDeliveryOrder();
// The button "Доставка" and Ctrl+Shift+D.
void ButtonLabel_DostavkaClick();

// Makes the button of the order panel and the action Ctrl+Shift+D.
void InstallDeliveryOrders(TAForm1& form);
