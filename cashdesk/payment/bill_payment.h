#pragma once
// The bill ("Печать Чека") and the payment ("Оплачено") of an order: the
// sums with discount, service charge and the card's advance, the payment
// dialog, the fiscal receipt, the client check, the kitchen tickets, the
// cash record of the shift with the history, the order emptied, the state
// saved and the e-mailed receipt.
//
// Nothing paid is lost or paid twice: the order lock and, in network mode,
// the database claim are taken once before anything reaches a device; every
// change of the order and the card holder is undone, and the claim given
// back, on any stop before the cash record (a database error among them);
// once the card is authorised or the fiscal receipt printed the payment is
// always recorded; the payment journal reaches the disk before the state and
// history files and goes once both hold the check, so a start after a kill
// finishes the payment (order_payment.cpp holds the payment's steps).
#include "core/model/records.h"

#include <QString>

#include <functional>

struct OrderPanel;

// The sums of an order as the payment computes them.
struct PaymentSums {
    double gross = 0;     // the lines at their prices
    double net = 0;       // after discounts, with the service charge
    double netBefore = 0; // after discounts, before the service charge
    double discount = 0;  // gross - netBefore
    double service = 0;   // the service charge
    double noService = 0; // lines outside the service-charge percent
    double items = 0;     // the number of items
};
PaymentSums ComputePaymentSums(const AListStol& order);
// The service charge of the order on the sums given (the order's own when it
// was set by hand or the charge is off).
double PaymentServiceCharge(const AListStol& order, double gross, double netBefore, double noService);

// The text receipt e-mailed to the card holder. Lines end with a carriage return.
struct ReceiptData {
    qint32 table = 0; // table index
    const AListStol* order = nullptr;
    const StolBList* lines = nullptr;
    PaymentSums sums;
    double remainingAdvance = 0;
    TDateTime paidAt = 0;
    double cash = 0;   // OplNalich
    double change = 0; // OplSdacha
};
QString TextReceipt(const ReceiptData& data);

// Prints the bill of the current order (CurStol, CurZak). A database error
// stops it with its message.
void PrintBill(const OrderPanel& panel);
// Pays order `order` of table `table` (the current one).
void PayOrder(qint32 table, qint32 order, const OrderPanel& panel);

// The points of the payment, in order, where tests inject a fault.
enum class PaymentStep {
    Started, // password and lock passed
    SumsComputed,
    CardApplied,
    DialogDone,
    DataSaved, // Nalich, Sdacha and DAT_IZM in the order (the data file is written once, at the end)
    CheckAnswered,
    FiscalPrinted,
    CheckPrinted,
    TicketsPrinted,
    CashRecordAdded,
    OrderEmptied,
    StateSaved,     // the state file holds the check and the emptied order
    HistoryWritten, // the payment is recorded from here on
    Mailed,
    Finished,
    PaidStateWritten, // network mode: the server took the paid state (or it waits in the pending file)
};
// Called at each step (tests: throw or record). Empty: nothing.
void SetPaymentStepHook(std::function<void(PaymentStep)> hook);

// The cash desk's Payments service, installed by the program at start
// (app/work_areas.cpp), and the refund dialog of the returns it shows.
class Payments;
::Payments& ThePayments();
void InstallRefundPaymentDialog();
