// The hall's refresh over time, as the program runs it on the test server:
// the hall entered with its mode button, the main window's own timer (with a
// short period), the probe first and what a pass read applied in slices, and
// nobody tapping. Whatever a pass met, the passes keep coming after it; and
// the state file's timed save waits only for a pass on its way.
#include "../hung_server_fixture.h"

#include "core/refresh/refresh_timer.h"
#include "core/storage/background_save.h"
#include "core/storage/statefile.h"

#include <QAction>
#include <QDialog>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// The period the hall's timer is given here: short, so that many periods
// pass in a few seconds. It is the main window's TimerAnalizDB all the same.
constexpr int kPeriodMs = 250;
// The passes that must follow what a pass met.
constexpr int kPassesAfter = 4;
// Ends a wait only when the passes stopped: at the short period they come
// several times a second; a hung server is given up on within seconds.
constexpr int kStoppedMs = 30000;
// The fixed time in which the passes are counted for the figures.
constexpr int kCountMs = 3000;

class SteadyRefresh : public HungServerHallTest {
protected:
    void ConfigureHall() override {
        HungServerHallTest::ConfigureHall();
        TheSettings().IspBronStol = true;
        TheSettings().IspParolBron = false;
    }
    // The waiter enters the hall with its mode button and picks table 1; the
    // timer then gets the short period.
    void enterHall() {
        form->show();
        if (auto* hall = w<QAction>(QStringLiteral("ToolBarEx1Item1")))
            hall->trigger();
        pickTable(0);
        SetRefreshInterval(kPeriodMs);
        RestartRefreshTimer();
        // Once the entry's pass ended, the timer runs.
        KAVIO_ASSERT_SOON(!SyncPassPending() && RefreshTimerRunning(), kStoppedMs);
    }
    // Passes that went through.
    static qint64 Good() { return TheSyncGlobals().Passes - TheSyncGlobals().FailedPasses; }
    // The passes keep coming: kPassesAfter more that went through.
    void passesKeepComing(const char* after) {
        const qint64 from = Good();
        EXPECT_TRUE(testsupport::WaitUntil([&] { return Good() >= from + kPassesAfter; }, kStoppedMs))
            << "after " << after << " the refresh stopped: " << Good() - from << " passes in " << kStoppedMs << " ms";
    }
    // The figure: passes that went through in kCountMs.
    static qint64 PassesInCountTime() {
        const qint64 from = Good();
        Idle(kCountMs);
        return Good() - from;
    }
    void trigger(const char* action) {
        if (auto* a = w<QAction>(QString::fromLatin1(action)))
            a->trigger();
    }
};

TEST_F(SteadyRefresh, PassesKeepComingWhateverAPassMet) {
    enterHall();
    qint32 shownKey = 0;
    // Where the counts stood as the case began.
    qint64 goodFrom = 0, failedFrom = 0;
    struct Case {
        const char* what;
        std::function<void()> meet;       // what the next passes meet
        std::function<bool()> met;        // a pass has met it
        std::function<void()> afterwards; // undone again, when it is to be
    };
    const Case cases[] = {
        {"a quiet pass", [] {}, [&] { return Good() > goodFrom; }, [] {}},
        {"a pass that took another table's order",
         [&] {
             shownKey = StoreOtherOrder(1, 5, 0, {{100, 1}});
         },
         [&] { return order(5, 0).IDZAK == shownKey && order(5, 0).PLStol.size() == 1; }, [] {}},
        {"a pass that filled the table shown",
         [&] {
             shownKey = StoreOtherOrder(1, 0, 0, {{100, 1}});
         },
         [&] { return order(0, 0).IDZAK == shownKey && TheModel().ListZakazView.size() > 1; }, [] {}},
        {"a pass that added a dish to the order shown",
         [&] {
             const TDateTime now = ServerNow();
             DbExec("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA, DAT_IZM) values (" + SqlInt(shownKey) +
                    ", 1, 101, 2, 40, " + SqlReal(now) + ")");
             DbExec("update STOL set DAT_IZM=" + SqlReal(now) + " where ID=" + SqlInt(shownKey));
         },
         [&] { return order(0, 0).PLStol.size() == 2; }, [] {}},
        {"a pass that failed (the server refused the link)", [&] { proxy->drop(true); },
         [&] { return TheSyncGlobals().FailedPasses > failedFrom; }, [&] { proxy->drop(false); }},
        {"a pass that met a hung server", [&] { stopServer(); },
         [&] { return TheSyncGlobals().FailedPasses > failedFrom; }, [&] { answer(); }},
        {"a dialog the waiter closed",
         [&] {
             dialogs->dialogHandlers.push_back([](QDialog& d) {
                 Idle(4 * kPeriodMs);
                 d.reject();
                 return d.result();
             });
             trigger("Bron_Stol");
         },
         [&] { return dialogs->dialogHandlers.empty(); }, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        goodFrom = Good();
        failedFrom = TheSyncGlobals().FailedPasses;
        c.meet();
        EXPECT_TRUE(testsupport::WaitUntil(c.met, kStoppedMs)) << "no pass met it";
        c.afterwards();
        passesKeepComing(c.what);
        EXPECT_TRUE(RefreshTimerRunning() || SyncPassPending()) << "the timer runs by its rule";
        std::printf("[ figure ] %s: %lld passes in %d ms at a period of %d ms\n", c.what,
                    static_cast<long long>(PassesInCountTime()), kCountMs, kPeriodMs);
    }
    EXPECT_EQ(order(0, 0).PLStol.size(), 2u);
}

// The 30-second save of the state file, in network mode: it does not look
// at the refresh timer (off for every order action, and after the state file
// was read), only at a pass on its way.
TEST_F(SteadyRefresh, TheTimedStateSaveWaitsOnlyForAPassOnItsWay) {
    enterHall();
    const QString file = StateFilePath();
    const auto tick = [&] {
        TheModel().StolChanged = true;
        QFile::remove(file);
        form->Timer3->setInterval(1);
        form->Timer3->start();
        Idle(50);
        form->Timer3->stop();
        StateFileSaver().Wait();
        return QFileInfo::exists(file);
    };
    StopRefreshTimer(); // as reading the state file leaves it
    EXPECT_TRUE(tick()) << "saved while the refresh timer is off";
    RestartRefreshTimer();

    // A pass held up by a server that stopped answering after its probe.
    stopServerAfterNextProbe();
    ASSERT_TRUE(testsupport::WaitUntil([&] { return stopped && RefreshPassOn(); }, kStoppedMs));
    EXPECT_FALSE(tick()) << "not saved while a pass is on its way";
    EXPECT_TRUE(TheModel().StolChanged) << "the next tick saves it";
    answer();
    ASSERT_TRUE(testsupport::WaitUntil([] { return !RefreshPassOn(); }, kStoppedMs));
    EXPECT_TRUE(tick()) << "saved once the pass ended";
}

} // namespace
