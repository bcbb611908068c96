#pragma once
// The sums of one order as the order view, the bill and the payment show
// them: the dish sum, the sum after discounts, the part that carries no
// service charge, the discount and service-charge rows and the total.
// A pure function of the order and the settings: no widget, no global.
// (The sums stored with an order in the database are core/db's OrderTotals;
// this one carries the rows of the view as well, under a name of its own.)
#include <QtGlobal>

struct AListStol;
struct Settings;

struct OrderViewTotals {
    int lineCount = 0;
    double gross = 0;         // sum of quantity x price, rounded after each line
    double net = 0;           // the same after the discounts of each line
    double excluded = 0;      // lines without service charge (take-away, no-discount)
    bool discountRow = false; // the order has a discount percent
    double discount = 0;      // gross - net, rounded
    bool serviceRow = false;  // a service-charge row is shown
    double service = 0;       // the service charge, rounded
    double total = 0;         // net + service, rounded (net without a service row)
    // The value the order's own service charge takes after the rebuild
    // (cleared while the service charge is off; the computed charge when a
    // row is shown; unchanged for an order without lines).
    double obsluz = 0;
};

// The sum of one line after its discount: the order's percent, or the line's
// permanent one when it has one or is marked no-discount.
double LineNetSum(double kol, double cena, bool notSkid, quint8 postSkid, qint32 orderDiscount, int roundingMode);

OrderViewTotals ComputeOrderViewTotals(const AListStol& order, const Settings& settings);

// The sum a service-charge percent applies to: the dish sum, or the sum after
// discount (MetdRashObs off), less the lines that carry no service charge.
double ServiceChargeBase(const OrderViewTotals& totals, const Settings& settings);
