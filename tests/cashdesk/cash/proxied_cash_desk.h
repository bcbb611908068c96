#pragma once
// A cash desk on the real server reached through a proxy that can hang (a
// server that stops answering), with the Russian lines, scripted dialogs
// and a recording fiscal register as the cashier meets them.
#include "../../core/db/db_fixture.h"

#include "cashdesk/devices/device_drivers.h"
#include "core/db/network_start.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"
#include "support/db_outage.h"
#include "support/hung_server_bound.h"
#include "support/refresh_pass.h"
#include "support/tcp_proxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <iostream>
#include <memory>
#include <string>

class ProxiedCashDesk : public dbtest::DbTest {
public:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        const QStringList table = BuiltInLangTable(0);
        SetUiLineProvider([table](int n) { return n >= 0 && n < table.size() ? table[n] : QString(); });
        proxy = std::make_unique<testsupport::TcpProxy>(dbtest::Env("KAVIO_FB_PORT").toInt());
        TheSettings().ServerPort = proxy->port();
        ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
        dialogs = std::make_unique<ScriptedDialogService>();
        Settings& s = TheSettings();
        s.WorkMode = 1;
        s.IspolZvuk = false;
        s.COb = s.COb2 = false;
        s.IspFisReg = true;
        s.VibFisReg = 0;
        s.IspSposOpl = false;
        s.IspStopList = false;
        s.VestiLog = false;
        TheDbGlobals().CompId = 1;
    }
    void TearDown() override {
        if (proxy) // none when the test was skipped
            proxy->hang(false);
        testsupport::SetProgramDbBounds();
        ReleaseDeviceDriversAtClose();
        SetUiLineProvider({});
        dialogs.reset();
        DbTest::TearDown();
        proxy.reset();
    }

    static void Idle(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // A tap at the hung server: its wait opened after `opened` ms (below 0:
    // never) and the tap came back after `tap` ms, both inside the bound of a
    // call to a server that gives no answer.
    void expectTheWaitWithinTheBound(const std::string& what, qint64 opened, qint64 tap) {
        std::cout << "[ figure ] " << what << ": the wait opened after " << opened << " ms; the tap came back after "
                  << tap << " ms\n";
        EXPECT_FALSE(dialogs->waits.isEmpty());
        EXPECT_GE(opened, 0);
        EXPECT_LT(opened, testsupport::HungServerBoundMs());
        EXPECT_LT(tap, testsupport::HungServerBoundMs());
    }

    // The server answers again; the calls given up meanwhile have passed
    // their bound, and a refresh has met the server.
    void serverAnswersAgain() {
        proxy->hang(false);
        Idle(int(testsupport::HungServerBoundMs()) + 1500);
        testsupport::RunRefreshPass();
    }

    std::unique_ptr<testsupport::TcpProxy> proxy;
    std::unique_ptr<ScriptedDialogService> dialogs;
};
