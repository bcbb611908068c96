#pragma once
// What happens to the order of the hall's order panel during its bill and its
// payment, as signals that the panel's view follows (the hall connects its
// redraws; the cash desk emits them).
#include <QObject>

class OrderPanelEvents : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    // The bill went out: the table button and the check tab show it.
    void billPrinted();
    // The order was paid and emptied: the guests, the check tabs and the
    // current order follow.
    void orderPaid();
    // The order view is to be built again (ShowTableOrder).
    void showOrder();
    // The payment's amount due, for the separate total when it is shown.
    void amountDue(double amount);
};
