/*
 * Derives the figures the order view shows from an order's sums and the settings, and gives the
 * discounted sum of a single line.
 */
#include "hall/orderview/order_totals.h"

#include "core/model/records.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"

double LineNetSum(double kol, double cena, bool notSkid, quint8 postSkid, qint32 orderDiscount, int roundingMode) {
    const double sum = RoundMoney(kol * cena, roundingMode);
    // A line with a permanent percent, or one marked no-discount, ignores the order's percent.
    // E.g. kol 2, cena 150.5, no own percent, order 10: the sum rounds to 301, and 301 less 30.1
    // gives 270.9. With notSkid and postSkid 0 the percent is 0 and 301 is returned.
    const qint32 percent = (postSkid != 0 || notSkid) ? qint32(postSkid) : orderDiscount;
    if (percent <= 0)
        return sum;
    return sum - sum / 100 * percent;
}

double ServiceChargeBase(const OrderViewTotals& totals, const Settings& settings) {
    return OrderServiceBase(totals.gross, totals.net, totals.excluded, settings);
}

OrderViewTotals ComputeOrderViewTotals(const AListStol& order, const Settings& s) {
    OrderViewTotals t;
    t.obsluz = order.Obsluz;
    t.lineCount = int(order.PLStol.size());
    if (t.lineCount == 0)
        return t;

    // While the service charge is off the view shows none, whatever the
    // order kept.
    const OrderSums sums = ComputeOrderSums(order, s, s.NadbObsluz ? order.Obsluz : 0.0);
    t.gross = sums.gross;
    t.net = sums.net;
    t.excluded = sums.noService;
    if (order.Skidka > 0) {
        t.discountRow = true;
        t.discount = sums.discount;
    }
    t.total = t.net;
    // Cleared here and set again only when the service-charge row is shown.
    t.obsluz = 0;
    if (s.NadbObsluz) {
        t.serviceRow = true;
        t.service = sums.service;
        t.obsluz = sums.service;
        t.total = sums.total;
    }
    return t;
}
