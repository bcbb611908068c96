/*
 * Checks RunOrderAction and OrderActionGuard against a hall that has a running sync timer and one
 * saved order line. A successful action stops the timer while it runs, marks the order unsaved,
 * re-shows it, triggers one refresh and then restarts the timer. A refused action, an action that
 * changes nothing, an action that throws or a refresh that throws must still leave the timer
 * running and the idle flag restored. Nested guards keep the timer stopped until the outermost one
 * ends. In local mode the timer is not restarted.
 */
#include "hall/tables/hall_fixture.h"

#include "hall/orderview/order_guard.h"
#include "hall/tables/table_buttons.h"

#include <stdexcept>

// Four tables, network mode and a sync tick hook that counts refreshes, so each test can see
// whether the timer came back and how often the hall was refreshed.
class Guard : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        TheSettings().KolStolik = 4;
        CreateTableButtons();
        TheSettings().DbMode = 2; // network mode: the rule restarts the timer
        TheSettings().WorkMode = 1;
        // The hook stands in for the hall refresh; tests replace it with one that throws.
        SetSyncTickHook([this] { ++refreshes; });
        TheModel().CurStol = 1;
        addLine(1, 0, "Суп", 1, 100);
        // The line starts out saved, so a cleared ZapBD after an action shows that the order was
        // marked changed.
        order(1, 0).ZapBD = true;
        timer->start();
    }
    int refreshes = 0;
};

// The action edits the quantity from 1 to 2, and the shown view must carry that 2, proving the
// order is re-shown after the action.
TEST_F(Guard, PausesActsMarksShowsRefreshesAndRestarts) {
    bool timerDuring = true;
    const bool ran = RunOrderAction({}, [&](OrderActionGuard&) {
        timerDuring = timer->isActive();
        order(1, 0).PLStol.front()->Kol = 2;
        return true;
    });
    EXPECT_TRUE(ran);
    EXPECT_FALSE(timerDuring);
    EXPECT_FALSE(order(1, 0).ZapBD);
    EXPECT_GT(order(1, 0).DAT_IZM, 40000);
    EXPECT_EQ(TheModel().ListZakazView.front()->Kol, 2); // shown
    EXPECT_TRUE(TheModel().StolChanged);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(timer->isActive());
}

// A false return means nothing changed: the saved mark stays, no refresh runs, and the timer still
// resumes.
TEST_F(Guard, NothingChangedMeansNoMarkNoRefresh) {
    RunOrderAction({}, [](OrderActionGuard&) { return false; });
    EXPECT_TRUE(order(1, 0).ZapBD);
    EXPECT_EQ(refreshes, 0);
    EXPECT_TRUE(timer->isActive());
}

// Four gates run in turn: the global lock, the per-order lock hook, a delivery order (ID_Dost set)
// while refuseDelivery is left at its default, and finally the same delivery order with
// refuseDelivery off, which is the only run allowed to act.
TEST_F(Guard, RefusedWhileLockedButTheTimerComesBack) {
    TheDialogExchange().ZakazLocked = true;
    bool acted = false;
    EXPECT_FALSE(RunOrderAction({}, [&](OrderActionGuard&) { return acted = true; }));
    EXPECT_FALSE(acted);
    EXPECT_TRUE(timer->isActive());

    TheDialogExchange().ZakazLocked = false;
    // The hook locks only table 1 order 0, which is the order the fixture made current.
    SetOrderLockHook([](qint32 t, qint32 o) { return t == 1 && o == 0; });
    EXPECT_FALSE(RunOrderAction({}, [&](OrderActionGuard&) { return acted = true; }));
    SetOrderLockHook({});
    order(1, 0).ID_Dost = 3;
    EXPECT_FALSE(RunOrderAction({}, [&](OrderActionGuard&) { return acted = true; }));
    OrderActionOptions any;
    any.refuseDelivery = false;
    EXPECT_TRUE(RunOrderAction(any, [&](OrderActionGuard&) { return acted = true; }));
    EXPECT_TRUE(acted);
}

// With busy set, OrderActionIdle is false inside the action and must return to true when the
// exception unwinds through the guard; depth is back to 0 and no refresh runs.
TEST_F(Guard, AnExceptionStillRestoresTimerAndIdle) {
    OrderActionOptions busy;
    busy.busy = true;
    bool idleDuring = true;
    EXPECT_THROW(RunOrderAction(busy,
                                [&](OrderActionGuard&) -> bool {
                                    idleDuring = TheHallState().OrderActionIdle;
                                    throw std::runtime_error("printer gone");
                                }),
                 std::runtime_error);
    EXPECT_FALSE(idleDuring);
    EXPECT_TRUE(TheHallState().OrderActionIdle);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(OrderActionGuard::depth(), 0);
    EXPECT_EQ(refreshes, 0);
}

// Even when the refresh itself throws after a successful action, the timer must be running
// afterwards.
TEST_F(Guard, AFailedRefreshDoesNotLeaveTheHallWithoutItsTimer) {
    SetSyncTickHook([] { throw std::runtime_error("server gone"); });
    EXPECT_THROW(RunOrderAction({}, [](OrderActionGuard&) { return true; }), std::runtime_error);
    EXPECT_TRUE(timer->isActive());
}

// Depth counts live guards; only the outermost guard's destruction restarts the timer, so it is
// still stopped after the inner one ends.
TEST_F(Guard, InnerGuardsLeaveTheTimerToTheOuterOne) {
    {
        OrderActionGuard outer;
        {
            OrderActionGuard inner;
            EXPECT_EQ(OrderActionGuard::depth(), 2);
        }
        EXPECT_FALSE(timer->isActive());
    }
    EXPECT_TRUE(timer->isActive());
}

// DbMode 0 is not network mode, so the sync rule neither restarts the timer nor refreshes.
TEST_F(Guard, LocalModeLeavesTheTimerStopped) {
    TheSettings().DbMode = 0;
    RunOrderAction({}, [](OrderActionGuard&) { return true; });
    EXPECT_FALSE(timer->isActive());
    EXPECT_EQ(refreshes, 0);
}
