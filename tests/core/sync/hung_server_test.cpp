// A database server that hangs instead of refusing, between the workstation
// and the test server: the UI thread keeps answering, a write that a tap
// waits for ends within its bound with the change kept, and the next refresh
// once the server answers again stores it.
#include "workstations.h"

#include "core/db/db_thread.h"
#include "../../support/hung_server_bound.h"
#include "support/refresh_pass.h"
#include "../../support/tcp_proxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <iostream>

using namespace synctest;

namespace {

// A timer on the UI thread: the longest time between two of its shots.
class Pulse {
public:
    Pulse() {
        clock_.start();
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { longest_ = std::max(longest_, clock_.restart()); });
        timer_.start();
    }
    qint64 longestGapMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Lets the UI thread's events run for `ms`.
void Idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

class HungServer : public Workstations {
protected:
    void SetUpDatabase() override {
        Workstations::SetUpDatabase();
        proxy = std::make_unique<testsupport::TcpProxy>(dbtest::Env("KAVIO_FB_PORT").toInt());
        TheSettings().ServerPort = base.ServerPort = proxy->port();
        ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
        SetDbCallBoundMs(DbChannel::Main, 1500);
        SetDbCallBoundMs(DbChannel::Refresh, 1000);
        SetDbOpenBoundMs(1500);
        SetDbReconnectPauseMs(500);
    }
    void TearDown() override {
        SetDbCallBoundMs(DbChannel::Main, 5000);
        SetDbCallBoundMs(DbChannel::Refresh, 3000);
        SetDbOpenBoundMs(20000);
        SetDbReconnectPauseMs(15000);
        Workstations::TearDown();
        proxy.reset();
    }
    std::unique_ptr<testsupport::TcpProxy> proxy;
};

TEST_F(HungServer, TheWindowAnswersThroughoutAndTheChangeIsStoredOnceTheServerAnswers) {
    Workstation& a = station(1);
    const qint32 key = on(a, [] {
        take(5, 0, {{100, 1}});
        testsupport::RunRefreshPass();
        return at(5, 0).IDZAK;
    });
    ASSERT_GT(key, 0);

    Pulse pulse;
    proxy->hang(true);
    on(a, [] {
        addLine(at(5, 0), 101, 1);
        touch(at(5, 0));
        // The write a tap waits for: within its bound (a reopening tried
        // after the lost link included: two calls given up, each after its
        // bound and the grace of its cut connection; a third try would pass
        // a third bound), reported, the change kept.
        QElapsedTimer t;
        t.start();
        const OrderSaveResult saved = SaveOrderToDb(5, 0, true);
        EXPECT_LT(t.elapsed(), 3 * 1500 + 2 * 600);
        EXPECT_EQ(saved.status, SaveStatus::Failed);
        EXPECT_TRUE(saved.reason.contains(QStringLiteral("Нет связи с сервером базы данных.")))
            << saved.reason.toStdString();
        EXPECT_FALSE(at(5, 0).ZapBD);
        ASSERT_EQ(at(5, 0).PLStol.size(), 2u);
        // The refresh goes on meanwhile and fails within its own bound.
        for (int i = 0; i < 2; ++i) {
            SyncTick();
            Idle(100);
        }
        // Its failure is this workstation's: the pass ends before another
        // state comes in.
        EXPECT_TRUE(testsupport::WaitUntil([] { return !SyncPassPending(); }, testsupport::kRefreshPassMs));
    });
    EXPECT_LT(pulse.longestGapMs(), testsupport::HungServerBoundMs());
    std::cout << "[ figure ] longest UI-thread stall while the server hangs: " << pulse.longestGapMs()
              << " ms (longest wait without events " << LongestBlockedWaitMs() << " ms)\n";
    EXPECT_FALSE(a.view.errors.isEmpty());

    proxy->hang(false);
    Idle(700);
    on(a, [] {
        testsupport::RunRefreshPass();
        EXPECT_TRUE(at(5, 0).ZapBD);
    });
    PrepareServerAccess();
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 2);
    EXPECT_EQ(a.view.restored, 1);
    EXPECT_LT(pulse.longestGapMs(), testsupport::HungServerBoundMs());
}

} // namespace
