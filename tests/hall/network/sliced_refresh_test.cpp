// A hall refresh that brings many orders, run as the program runs it: the
// reads are not waited for, and what they bring is applied in short slices
// with the window's events between them. A tap between two slices finds
// every order whole, the old one or the new one.
#include "../network_hall_fixture.h"

#include "support/wait_until.h"
#include "core/sync/sync_tick.h"

#include <QAbstractItemModel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <QTreeView>

#include <map>
#include <utility>
#include <vector>

namespace {

constexpr int kTables = 60;
constexpr int kPlaces = 5;

class SlicedRefresh : public NetworkHallTest {
protected:
    void ConfigureHall() override { TheSettings().KolStolik = kTables; }
    // One refresh pass, with `onTap` run as often as the window lets a tap
    // in while the pass is on; the pass ends well. The taps it took.
    int passWhileTapping(const std::function<void()>& onTap) {
        int taps = 0;
        QTimer tap;
        tap.setInterval(1);
        QObject::connect(&tap, &QTimer::timeout, [&] {
            if (!SyncPassPending())
                return;
            ++taps;
            onTap();
        });
        tap.start();
        SyncTick();
        [] { KAVIO_ASSERT_SOON(!SyncPassPending(), 30000); }();
        tap.stop();
        EXPECT_EQ(TheSyncGlobals().FailedPasses, 0);
        return taps;
    }
};

TEST_F(SlicedRefresh, ATapBetweenSlicesFindsEveryOrderWhole) {
    // Slices of 1 ms: however fast the machine, the orders take several.
    SetSyncApplySliceMs(1);
    form->show();
    for (int t = 0; t < kTables; ++t)
        for (int z = 0; z < kPlaces; ++z)
            StoreOtherOrder(1, t, z, {{100, 1}, {101, 2}, {100, 3}});
    const qint64 slicesBefore = TheSyncGlobals().ApplySlices;

    // Taps as often as the window lets them in while the pass is on.
    int halfOrders = 0;
    const int taps = passWhileTapping([&] {
        for (int t = 0; t < kTables; ++t)
            for (int z = 0; z < kPlaces; ++z) {
                const AListStol& o = order(t, z);
                const bool old = o.PLStol.empty() && o.IDZAK == 0;
                const bool taken = o.PLStol.size() == 3 && o.IDZAK > 0 && o.ZapBD && o.PLStol[2]->Kol == 3;
                if (!old && !taken)
                    ++halfOrders;
            }
    });
    EXPECT_EQ(halfOrders, 0);
    EXPECT_GT(taps, 0) << "the window took taps while the pass was on";
    EXPECT_GE(TheSyncGlobals().ApplySlices - slicesBefore, 2) << "the orders came in more than one slice";
    // How long a slice takes is this machine's figure: BM_HallPassAsProgram
    // (bench/sync_bench.cpp) gives it as longest_slice_ms.
    for (int t = 0; t < kTables; ++t)
        for (int z = 0; z < kPlaces; ++z)
            ASSERT_EQ(order(t, z).PLStol.size(), 3u) << "table " << t + 1 << ", place " << z + 1;
}

// Whether the order view shows the current order's lines as the model holds
// them (the dish and quantity of each line, in their order).
bool OrderViewShowsModel(QTreeView* view) {
    const Model& m = TheModel();
    const AListStol& o = *m.ListStolK[size_t(m.CurStol)]->PLStol[size_t(m.CurZak)];
    if (o.PLStol.empty())
        return m.ListZakazView.size() <= 1;
    if (size_t(view->model()->rowCount()) != m.ListZakazView.size() || m.ListZakazView.size() < o.PLStol.size())
        return false;
    for (size_t i = 0; i < o.PLStol.size(); ++i)
        if (m.ListZakazView[i]->ID != o.PLStol[i]->ID || m.ListZakazView[i]->Kol != o.PLStol[i]->Kol)
            return false;
    return true;
}

// Every order of the table shown changed elsewhere, among many others: the
// order view is built again once for the slices that changed it, not once for
// each of its orders; whenever the window handles an event it shows the
// current order as the model holds it.
TEST_F(SlicedRefresh, TheShownTableIsShownOnceForItsOrdersAndNeverOlderThanTheModel) {
    form->show();
    auto* view = w<QTreeView>(QStringLiteral("ListView3"));
    ASSERT_NE(view, nullptr);
    int rebuilds = 0;
    std::map<qint64, int> rebuildsInSlice; // by the number of the slice under way
    QObject::connect(view->model(), &QAbstractItemModel::modelReset, [&] {
        ++rebuilds;
        ++rebuildsInSlice[TheSyncGlobals().ApplySlices];
    });
    // What one showing of the table costs the view, as a tap on its button
    // shows it.
    pickTable(0);
    const int perShow = rebuilds;
    ASSERT_GT(perShow, 0);
    ASSERT_TRUE(view->isEnabled());

    std::vector<std::pair<int, double>> big;
    for (int i = 0; i < 20; ++i)
        big.push_back({100 + i % 2, i + 1});
    for (int z = 0; z < 10; ++z)
        StoreOtherOrder(1, 0, z, big);
    for (int t = 1; t < kTables / 2; ++t)
        for (int z = 0; z < kPlaces; ++z)
            StoreOtherOrder(1, t, z, {{100, 1}, {101, 2}, {100, 3}});
    const qint64 slicesBefore = TheSyncGlobals().ApplySlices;
    rebuilds = 0;
    rebuildsInSlice.clear();

    int stale = 0;
    const int taps = passWhileTapping([&] {
        if (!OrderViewShowsModel(view))
            ++stale;
    });
    EXPECT_GT(taps, 0);
    EXPECT_EQ(stale, 0) << "a tap found the order view older than the model";
    EXPECT_GE(TheSyncGlobals().ApplySlices - slicesBefore, 2);
    // The ten orders of the table come in as many slices as this machine's
    // speed makes of them: the view is shown once for each of those slices,
    // not once for each order.
    EXPECT_GT(rebuilds, 0);
    for (const auto& [slice, n] : rebuildsInSlice)
        EXPECT_LE(n, perShow) << n / perShow << " showings in slice " << slice - slicesBefore + 1 << " of "
                              << TheSyncGlobals().ApplySlices - slicesBefore;
    EXPECT_EQ(order(0, 9).PLStol.size(), 20u);
    EXPECT_TRUE(OrderViewShowsModel(view));
}

} // namespace
