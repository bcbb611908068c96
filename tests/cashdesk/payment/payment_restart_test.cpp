// "Оплачено" after the database server restarted, on a server of the test's
// own: the payment opens its link again and the order is paid, without a
// restart of the program.
#include "../../core/db/db_fixture.h"
#include "support/refresh_pass.h"

#include "cashdesk/payment/bill_payment.h"
#include "core/db/network_start.h"
#include "core/db/order_db.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/sync/sync_tick.h"
#include "hall/messages/message_display.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "support/private_server.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <functional>

using namespace dbtest;

namespace {

// Runs every case against a database server that the fixture itself starts and stops, so a test
// can restart that server at chosen moments.
class PaymentAfterRestart : public ::testing::Test {
protected:
    // The program is pointed at the folder and connected to the private server before the database
    // layer is installed and the settings are written. The BLUDO row with ID 100 matches the ID of
    // the line that storedOrder adds.
    void SetUp() override {
        KAVIO_REQUIRE_DB_SERVER();
        ASSERT_TRUE(dir.isValid());
        ResetAll();
        SetExeDir(dir.path());
        ASSERT_TRUE(server.start());
        ASSERT_TRUE(server.connectProgram()) << LastDatabaseError().toStdString();
        InstallDatabaseLayer();
        Settings& s = TheSettings();
        s.LangIndex = 0;
        ApplyLanguage();
        s.WorkMode = 1;
        s.AvtoDobav = true;
        s.ObnovDanBO = true;
        s.IspolZvuk = false;
        s.COb = s.COb2 = false;
        TheDbGlobals().CompId = 1;
        DbExec(QStringLiteral("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')"));
        dialogs = std::make_unique<ScriptedDialogService>();
    }
    // The sync view and the dialogs are dropped and the program state is reset before the server
    // is stopped, so the server stops only after the program has let go of it.
    void TearDown() override {
        SetSyncView(nullptr);
        dialogs.reset();
        ResetAll();
        server.stop();
    }

    // A stored order of two soups on `table`, made the current one.
    qint32 storedOrder(qint32 table) {
        Model& m = TheModel();
        m.CurStol = table;
        m.CurZak = 0;
        LocateCurrentOrder();
        AListStol& o = *m.CurZakaz;
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 100;
        line->Naim = line->Naim_nBl = QStringLiteral("Борщ");
        line->Kol = 2;
        line->Cena = 150;
        o.PLStol.push_back(std::move(line));
        o.DAT_SOZD = o.DAT_IZM = ServerNow();
        EXPECT_EQ(SaveOrderToDb(table, 0, false).status, SaveStatus::Saved);
        // The hall's refresh has its own link to the server as well.
        testsupport::RunRefreshPass();
        return o.IDZAK;
    }

    QTemporaryDir dir;
    testsupport::PrivateServer server;
    std::unique_ptr<ScriptedDialogService> dialogs;
};

TEST_F(PaymentAfterRestart, APaymentAfterTheServerCameBackIsPaid) {
    TAForm1 window;
    window.show();
    InstallNetworkRefresh();
    auto* pay = window.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"));
    ASSERT_NE(pay, nullptr);
    // An ASSERT inside a lambda returns only from that lambda, so a failed restart is recorded as
    // a failure while the case itself goes on.
    auto restart = [this] { ASSERT_TRUE(server.restart()); };
    struct Case {
        const char* what;
        std::function<void()> before; // between the order and the click
        bool dialog;                  // the payment dialog is open at the restart
    };
    const std::vector<Case> cases = {
        {"the refresh found the server back first",
         [&] {
             restart();
             // The refresh's statements open the link again themselves:
             // the staff see no outage, or, when one was seen, its end.
             testsupport::RunRefreshPass();
             testsupport::RunRefreshPass();
             if (auto* panel = window.statusBar()->findChild<QLabel*>(QStringLiteral("StatusPanelDb"))) {
                 EXPECT_EQ(panel->text(), ProgramTextIn(QStringLiteral("ru"), ProgramTextId::DbLinkBack));
             }
         },
         false},
        {"the payment is the first step after the restart", restart, false},
        {"the server restarted twice",
         [&] {
             restart();
             restart();
         },
         false},
        {"the server restarted while the payment window was open", {}, true},
    };
    // Each case takes a new table, because table is raised before it is used: the four cases get
    // tables 4, 5, 6 and 7, and no table is paid twice.
    qint32 table = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->messages.clear();
        const qint32 key = storedOrder(++table);
        ASSERT_GT(key, 0);
        // Only the last case opens the payment dialog. Its handler restarts the server while the
        // dialog is open, then enters 300 in cash, which covers the two soups at 150, and presses
        // pay.
        TheSettings().IspSposOpl = c.dialog;
        if (c.dialog)
            dialogs->dialogHandlers = {[&](QDialog& d) {
                restart();
                d.findChild<QLineEdit*>(QStringLiteral("Edit_Nal"))->setText(QStringLiteral("300"));
                d.findChild<QPushButton*>(QStringLiteral("Button_Opl"))->click();
                return d.result();
            }};
        if (c.before)
            c.before();
        // The size of ListKas is taken before the click, so exactly one new cash record is
        // expected whatever the earlier cases left.
        const size_t paid = TheModel().ListKas.size();
        pay->click();
        QStringList texts;
        for (const MessageRequest& m : dialogs->messages)
            texts << m.text;
        // Any message at all fails the case, a database error included, and the texts are joined
        // into the failure output.
        EXPECT_TRUE(texts.isEmpty()) << texts.join('|').toStdString();
        EXPECT_EQ(TheModel().ListKas.size(), paid + 1);
        EXPECT_TRUE(TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol.empty());
        // The server itself must show the order paid once, by computer 1, which is the CompId set
        // in SetUp, with exactly one STOLBARH row for the order.
        EXPECT_EQ(
            server.count("select count(*) from STOL where DAT_OPL is not null and OPL_COMP=1 and ID=" + SqlInt(key)),
            1);
        EXPECT_EQ(server.count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 1);
    }
}

} // namespace
