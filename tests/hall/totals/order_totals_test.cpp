/*
 * Checks the order-view totals against a table of orders and settings. Each case builds a fresh
 * order with MakeOrder, applies its changes to a default Settings, runs ComputeOrderViewTotals and
 * compares every field of the result. The cases cover the order and line discounts, lines left
 * out, the kinds of service charge, the take-away option and rounding. Separate tests cover the
 * empty order, ServiceChargeBase read from finished totals, and LineNetSum for one line.
 */
#include "hall/orderview/order_totals.h"

#include "core/model/records.h"
#include "core/settings/settings.h"

#include <gtest/gtest.h>
#include <functional>
#include <initializer_list>

namespace {

// One order line as the cases write it; fields not given keep their defaults, so {2, 10} is two at
// 10 under the order's discount.
struct Line {
    double kol;
    double cena;
    // True leaves the line out of the discount and, as the cases show, out of the percent service
    // charge.
    bool notSkid = false;
    // A percent that replaces the order's discount for this line; zero uses the order's.
    quint8 postSkid = 0;
    quint8 prim = 0;
};

// Builds an order with the given discount percent; each line is a fresh AListStolB owned by the
// order through PLStol.
AListStol MakeOrder(std::initializer_list<Line> lines, quint8 skidka = 0) {
    AListStol o;
    o.Skidka = skidka;
    for (const Line& l : lines) {
        auto line = std::make_unique<AListStolB>();
        line->Kol = l.kol;
        line->Cena = l.cena;
        line->NotSkid = l.notSkid;
        line->PostSkid = l.postSkid;
        line->Prim = l.prim;
        o.PLStol.push_back(std::move(line));
    }
    return o;
}

struct Expect {
    // gross is the sum before discount, net after it, excluded the part the discount or service
    // leaves out; obsluz is the charge stored on the order.
    double gross, net, excluded;
    bool discountRow;
    double discount;
    bool serviceRow;
    double service, total, obsluz;
};

struct Case {
    const char* name;
    std::function<AListStol()> order;
    std::function<void(Settings&)> settings;
    Expect expect;
};

constexpr quint8 TakeAway = 2;

// Turns on a percent service charge of v (NadbRub 1). onDishSum true takes the percent of the sum
// before discount, false of the sum after it.
void ServicePercent(Settings& s, double v, bool onDishSum) {
    s.NadbObsluz = true;
    s.NadbRub = 1;
    s.NadbObsluzVel = v;
    s.MetdRashObs = onDishSum;
}

} // namespace

TEST(OrderTotals, TableOfCases) {
    const Case cases[] = {
        {"no discount, no service",
         [] {
             return MakeOrder({{2, 10}, {1, 5.5}});
         },
         [](Settings&) {},
         {25.5, 25.5, 0, false, 0, false, 0, 25.5, 0}},
        {"discount skips a no-discount line",
         [] {
             return MakeOrder({{1, 100}, {1, 50, true}}, 10);
         },
         [](Settings&) {},
         {150, 140, 50, true, 10, false, 0, 140, 0}},
        {"a permanent discount replaces the order's",
         [] {
             // The 100 line takes its own 5% and the 50 line the order's 10%: 5 + 5 gives the
             // discount 10 and net 140.
             return MakeOrder({{1, 100, false, 5}, {1, 50}}, 10);
         },
         [](Settings&) {},
         {150, 140, 0, true, 10, false, 0, 140, 0}},
        {"percent of the dish sum leaves take-away out",
         [] {
             return MakeOrder({{1, 100}, {1, 30, false, 0, TakeAway}});
         },
         [](Settings& s) {
             ServicePercent(s, 10, true);
             // With this option the take-away 30 is left out: 10% of 100 gives 10, total 140. With
             // the option off, as in the next case, 10% of 130 gives 13.
             s.NadbObslu_NV = true;
         },
         {130, 130, 30, false, 0, true, 10, 140, 10}},
        {"take-away carries service while the option is off",
         [] {
             return MakeOrder({{1, 100}, {1, 30, false, 0, TakeAway}});
         },
         [](Settings& s) { ServicePercent(s, 10, true); },
         {130, 130, 0, false, 0, true, 13, 143, 13}},
        {"percent of the sum after discount",
         [] {
             // On the sum after discount, 200 less 10% is 180 and 10% of that is 18, total 198. On
             // the dish sum, as in the next case, service is 20, total 200.
             return MakeOrder({{2, 100}}, 10);
         },
         [](Settings& s) { ServicePercent(s, 10, false); },
         {200, 180, 0, true, 20, true, 18, 198, 18}},
        {"percent of the dish sum ignores the discount",
         [] {
             return MakeOrder({{2, 100}}, 10);
         },
         [](Settings& s) { ServicePercent(s, 10, true); },
         {200, 180, 0, true, 20, true, 20, 200, 20}},
        {"no-discount lines carry no service",
         [] {
             // Service comes only from the 100 that can be discounted: 10, total 210.
             return MakeOrder({{1, 100, true}, {1, 100}});
         },
         [](Settings& s) { ServicePercent(s, 10, true); },
         {200, 200, 100, false, 0, true, 10, 210, 10}},
        {"fixed amount",
         [] {
             return MakeOrder({{1, 100}});
         },
         [](Settings& s) {
             s.NadbObsluz = true;
             // Kind 0 is a fixed amount: 25 whatever the sum.
             s.NadbRub = 0;
             s.NadbObsluzVel = 25;
         },
         {100, 100, 0, false, 0, true, 25, 125, 25}},
        {"per guest, three guests, discounted lines",
         [] {
             auto o = MakeOrder({{1, 100}}, 10);
             o.Klient = 3;
             return o;
         },
         [](Settings& s) {
             s.NadbObsluz = true;
             // Kind 2 charges per guest: 10 × 3 guests is 30, added to the net 90 for a total of
             // 120.
             s.NadbRub = 2;
             s.NadbObsluzVel = 10;
         },
         {100, 90, 0, true, 10, true, 30, 120, 30}},
        {"per guest, one guest",
         [] {
             return MakeOrder({{1, 100}});
         },
         [](Settings& s) {
             s.NadbObsluz = true;
             s.NadbRub = 2;
             s.NadbObsluzVel = 10;
         },
         {100, 100, 0, false, 0, true, 10, 110, 10}},
        {"a hand-set charge is kept",
         [] {
             auto o = MakeOrder({{1, 100}});
             // The hand-set 7.5 stands in place of 10% of 100.
             o.IzmObsl = true;
             o.Obsluz = 7.5;
             return o;
         },
         [](Settings& s) { ServicePercent(s, 10, true); },
         {100, 100, 0, false, 0, true, 7.5, 107.5, 7.5}},
        {"service off clears a stored charge",
         [] {
             // With service left off, the stored 12 is dropped, not kept.
             auto o = MakeOrder({{1, 100}});
             o.IzmObsl = true;
             o.Obsluz = 12;
             return o;
         },
         [](Settings&) {},
         {100, 100, 0, false, 0, false, 0, 100, 0}},
        {"waiters only: a bartender's order pays none, also when hand-set",
         [] {
             auto o = MakeOrder({{1, 100}});
             // With both settings on, Otvets 1 pays 0 even with a hand-set 9, and the service row
             // still shows; Otvets 2 in the next case pays.
             o.Otvets = 1;
             o.IzmObsl = true;
             o.Obsluz = 9;
             return o;
         },
         [](Settings& s) {
             ServicePercent(s, 10, true);
             s.IspDanBO = true;
             s.IspObsluzOf = true;
         },
         {100, 100, 0, false, 0, true, 0, 100, 0}},
        {"waiters only: a waiter's order pays",
         [] {
             auto o = MakeOrder({{1, 100}});
             o.Otvets = 2;
             return o;
         },
         [](Settings& s) {
             ServicePercent(s, 10, true);
             s.IspDanBO = true;
             s.IspObsluzOf = true;
         },
         {100, 100, 0, false, 0, true, 10, 110, 10}},
        {"an unknown kind charges nothing",
         [] {
             return MakeOrder({{1, 100}});
         },
         [](Settings& s) {
             s.NadbObsluz = true;
             // Kind 7 matches none of the kinds: the row shows with 0.
             s.NadbRub = 7;
             s.NadbObsluzVel = 10;
         },
         {100, 100, 0, false, 0, true, 0, 100, 0}},
        {"rounded after every addition (to whole units)",
         [] {
             return MakeOrder({{1, 10.4}, {1, 10.4}});
         },
         [](Settings& s) { s.RoundingMode = 3; },
         {20, 20, 0, false, 0, false, 0, 20, 0}},
        {"the service amount is rounded",
         [] {
             return MakeOrder({{1, 33.33}});
         },
         [](Settings& s) { ServicePercent(s, 5, true); },
         {33.33, 33.33, 0, false, 0, true, 1.67, 35, 1.67}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Settings for each case keeps one case's changes from reaching the next.
        Settings s;
        c.settings(s);
        const AListStol order = c.order();
        const OrderViewTotals t = ComputeOrderViewTotals(order, s);
        EXPECT_EQ(t.lineCount, int(order.PLStol.size()));
        EXPECT_DOUBLE_EQ(t.gross, c.expect.gross);
        EXPECT_DOUBLE_EQ(t.net, c.expect.net);
        EXPECT_DOUBLE_EQ(t.excluded, c.expect.excluded);
        EXPECT_EQ(t.discountRow, c.expect.discountRow);
        EXPECT_DOUBLE_EQ(t.discount, c.expect.discount);
        EXPECT_EQ(t.serviceRow, c.expect.serviceRow);
        EXPECT_DOUBLE_EQ(t.service, c.expect.service);
        EXPECT_DOUBLE_EQ(t.total, c.expect.total);
        EXPECT_DOUBLE_EQ(t.obsluz, c.expect.obsluz);
    }
}

TEST(OrderTotals, EmptyOrderIsZeroAndKeepsItsCharge) {
    Settings s;
    ServicePercent(s, 10, true);
    AListStol order;
    // An order without lines totals 0 and shows no service row even with service on, yet its
    // stored charge 5 comes back in obsluz.
    order.Obsluz = 5;
    const OrderViewTotals t = ComputeOrderViewTotals(order, s);
    EXPECT_EQ(t.lineCount, 0);
    EXPECT_EQ(t.total, 0);
    EXPECT_FALSE(t.serviceRow);
    EXPECT_FALSE(t.discountRow);
    EXPECT_EQ(t.obsluz, 5);
}

TEST(OrderTotals, ServiceBaseFollowsTheChosenSum) {
    Settings s;
    const AListStol order = MakeOrder({{2, 100}, {1, 40, false, 0, TakeAway}}, 10);
    s.NadbObslu_NV = true;
    // Totals are computed once with service off, and ServiceChargeBase reads MetdRashObs at each
    // call. The lines sum to 240, or 216 after 10% off, and the take-away's full 40 comes off
    // both.
    const OrderViewTotals t = ComputeOrderViewTotals(order, s);
    s.MetdRashObs = true;
    EXPECT_DOUBLE_EQ(ServiceChargeBase(t, s), 240 - 40);
    s.MetdRashObs = false;
    EXPECT_DOUBLE_EQ(ServiceChargeBase(t, s), 216 - 40);
}

TEST(OrderTotals, LineNetSum) {
    // 3 × 10 = 30 less 10% is 27; the no-discount flag keeps 30; a line discount of 5% gives 28.5.
    EXPECT_DOUBLE_EQ(LineNetSum(3, 10, false, 0, 10, 1), 27);
    EXPECT_DOUBLE_EQ(LineNetSum(3, 10, true, 0, 10, 1), 30);
    EXPECT_DOUBLE_EQ(LineNetSum(3, 10, false, 5, 10, 1), 28.5);
}
