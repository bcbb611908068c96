#include "hall/orderview/order_totals.h"

#include "core/model/records.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"

namespace {

constexpr quint8 NoteTakeAway = 0x02; // bit 1 of a line's note state

} // namespace

double LineNetSum(double kol, double cena, bool notSkid, quint8 postSkid, qint32 orderDiscount, int roundingMode) {
    const double sum = RoundMoney(kol * cena, roundingMode);
    const qint32 percent = (postSkid != 0 || notSkid) ? qint32(postSkid) : orderDiscount;
    if (percent <= 0)
        return sum;
    return sum - sum / 100 * percent;
}

double ServiceChargeBase(const OrderViewTotals& totals, const Settings& settings) {
    return (settings.MetdRashObs ? totals.gross : totals.net) - totals.excluded;
}

OrderViewTotals ComputeOrderViewTotals(const AListStol& order, const Settings& s) {
    const int mode = s.RoundingMode;
    OrderViewTotals t;
    t.obsluz = order.Obsluz;
    t.lineCount = int(order.PLStol.size());
    if (t.lineCount == 0)
        return t;

    for (const auto& line : order.PLStol) {
        t.gross = RoundMoney(t.gross + line->Kol * line->Cena, mode);
        t.net = RoundMoney(t.net + LineNetSum(line->Kol, line->Cena, line->NotSkid, line->PostSkid, order.Skidka, mode),
                           mode);
        if (((line->Prim & NoteTakeAway) && s.NadbObslu_NV) || line->NotSkid)
            t.excluded = RoundMoney(t.excluded + RoundMoney(line->Cena * line->Kol, mode), mode);
    }

    if (order.Skidka > 0) {
        t.discountRow = true;
        t.discount = RoundMoney(t.gross - t.net, mode);
    }

    double obsluz = s.NadbObsluz ? order.Obsluz : 0.0;
    t.total = t.net;
    if (s.NadbObsluz || obsluz >= 0.01) {
        t.serviceRow = true;
        const double amount = RoundMoney(ServiceChargeAmount(order, s, obsluz, ServiceChargeBase(t, s)), mode);
        t.service = amount;
        obsluz = amount;
        t.total = RoundMoney(amount + t.net, mode);
    }
    t.obsluz = obsluz;
    return t;
}
