// A hall refresh that brings many orders, run as the program runs it: the
// reads are not waited for, and what they bring is applied in short slices
// with the window's events between them. A tap between two slices finds
// every order whole, the old one or the new one.
#include "../network_hall_fixture.h"

#include "support/wait_until.h"
#include "core/sync/sync_tick.h"

#include <QTest>
#include <QTimer>

namespace {

constexpr int kTables = 60;
constexpr int kPlaces = 5;

class SlicedRefresh : public NetworkHallTest {
protected:
    void ConfigureHall() override {
        TheSettings().KolStolik = kTables;
        SetSyncProbeFirst(true);
    }
};

TEST_F(SlicedRefresh, ATapBetweenSlicesFindsEveryOrderWhole) {
    form->show();
    for (int t = 0; t < kTables; ++t)
        for (int z = 0; z < kPlaces; ++z)
            StoreOtherOrder(1, t, z, {{100, 1}, {101, 2}, {100, 3}});
    const qint64 slicesBefore = TheSyncGlobals().ApplySlices;

    // Taps as often as the window lets them in while the pass is on.
    int taps = 0, halfOrders = 0;
    QTimer tap;
    tap.setInterval(1);
    QObject::connect(&tap, &QTimer::timeout, [&] {
        if (!SyncPassPending())
            return;
        ++taps;
        for (int t = 0; t < kTables; ++t)
            for (int z = 0; z < kPlaces; ++z) {
                const AListStol& o = order(t, z);
                const bool old = o.PLStol.empty() && o.IDZAK == 0;
                const bool taken = o.PLStol.size() == 3 && o.IDZAK > 0 && o.ZapBD && o.PLStol[2]->Kol == 3;
                if (!old && !taken)
                    ++halfOrders;
            }
    });
    tap.start();
    SyncTick();
    KAVIO_ASSERT_SOON(!SyncPassPending(), 30000);
    tap.stop();

    EXPECT_EQ(TheSyncGlobals().FailedPasses, 0);
    EXPECT_EQ(halfOrders, 0);
    EXPECT_GT(taps, 0) << "the window took taps while the pass was on";
    EXPECT_GE(TheSyncGlobals().ApplySlices - slicesBefore, 2) << "the orders came in more than one slice";
    // A slice ends with the first order after 16 ms.
    EXPECT_LT(TheSyncGlobals().LongestApplySliceMs, 50);
    for (int t = 0; t < kTables; ++t)
        for (int z = 0; z < kPlaces; ++z)
            ASSERT_EQ(order(t, z).PLStol.size(), 3u) << "table " << t + 1 << ", place " << z + 1;
}

} // namespace
