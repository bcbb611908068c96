#include "core/base/program_state.h"
#include "core/refresh/refresh_timer.h"

#include "core/settings/settings.h"
#include "support/fake_refresh_timer.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

class RefreshTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProgramState();
        timer = std::make_unique<FakeRefreshTimer>();
    }
    void TearDown() override {
        timer.reset();
        ResetProgramState();
    }

    // A network hall with its automatic refresh: the rule runs the timer.
    static void NetworkHall() {
        Settings& s = TheSettings();
        s.DbMode = 2;
        s.WorkMode = 1;
        s.AvtoDobav = true;
    }

    std::unique_ptr<FakeRefreshTimer> timer;
};

TEST_F(RefreshTimerTest, TheRuleDecidesWhetherThePauseEndRestartsTheTimer) {
    struct Case {
        const char* what;
        quint8 dbMode;
        quint8 workMode;
        bool avtoDobav, avtoObovK;
        int interval;
        bool runningBefore;
        bool runningAfter;
        bool owed = false; // an order sent waits for a server that gave no answer
    };
    const Case cases[] = {
        {"network hall", 2, 1, true, false, 10000, true, true},
        {"network hall, paused while stopped", 2, 1, true, false, 10000, false, true},
        {"network hall without AvtoDobav", 2, 1, false, true, 10000, true, false},
        {"network hall without AvtoDobav, a pass owed", 2, 1, false, false, 10000, false, true, true},
        {"network kitchen", 2, 2, false, true, 15000, true, true},
        {"network kitchen without AvtoObovK", 2, 2, true, false, 15000, true, false},
        {"network kitchen without AvtoObovK, a pass owed", 2, 2, true, false, 15000, true, false, true},
        {"network cash desk", 2, 3, true, true, 10000, true, false},
        {"network cash desk, a pass owed", 2, 3, false, false, 10000, true, false, true},
        {"network back office", 2, 0, true, true, 50000, true, false},
        {"local hall", 0, 1, true, true, 10000, true, false},
        {"local hall, a pass owed", 0, 1, false, false, 10000, true, false, true},
        {"interval 0 would fire without pause", 2, 1, true, false, 0, true, false},
        {"interval 0, a pass owed", 2, 1, false, false, 0, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings& s = TheSettings();
        s.DbMode = c.dbMode;
        s.WorkMode = c.workMode;
        s.AvtoDobav = c.avtoDobav;
        s.AvtoObovK = c.avtoObovK;
        timer->ms = c.interval;
        timer->active = c.runningBefore;
        SetRefreshPassOwed(c.owed);
        timer->active = c.runningBefore;
        {
            RefreshPause pause;
            EXPECT_FALSE(timer->active);
            EXPECT_TRUE(RefreshPaused());
        }
        EXPECT_EQ(timer->active, c.runningAfter);
        EXPECT_FALSE(RefreshPaused());
        // Restarting by hand gives the same answer.
        timer->active = !c.runningAfter;
        RestartRefreshTimer();
        EXPECT_EQ(timer->active, c.runningAfter);
    }
}

TEST_F(RefreshTimerTest, NestedPausesRestartOnlyAtTheOutermostEnd) {
    NetworkHall();
    timer->active = true;
    {
        RefreshPause outer;
        {
            RefreshPause inner;
            EXPECT_FALSE(timer->active);
        }
        EXPECT_FALSE(timer->active); // the inner end left it to the outer pause
        RestartRefreshTimer();
        EXPECT_FALSE(timer->active); // nothing starts it while a pause holds
        {
            RefreshPause inner;
            inner.resume();
            EXPECT_FALSE(timer->active);
        }
        EXPECT_TRUE(RefreshPaused());
    }
    EXPECT_TRUE(timer->active);
    EXPECT_FALSE(RefreshPaused());
}

TEST_F(RefreshTimerTest, ResumeEndsThePauseOnceAndEndStoppedLeavesTheTimerOff) {
    NetworkHall();
    {
        RefreshPause pause;
        pause.resume();
        EXPECT_TRUE(timer->active);
        timer->calls().clear();
    } // the destructor does nothing more
    EXPECT_TRUE(timer->calls().isEmpty());

    {
        RefreshPause pause;
        pause.endStopped();
        EXPECT_FALSE(timer->active);
        EXPECT_FALSE(RefreshPaused());
    }
    EXPECT_FALSE(timer->active);
}

TEST_F(RefreshTimerTest, AnExceptionLeavingThePauseRestartsTheTimer) {
    NetworkHall();
    timer->active = true;
    EXPECT_THROW(
        {
            RefreshPause pause;
            throw std::runtime_error("the step failed");
        },
        std::runtime_error);
    EXPECT_TRUE(timer->active);
    EXPECT_FALSE(RefreshPaused());
}

// A pass holds its pause from its start to its end, across the turns of the
// event loop in which order actions come and go.
TEST_F(RefreshTimerTest, ARefreshPassHoldsThePauseFromItsStartToItsEnd) {
    NetworkHall();
    timer->active = true;
    BeginRefreshPass();
    BeginRefreshPass(); // asked again by a later step of the same pass
    EXPECT_FALSE(timer->active);
    EXPECT_TRUE(RefreshPassOn());
    EXPECT_FALSE(RefreshTimerShouldRun());
    {
        RefreshPause action; // an order action while the pass is on
    }
    EXPECT_FALSE(timer->active) << "the action's end leaves the timer to the pass";
    RestartRefreshTimer();
    EXPECT_FALSE(timer->active);
    EndRefreshPass();
    EXPECT_TRUE(timer->active);
    EXPECT_FALSE(RefreshPassOn());
    EXPECT_FALSE(RefreshPaused());
    EndRefreshPass(); // ended once
    EXPECT_FALSE(RefreshPaused());

    // A pass that ends inside an order action: the action's end restarts.
    {
        RefreshPause action;
        BeginRefreshPass();
        EndRefreshPass();
        EXPECT_FALSE(timer->active);
    }
    EXPECT_TRUE(timer->active);

    // Outside the timer's screens the pass's end leaves it stopped.
    TheSettings().WorkMode = 3;
    BeginRefreshPass();
    EndRefreshPass();
    EXPECT_FALSE(timer->active);
}

TEST_F(RefreshTimerTest, IntervalsBelowZeroCountAsZeroAndARunningTimerKeepsRunning) {
    timer->active = true;
    SetRefreshInterval(-5000);
    EXPECT_EQ(RefreshInterval(), 0);
    SetRefreshInterval(12345);
    EXPECT_EQ(RefreshInterval(), 12345);
    EXPECT_TRUE(RefreshTimerRunning());
    StopRefreshTimer();
    EXPECT_FALSE(RefreshTimerRunning());
}

TEST_F(RefreshTimerTest, TheMainWindowsQTimerIsDrivenAndADeletedOneIsNone) {
    timer.reset(); // no stand-in: the registered QTimer is used
    NetworkHall();
    auto real = std::make_unique<QTimer>();
    real->setInterval(10000);
    SetRefreshTimer(real.get());
    EXPECT_EQ(RefreshTimer(), real.get());
    {
        RefreshPause pause;
        EXPECT_FALSE(real->isActive());
    }
    EXPECT_TRUE(real->isActive());
    EXPECT_TRUE(RefreshTimerRunning());
    real.reset();
    EXPECT_EQ(RefreshTimer(), nullptr);
    EXPECT_FALSE(RefreshTimerRunning());
    EXPECT_EQ(RefreshInterval(), 0);
    RefreshPause pause; // nothing to stop or start
}

} // namespace
