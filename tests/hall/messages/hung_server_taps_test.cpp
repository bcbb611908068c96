// A hall whose database server stops answering while the waiter works: the
// taps that need no answer from it (adding a dish, sending the order, another
// table) come back at once, the refresh never holds a tap, and once the
// server answers again the order is stored. The server is stopped with
// SIGSTOP when KAVIO_TEST_SIGSTOP is 1 (it stops every test using it, so only
// in a run of its own); otherwise its link hangs, which the program sees the
// same way: connections stay open and nothing comes back.
#include "../network_hall_fixture.h"

#include "core/db/db_connection.h"
#include "core/db/db_thread.h"
#include "support/tcp_proxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <iostream>

#include <sys/types.h>

namespace {

// The longest stretch in which the UI thread was inside a wait for a
// database call (user input held back), sampled every 5 ms.
class WaitWatch {
public:
    WaitWatch() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { sample(); });
        timer_.start();
    }
    qint64 longestMs() const { return longest_; }

private:
    void sample() {
        const bool waiting = DbCallWaiting();
        if (waiting && !inWait_) {
            inWait_ = true;
            clock_.start();
        } else if (!waiting) {
            inWait_ = false;
        }
        if (inWait_)
            longest_ = std::max(longest_, clock_.elapsed() + 5);
    }
    QTimer timer_;
    QElapsedTimer clock_;
    bool inWait_ = false;
    qint64 longest_ = 0;
};

void Idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class HungServerTaps : public NetworkHallTest {
protected:
    void ConfigureHall() override {
        proxy = std::make_unique<testsupport::TcpProxy>(dbtest::Env("KAVIO_FB_PORT").toInt());
        TheSettings().ServerPort = proxy->port();
        ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
        SetDbReconnectPauseMs(500);
        // As the program runs its refresh.
        SetSyncProbeFirst(true);
    }
    void TearDown() override {
        answer();
        SetDbReconnectPauseMs(15000);
        NetworkHallTest::TearDown();
        proxy.reset();
    }
    static bool WithSigstop() {
        return qEnvironmentVariable("KAVIO_TEST_SIGSTOP") == QLatin1String("1") &&
               qEnvironmentVariableIntValue("KAVIO_FB_PID") > 0;
    }
    void stopServer() {
        if (WithSigstop())
            ::kill(pid_t(qEnvironmentVariableIntValue("KAVIO_FB_PID")), SIGSTOP);
        else
            proxy->hang(true);
        stopped = true;
    }
    void answer() {
        if (!stopped)
            return;
        if (WithSigstop())
            ::kill(pid_t(qEnvironmentVariableIntValue("KAVIO_FB_PID")), SIGCONT);
        proxy->hang(false);
        stopped = false;
    }
    // How long a tap took to come back, in milliseconds.
    template <class F>
    static qint64 Tap(F&& f) {
        QElapsedTimer t;
        t.start();
        f();
        return t.elapsed();
    }

    // The server stops answering right after it answered a pass's probe:
    // the pass itself then meets a server that hangs. The pass asks whether
    // the window is busy between the two; the first time it asks, the server
    // stops.
    void stopServerAfterNextProbe() {
        stopAfterProbe = true;
        SetSyncBusyHook([this] {
            if (stopAfterProbe) {
                stopAfterProbe = false;
                stopServer();
            }
            return false;
        });
    }

    std::unique_ptr<testsupport::TcpProxy> proxy;
    bool stopped = false;
    bool stopAfterProbe = false;
};

TEST_F(HungServerTaps, TapsThatNeedNoAnswerNeverWaitAndTheOrderIsStoredLater) {
    form->show();
    pickTable(2);
    addDish(0);
    QTRY_VERIFY_WITH_TIMEOUT(order(2, 0).ZapBD && !SyncPassPending(), 15000);
    const qint32 key = order(2, 0).IDZAK;
    ASSERT_GT(key, 0);

    stopServer();
    QTimer* refresh = form->TimerAnalizDB;
    refresh->start(700);
    WaitWatch watch;
    qint64 add = 0, send = 0, other = 0;
    for (int round = 0; round < 3; ++round) {
        add = std::max(add, Tap([&] { addDish(1); }));
        send = std::max(send, Tap([&] { click("ButtonLabel_DobZak"); }));
        other = std::max(other, Tap([&] {
                             pickTable(5);
                             pickTable(2);
                         }));
        Idle(2500);
    }
    Idle(4000);
    refresh->stop();
    std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung") << ": adding a dish "
              << add << " ms, sending " << send << " ms, another table and back " << other
              << " ms, longest wait for a database call on the UI thread " << watch.longestMs() << " ms\n";
    EXPECT_LT(add, 200);
    EXPECT_LT(send, 200);
    EXPECT_LT(other, 200);
    EXPECT_LT(watch.longestMs(), 200);
    EXPECT_GT(TheSyncGlobals().FailedPasses, 0) << "the lost server is told";
    ASSERT_EQ(order(2, 0).PLStol.size(), 2u);
    EXPECT_DOUBLE_EQ(order(2, 0).PLStol[1]->Kol, 3);
    EXPECT_FALSE(order(2, 0).ZapBD);

    // The server answers again: the next refresh stores the dishes.
    answer();
    refresh->start(300);
    QTRY_VERIFY_WITH_TIMEOUT(order(2, 0).ZapBD && !SyncPassPending(), 30000);
    refresh->stop();
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 2);
    EXPECT_EQ(One("select KOLR from STOLB where ID_STOL=" + SqlInt(key) + " and POZ=1", "KOLR").toDouble(), 3);
}

// The server answered the probe and hangs in the middle of the pass, while
// it reads what other workstations changed: the taps meanwhile come back at
// once, the pass ends in the lost server told, and once the server answers
// again the order is stored.
TEST_F(HungServerTaps, APassWhoseServerHangsAfterTheProbeHoldsNoTap) {
    form->show();
    pickTable(2);
    addDish(0);
    QTRY_VERIFY_WITH_TIMEOUT(order(2, 0).ZapBD && !SyncPassPending(), 15000);
    const qint32 key = order(2, 0).IDZAK;
    ASSERT_GT(key, 0);
    StoreOtherOrder(1, 4, 0, {{100, 1}, {101, 2}});
    const qint64 failedBefore = TheSyncGlobals().FailedPasses;

    WaitWatch watch;
    stopServerAfterNextProbe();
    SyncTick();
    QTRY_VERIFY_WITH_TIMEOUT(stopped, 5000);
    qint64 add = 0, other = 0;
    for (int round = 0; round < 3; ++round) {
        add = std::max(add, Tap([&] { addDish(1); }));
        other = std::max(other, Tap([&] {
                             pickTable(5);
                             pickTable(2);
                         }));
        Idle(300);
    }
    QTRY_VERIFY_WITH_TIMEOUT(!SyncPassPending(), 15000);
    std::cout << "[ figure ] server hung after the probe: adding a dish " << add << " ms, another table and back "
              << other << " ms, longest wait for a database call on the UI thread " << watch.longestMs() << " ms\n";
    EXPECT_LT(add, 200);
    EXPECT_LT(other, 200);
    EXPECT_LT(watch.longestMs(), 200);
    EXPECT_GT(TheSyncGlobals().FailedPasses, failedBefore) << "the lost server is told";
    ASSERT_EQ(order(2, 0).PLStol.size(), 2u);
    EXPECT_FALSE(order(2, 0).ZapBD);

    // The server answers again: the next passes store the dishes and bring
    // the other workstation's order.
    answer();
    QTimer* refresh = form->TimerAnalizDB;
    refresh->start(300);
    QTRY_VERIFY_WITH_TIMEOUT(order(2, 0).ZapBD && !order(4, 0).PLStol.empty() && !SyncPassPending(), 30000);
    refresh->stop();
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 2);
    EXPECT_EQ(order(4, 0).PLStol.size(), 2u);
}

} // namespace
