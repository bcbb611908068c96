// "Оплачено" at a server that stopped answering after the refresh met it:
// the payment's claim, with the opening of the link it may need, waits in the
// wait the cashier may cancel, never in a wait of the window. The server is
// stopped with SIGSTOP when KAVIO_TEST_SIGSTOP is 1 (in a run of its own);
// otherwise its link hangs.
#include "../hung_server_fixture.h"

#include "core/db/db_thread.h"
#include "support/hung_server_bound.h"

#include <iostream>

namespace {

using HungServerPayment = HungServerHallTest;

TEST_F(HungServerPayment, OplachenoAfterTheRefreshMetASilentServerWaitsInTheWaitTheCashierCancels) {
    Settings& s = TheSettings();
    s.IspSposOpl = false;
    s.COb = s.COb2 = false;
    const qint32 stored = storedOrderAt(2);
    ASSERT_GT(stored, 0);
    KAVIO_ASSERT_SOON(!SyncPassPending() && !DbCallWaiting(), 15000);
    // The refresh meets the silent server and gives it up.
    stopServer();
    SyncTick();
    KAVIO_ASSERT_SOON(!SyncPassPending(), 15000);
    qint64 opened = -1;
    QElapsedTimer clock;
    dialogs->waitHandlers = {CancelWaitAfter(300, clock, opened)};
    clock.start();
    const qint64 took = Tap([&] { click("ButtonLabel_Oplat"); });
    std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung")
              << ": \"Оплачено\" after the refresh met it: the wait opened after " << opened
              << " ms; the tap came back after " << took << " ms\n";
    EXPECT_EQ(dialogs->waits.join(QLatin1Char(',')).toStdString(), "DbWait");
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, testsupport::HungServerBoundMs());
    EXPECT_LT(took, testsupport::HungServerBoundMs());
    EXPECT_TRUE(TheModel().ListKas.empty());
    // Once the server answers the order is open as it was, its claim given back.
    answer();
    KAVIO_ASSERT_SOON(
        Count("select count(*) from STOL where DAT_OPL is null and OPL_COMP is null and ID=" + SqlInt(stored)) == 1,
        30000);
}

} // namespace
