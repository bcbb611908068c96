#pragma once
// A hall workstation whose database server can be made to stop answering:
// its link goes through a proxy that hangs, or, with KAVIO_TEST_SIGSTOP=1
// (in a run of its own), the private server itself is stopped by SIGSTOP.
// The server answers again at the end of each test.
#include "network_hall_fixture.h"

#include "core/db/db_connection.h"
#include "core/sync/sync_tick.h"
#include "support/tcp_proxy.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>

#include <csignal>
#include <functional>
#include <memory>

#include <sys/types.h>

// Runs the window's events for `ms`.
inline void Idle(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// How long a tap took to come back, in milliseconds.
template <class F>
qint64 Tap(F&& f) {
    QElapsedTimer t;
    t.start();
    f();
    return t.elapsed();
}

class HungServerHallTest : public NetworkHallTest {
protected:
    void ConfigureHall() override {
        proxy = std::make_unique<testsupport::TcpProxy>(dbtest::Env("KAVIO_FB_PORT").toInt());
        TheSettings().ServerPort = proxy->port();
        ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
        SetDbReconnectPauseMs(500);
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
    // The server stops answering right after it answered the next pass's
    // probe, that is as the pass itself starts: the pass asks whether the
    // window is busy between the two, and the first time it asks, the server
    // stops.
    void stopServerAfterNextProbe() {
        stopAfterProbe = true;
        SetSyncBusyHook([this] {
            if (std::exchange(stopAfterProbe, false))
                stopServer();
            return false;
        });
    }

    // A wait handler that notes when the wait opened (on `clock`), lets it
    // run for `ms` and then cancels it.
    static std::function<int(QDialog&)> CancelWaitAfter(int ms, const QElapsedTimer& clock, qint64& opened) {
        return [ms, &clock, &opened](QDialog& wait) {
            opened = clock.elapsed();
            Idle(ms);
            auto* cancel = wait.findChild<QPushButton*>(QStringLiteral("DbWaitCancel"));
            if (!cancel)
                return int(QDialog::Accepted);
            cancel->click();
            return wait.result();
        };
    }
    // CancelWaitAfter for the first wait that opens once the server stopped
    // answering. A wait opened before (an answer slow on a busy machine) runs
    // to its end, as the program's wait does when nobody cancels it.
    std::function<int(QDialog&)> CancelWaitOnceStopped(int ms, const QElapsedTimer& clock, qint64& opened) {
        return [this, ms, &clock, &opened](QDialog& wait) {
            if (stopped)
                return CancelWaitAfter(ms, clock, opened)(wait);
            dialogs->waitHandlers.push_front(CancelWaitOnceStopped(ms, clock, opened));
            QEventLoop loop;
            QObject::connect(&wait, &QDialog::finished, &loop, &QEventLoop::quit);
            loop.exec();
            return wait.result();
        };
    }

    // The window shown, one dish added at `table` and stored: the key of its row.
    qint32 storedOrderAt(int table) {
        form->show();
        pickTable(table);
        addDish(0);
        [&] { KAVIO_ASSERT_SOON(order(table, 0).ZapBD && !SyncPassPending(), 15000); }();
        return order(table, 0).IDZAK;
    }

    std::unique_ptr<testsupport::TcpProxy> proxy;
    bool stopped = false;
    bool stopAfterProbe = false;
};
