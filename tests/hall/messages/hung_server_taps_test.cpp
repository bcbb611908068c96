// A hall whose database server stops answering while the waiter works: the
// taps that need no answer from it (adding a dish, sending the order, another
// table) come back at once, the refresh never holds a tap, and once the
// server answers again the order is stored. The payment, which needs the
// server's answer, shows a wait the cashier can cancel. The server is stopped with
// SIGSTOP when KAVIO_TEST_SIGSTOP is 1 (it stops every test using it, so only
// in a run of its own); otherwise its link hangs, which the program sees the
// same way: connections stay open and nothing comes back.
#include "../hung_server_fixture.h"

#include "support/wait_until.h"
#include "core/db/db_connection.h"
#include "core/db/db_thread.h"
#include "core/db/order_db.h"
#include "cashdesk/payment/bill_payment.h"
#include "core/db/payment_db.h"
#include "core/storage/pending_paid_writes.h"
#include "hall/messages/hall_messages.h"
#include "hall/messages/message_outbox.h"
#include "hall/messages/text_message_dialog.h"
#include "kitchen/kitchen_panel.h"
#include "kitchen/kitchen_screen.h"
#include "platform/report/report_print.h"
#include "shell/lang/program_texts.h"
#include "support/tcp_proxy.h"
#include "support/hung_server_bound.h"
#include "support/ui_wait_watch.h"

#include <QCoreApplication>
#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <functional>
#include <iostream>
#include <optional>

#include <sys/types.h>

namespace {

using testsupport::HungServerBoundMs;
using testsupport::UiWaitWatch;

class HungServerTaps : public HungServerHallTest {
protected:
    void ConfigureHall() override {
        HungServerHallTest::ConfigureHall();
        TheSettings().PrinterOb = QStringLiteral("Checks");
        SetPrintSink(&printed);
    }
    void TearDown() override {
        SetPrintSink(nullptr);
        HungServerHallTest::TearDown();
    }

    // The payment dialog's handler that pays `amount` in cash.
    static std::function<int(QDialog&)> PayInCash(int amount) {
        return [amount](QDialog& d) {
            if (auto* cash = d.findChild<QLineEdit*>(QStringLiteral("Edit_Nal")))
                cash->setText(QString::number(amount));
            if (auto* pay = d.findChild<QPushButton*>(QStringLiteral("Button_Opl")))
                pay->click();
            return d.result();
        };
    }

    // The kitchen screen's panel of the order at `table`, as the cook sees it
    // (built here as the local kitchen builds it; the kitchen pass is not the
    // subject).
    static KitchenPanel* kitchenPanelOf(int table) {
        Settings& s = TheSettings();
        s.DbMode = 0;
        BuildKitchenOrders();
        LayoutKitchenPanels(true);
        s.DbMode = 2;
        const AListKuhn* kitchenOrder = FindKitchenOrder(table, 0, s.CurZavedId);
        return kitchenOrder ? PanelOfOrder(*kitchenOrder) : nullptr;
    }

    RecordingPrintSink printed; // the bills
};

TEST_F(HungServerTaps, TapsThatNeedNoAnswerNeverWaitAndTheOrderIsStoredLater) {
    const qint32 key = storedOrderAt(2);
    ASSERT_GT(key, 0);

    stopServer();
    shortPeriod(700);
    UiWaitWatch watch;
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
    hallPeriod();
    std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung") << ": adding a dish "
              << add << " ms, sending " << send << " ms, another table and back " << other
              << " ms, longest wait for a database call on the UI thread " << watch.longestMs() << " ms\n";
    EXPECT_LT(add, HungServerBoundMs());
    EXPECT_LT(send, HungServerBoundMs());
    EXPECT_LT(other, HungServerBoundMs());
    EXPECT_LT(watch.longestMs(), HungServerBoundMs());
    EXPECT_GT(TheSyncGlobals().FailedPasses, 0) << "the lost server is told";
    ASSERT_EQ(order(2, 0).PLStol.size(), 2u);
    EXPECT_DOUBLE_EQ(order(2, 0).PLStol[1]->Kol, 3);
    EXPECT_FALSE(order(2, 0).ZapBD);

    // The server answers again: the next refresh stores the dishes.
    answer();
    shortPeriod(300);
    KAVIO_ASSERT_SOON(order(2, 0).ZapBD && !SyncPassPending(), 30000);
    hallPeriod();
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 2);
    EXPECT_EQ(One("select KOLR from STOLB where ID_STOL=" + SqlInt(key) + " and POZ=1", "KOLR").toDouble(), 3);
}

// The server answered the probe and hangs in the middle of the pass, while
// it reads what other workstations changed: the taps meanwhile come back at
// once, the pass ends in the lost server told, and once the server answers
// again the order is stored.
TEST_F(HungServerTaps, APassWhoseServerHangsAfterTheProbeHoldsNoTap) {
    const qint32 key = storedOrderAt(2);
    ASSERT_GT(key, 0);
    StoreOtherOrder(1, 4, 0, {{100, 1}, {101, 2}});
    const qint64 failedBefore = TheSyncGlobals().FailedPasses;

    UiWaitWatch watch;
    stopServerAfterNextProbe();
    SyncTick();
    KAVIO_ASSERT_SOON(stopped, 5000);
    qint64 add = 0, other = 0;
    for (int round = 0; round < 3; ++round) {
        add = std::max(add, Tap([&] { addDish(1); }));
        other = std::max(other, Tap([&] {
                             pickTable(5);
                             pickTable(2);
                         }));
        Idle(300);
    }
    KAVIO_ASSERT_SOON(!SyncPassPending(), 15000);
    std::cout << "[ figure ] server hung after the probe: adding a dish " << add << " ms, another table and back "
              << other << " ms, longest wait for a database call on the UI thread " << watch.longestMs() << " ms\n";
    EXPECT_LT(add, HungServerBoundMs());
    EXPECT_LT(other, HungServerBoundMs());
    EXPECT_LT(watch.longestMs(), HungServerBoundMs());
    EXPECT_GT(TheSyncGlobals().FailedPasses, failedBefore) << "the lost server is told";
    ASSERT_EQ(order(2, 0).PLStol.size(), 2u);
    EXPECT_FALSE(order(2, 0).ZapBD);

    // The server answers again: the next passes store the dishes and bring
    // the other workstation's order.
    answer();
    shortPeriod(300);
    KAVIO_ASSERT_SOON(order(2, 0).ZapBD && !order(4, 0).PLStol.empty() && !SyncPassPending(), 30000);
    hallPeriod();
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 2);
    EXPECT_EQ(order(4, 0).PLStol.size(), 2u);
}

// "Оплачено" at a server that gives no answer: the claim of the order is
// waited for in a small wait that opens at once and can be cancelled, while
// the window's timers go on. Cancelled, the payment stops with the order
// open; the claim the server takes once it answers again is given back. Then
// the order is paid as usual.
TEST_F(HungServerTaps, ThePaymentWaitsForItsClaimInAWaitTheCashierCancels) {
    TheSettings().IspSposOpl = true;
    TheSettings().COb = TheSettings().COb2 = false;
    const qint32 key = storedOrderAt(3);
    ASSERT_GT(key, 0);

    stopServer();
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(20);
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start();
    QElapsedTimer clock;
    qint64 opened = -1;
    int ticksWaiting = 0;
    QString text, cancelText;
    dialogs->waitHandlers = {[&](QDialog& wait) {
        opened = clock.elapsed();
        if (auto* label = wait.findChild<QLabel*>(QStringLiteral("DbWaitText")))
            text = label->text();
        const int before = ticks;
        Idle(600);
        ticksWaiting = ticks - before;
        auto* cancel = wait.findChild<QPushButton*>(QStringLiteral("DbWaitCancel"));
        if (!cancel)
            return int(QDialog::Accepted);
        cancelText = cancel->text();
        cancel->click();
        return wait.result();
    }};
    dialogs->messages.clear();
    clock.start();
    const qint64 tap = Tap([&] { click("ButtonLabel_Oplat"); });
    ticker.stop();
    std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung")
              << ": the payment's wait opened after " << opened << " ms; the tap came back after " << tap
              << " ms; timer ticks while waiting " << ticksWaiting << "\n";
    EXPECT_EQ(dialogs->waits.join(QLatin1Char(',')).toStdString(), "DbWait");
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, HungServerBoundMs());
    EXPECT_GE(ticksWaiting, 3) << "the UI thread runs its timers while the cashier waits (held, it ticks once)";
    EXPECT_EQ(text, ProgramText(ProgramTextId::DbAnswerAwaited));
    EXPECT_EQ(cancelText, QStringLiteral("Отмена"));
    EXPECT_LT(tap, HungServerBoundMs());
    EXPECT_TRUE(dialogs->dialogs.isEmpty()) << "the payment dialog never opened";
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_TRUE(TheModel().ListKas.empty());
    ASSERT_EQ(order(3, 0).PLStol.size(), 1u);

    // The server answers again: the claim it takes then is given back.
    answer();
    KAVIO_ASSERT_SOON(!DbCallWaiting(), 5000);
    KAVIO_ASSERT_SOON(One("select OPL_COMP from STOL where ID=" + SqlInt(key), "OPL_COMP").isEmpty() &&
                          !HasUnreleasedClaim(key, 1),
                      30000);
    Idle(1500);
    EXPECT_EQ(One("select OPL_COMP from STOL where ID=" + SqlInt(key), "OPL_COMP"), "");
    EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is null and ID=" + SqlInt(key)), 1);

    // Paid as usual through the payment dialog.
    TheModel().CurStol = 3;
    TheModel().CurZak = 0;
    dialogs->dialogHandlers = {PayInCash(150)};
    dialogs->messages.clear();
    click("ButtonLabel_Oplat");
    for (const MessageRequest& m : dialogs->messages)
        ADD_FAILURE() << "told: " << m.text.toStdString();
    ASSERT_EQ(TheModel().ListKas.size(), 1u) << dialogs->dialogs.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(TheModel().ListKas[0]->ID, key);
    EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is not null and ID=" + SqlInt(key)), 1);
}

// The messages a waiter or a cook sends, each from its own menu item, at a
// server that gives no answer: every tap comes back at once, the sender is
// told the message is not sent yet, and once the server answers again each
// message is stored exactly once.
TEST_F(HungServerTaps, MessagesGoOutWithoutWaitingAndAreStoredOnceTheServerAnswers) {
    Settings& s = TheSettings();
    s.SoobKyh = s.SoobBuhg = s.SoobZal = true;
    s.OcheredKuh = false;
    SetMessageRetryMs(300);
    storedOrderAt(4);
    ShowHallMessageItems(*form);
    KitchenPanel* panel = kitchenPanelOf(4);
    ASSERT_NE(panel, nullptr);
    auto kitchenItem = [&](const char* name) {
        auto* menu = panel->findChild<QMenu*>(QStringLiteral("PopupMenuKuh"));
        return menu ? menu->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
    };
    auto hallItem = [&](const char* name) { return form->findChild<QAction*>(QString::fromLatin1(name)); };
    auto typed = [&](const QString& text) {
        dialogs->dialogHandlers.push_back([text](QDialog& d) {
            auto& dialog = dynamic_cast<TAForm30&>(d);
            dialog.Memo_Soob->setPlainText(text);
            dialog.Button_OK->click();
            return d.result();
        });
    };
    struct Case {
        const char* item;
        bool kitchen;
        const char* text; // typed in the message dialog; null: a message without text
        qint32 address;
    };
    const Case cases[] = {
        {"Menu366", true, nullptr, 40},
        {"OtprSoobKyh", false, "Нет хлеба", 9999},
        {"Menu367", true, nullptr, 7777},
        {"OtprSoobBuhg", false, "Счёт за газ", 9555},
    };

    stopServer();
    UiWaitWatch watch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        QAction* item = c.kitchen ? kitchenItem(c.item) : hallItem(c.item);
        ASSERT_NE(item, nullptr);
        if (c.text)
            typed(QString::fromUtf8(c.text));
        const qint64 took = Tap([&] { item->trigger(); });
        std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung") << ": " << c.item
                  << " came back after " << took << " ms\n";
        EXPECT_LT(took, HungServerBoundMs());
    }
    EXPECT_EQ(dialogs->dialogs, (QStringList{"TAForm30", "TAForm30"}));
    EXPECT_EQ(MessagesOnTheirWay(), 4);
    // The first try runs out of its bound: the sender is told.
    bool told = false;
    QElapsedTimer clock;
    clock.start();
    while (!told && clock.elapsed() < 12000) {
        Idle(50);
        auto* notice = form->findChild<QLabel*>(QStringLiteral("PassingNotice"));
        told = notice && notice->isVisible() && notice->text() == ProgramText(ProgramTextId::MessageNotSentYet);
    }
    std::cout << "[ figure ] longest wait for a database call on the UI thread " << watch.longestMs() << " ms\n";
    EXPECT_TRUE(told) << "the sender is told the message is not sent yet";
    EXPECT_LT(watch.longestMs(), HungServerBoundMs());
    EXPECT_EQ(MessagesOnTheirWay(), 4);

    // The server answers again: every message is stored, once.
    answer();
    KAVIO_ASSERT_SOON(MessagesOnTheirWay() == 0, 30000);
    Idle(1500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(Count("select count(*) from SOOB where NAPRV=" + SqlInt(c.address)), 1);
        if (c.text) {
            EXPECT_EQ(One("select TEXT from SOOB where NAPRV=" + SqlInt(c.address), "TEXT"), QString::fromUtf8(c.text));
        }
    }
    EXPECT_EQ(Count("select count(*) from SOOB"), 4);
}

// "Оплачено" with a server that stops answering after it granted the claim,
// as the paid state goes out: the cashier sees the wait and stops waiting;
// the check is recorded and the order emptied at once, the paid state waits
// for the server, and once it answers the order is paid there exactly once.
TEST_F(HungServerTaps, APaidStateTheCashierDoesNotWaitForIsWrittenOnceTheServerAnswers) {
    TheSettings().IspSposOpl = true;
    TheSettings().COb = TheSettings().COb2 = false;
    const qint32 key = storedOrderAt(3);
    ASSERT_GT(key, 0);
    // The claim's own wait, should a busy machine open one, is not this
    // test's: only the waits after the stop count.
    qsizetype waitsBeforeTheStop = -1;
    SetPaymentStepHook([this, &waitsBeforeTheStop](PaymentStep step) {
        if (step == PaymentStep::TicketsPrinted) {
            waitsBeforeTheStop = dialogs->waits.size();
            stopServer();
        }
    });
    QElapsedTimer clock;
    qint64 opened = -1;
    dialogs->dialogHandlers = {PayInCash(150)};
    dialogs->waitHandlers = {CancelWaitOnceStopped(300, clock, opened)};
    dialogs->messages.clear();
    clock.start();
    const qint64 tap = Tap([&] { click("ButtonLabel_Oplat"); });
    SetPaymentStepHook({});
    std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung")
              << " after the claim: the paid state's wait opened after " << opened << " ms; the tap came back after "
              << tap << " ms\n";
    ASSERT_GE(waitsBeforeTheStop, 0) << "the tickets were printed";
    EXPECT_EQ(dialogs->waits.mid(waitsBeforeTheStop).join(QLatin1Char(',')).toStdString(), "DbWait");
    EXPECT_GE(opened, 0);
    EXPECT_LT(tap, HungServerBoundMs());
    ASSERT_EQ(dialogs->messages.size(), 1);
    EXPECT_TRUE(dialogs->messages[0].text.contains(ProgramText(ProgramTextId::PaymentKeptForLater)))
        << dialogs->messages[0].text.toStdString();
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_EQ(TheModel().ListKas[0]->ID, key);
    EXPECT_TRUE(order(3, 0).PLStol.empty());

    // The server answers again: the refresh writes the paid state, once.
    answer();
    shortPeriod(300);
    KAVIO_ASSERT_SOON(!QFile::exists(PendingPaidWritesPath()) && !SyncPassPending(), 30000);
    hallPeriod();
    EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is not null and ID=" + SqlInt(key)), 1);
    EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 1);
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 0);
    EXPECT_EQ(One("select NAL from STOL where ID=" + SqlInt(key), "NAL").toDouble(), 150);
}

// The bill of an order the server has not stored yet, at a server that gives
// no answer: its key is waited for in a wait the waiter cancels, and then
// there is no bill and the order is as it was. Once the server answers, the
// bill goes out as usual.
TEST_F(HungServerTaps, TheBillOfAnOrderNotStoredYetWaitsForItsKeyInAWaitTheWaiterCancels) {
    TheSettings().COb = true;
    form->show();
    stopServer();
    pickTable(3);
    addDish(0);
    ASSERT_EQ(order(3, 0).IDZAK, 0);
    const TDateTime changed = order(3, 0).DAT_IZM;
    const qint32 number = order(3, 0).NChek;
    qint64 opened = -1;
    QElapsedTimer clock;
    dialogs->waitHandlers = {CancelWaitAfter(300, clock, opened)};
    dialogs->messages.clear();
    clock.start();
    const qint64 tap = Tap([&] { click("ButtonLabel_Chek"); });
    std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung")
              << ": the bill's wait opened after " << opened << " ms; the tap came back after " << tap << " ms\n";
    EXPECT_EQ(dialogs->waits.join(QLatin1Char(',')).toStdString(), "DbWait");
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, HungServerBoundMs());
    EXPECT_LT(tap, HungServerBoundMs());
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_FALSE(order(3, 0).BPChek) << "no bill";
    EXPECT_TRUE(printed.jobs.empty());
    EXPECT_EQ(order(3, 0).NChek, number);
    EXPECT_EQ(order(3, 0).DAT_IZM, changed);

    // The server answers again: the bill goes out and is stamped there.
    answer();
    KAVIO_ASSERT_SOON(!DbCallWaiting() && !SyncPassPending(), 15000);
    dialogs->waitHandlers.clear();
    click("ButtonLabel_Chek");
    for (const MessageRequest& m : dialogs->messages)
        ADD_FAILURE() << "told: " << m.text.toStdString();
    EXPECT_TRUE(order(3, 0).BPChek);
    EXPECT_EQ(printed.jobs.size(), 1u);
    const qint32 key = order(3, 0).IDZAK;
    ASSERT_GT(key, 0);
    KAVIO_ASSERT_SOON(!One("select DAT_CHEK from STOL where ID=" + SqlInt(key), "DAT_CHEK").isEmpty(), 10000);
}

// The payment of an order with a discount card at a server that stops
// answering right after it granted the claim: the card holder was read again
// with the claim, so the payment dialog opens at once; the cashier closes it,
// and the claim is given back without anyone waiting, once the server
// answers.
TEST_F(HungServerTaps, APaymentStoppedAfterItsClaimNeverWaitsForTheServer) {
    Settings& s = TheSettings();
    s.IspSposOpl = true;
    s.COb = s.COb2 = false;
    s.IspDK = true;
    Sql("insert into KLSKID (ID, ID_ZAVED, DATS, FIO, KOD, SUMMA) values (7, 1, 45000, 'Анна', '4242', 500)");
    auto holder = std::make_unique<AListKlSkid>();
    holder->ID = 7;
    holder->Kod = QStringLiteral("4242");
    holder->FIO = QStringLiteral("Анна");
    holder->Summa = 100;
    TheModel().ListKlSkid.push_back(std::move(holder));
    const qint32 key = storedOrderAt(3);
    ASSERT_GT(key, 0);
    order(3, 0).Kod = QStringLiteral("4242");

    QElapsedTimer sinceClaim;
    std::optional<UiWaitWatch> watch;
    qsizetype waitsBefore = -1; // the claim's own wait may open while the server answers
    SetPaymentStepHook([&](PaymentStep step) {
        if (step == PaymentStep::Started) {
            stopServer();
            sinceClaim.start();
            watch.emplace();
            waitsBefore = dialogs->waits.size();
        }
    });
    qint64 opened = -1;
    dialogs->dialogHandlers = {[&](QDialog& d) {
        opened = sinceClaim.elapsed();
        d.reject();
        return d.result();
    }};
    dialogs->messages.clear();
    click("ButtonLabel_Oplat");
    const qint64 after = sinceClaim.elapsed();
    SetPaymentStepHook({});
    Idle(300);
    std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung")
              << " after the claim: the payment dialog opened " << opened << " ms after it, the tap came back " << after
              << " ms after it; longest wait for a database call on the UI thread since "
              << (watch ? watch->longestMs() : -1) << " ms\n";
    EXPECT_EQ(dialogs->dialogs.join(QLatin1Char(',')).toStdString(), "AForm14");
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, HungServerBoundMs());
    EXPECT_LT(after, HungServerBoundMs());
    ASSERT_TRUE(watch.has_value());
    EXPECT_LT(watch->longestMs(), HungServerBoundMs());
    EXPECT_EQ(dialogs->waits.size(), waitsBefore) << "no wait after the claim";
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_TRUE(TheModel().ListKas.empty());
    ASSERT_EQ(order(3, 0).PLStol.size(), 1u);
    EXPECT_EQ(TheModel().ListKlSkid[0]->Summa, 500) << "the holder as the server holds it";

    // The server answers again: the claim is given back.
    answer();
    KAVIO_ASSERT_SOON(One("select OPL_COMP from STOL where ID=" + SqlInt(key), "OPL_COMP").isEmpty() &&
                          !HasUnreleasedClaim(key, 1),
                      30000);
    EXPECT_EQ(Count("select count(*) from STOL where DAT_OPL is null and ID=" + SqlInt(key)), 1);
}

// A server the program reaches by a host name ("localhost", not the loopback
// text: to the program a server elsewhere, whose clock every stamp takes).
// This process keeps a clock three hours east of the server's, so that the
// two clocks are told apart.
class HungRemoteServerTaps : public HungServerTaps {
protected:
    void ConfigureHall() override {
        oldTz = qgetenv("TZ");
        qputenv("TZ", "UTC-3");
        tzset();
        TheSettings().ServerHost = QStringLiteral("localhost");
        HungServerTaps::ConfigureHall();
    }
    void TearDown() override {
        HungServerTaps::TearDown();
        if (oldTz.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", oldTz);
        tzset();
    }
    static constexpr double kHour = 1.0 / 24;
    QByteArray oldTz;
};

// Taps that stamp the time at a server that gives no answer: none asks the
// server for its clock (known since it last answered), each comes back at
// once, and the stamps stored once the server answers again are the
// server's time.
TEST_F(HungRemoteServerTaps, TapsStampTheServersTimeWithoutAskingTheServer) {
    Settings& s = TheSettings();
    s.ZakrZakSoob = false;
    s.COb = true;
    s.VestiLog = true;
    const qint32 key = storedOrderAt(2);
    ASSERT_GT(key, 0);
    KitchenPanel* panel = kitchenPanelOf(2);
    ASSERT_NE(panel, nullptr);
    auto* close = panel->findChild<QToolButton*>(panel->objectName() + QStringLiteral("_Close"));
    ASSERT_NE(close, nullptr);

    stopServer();
    UiWaitWatch watch;
    const TDateTime local = NowDateTime();
    struct Case {
        const char* what;
        std::function<void()> tap;
    };
    const Case cases[] = {
        {"adding a dish", [&] { addDish(1); }},
        {"closing the kitchen panel", [&] { close->click(); }},
        {"the bill", [&] { click("ButtonLabel_Chek"); }},
    };
    for (const Case& c : cases) {
        const qint64 took = Tap(c.tap);
        std::cout << "[ figure ] server on \"localhost\", " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung")
                  << ": " << c.what << " came back after " << took << " ms\n";
        EXPECT_LT(took, HungServerBoundMs()) << c.what;
    }
    Idle(300);
    std::cout << "[ figure ] longest wait for a database call on the UI thread " << watch.longestMs() << " ms\n";
    EXPECT_LT(watch.longestMs(), HungServerBoundMs());
    EXPECT_EQ(FindKitchenOrder(2, 0, TheSettings().CurZavedId), nullptr) << "the panel's order is closed";
    ASSERT_EQ(order(2, 0).PLStol.size(), 2u);
    EXPECT_NEAR(order(2, 0).PLStol[1]->DAT_IZM, local - 3 * kHour, kHour / 60) << "the server's time";
    EXPECT_TRUE(order(2, 0).BPChek) << "the bill is out";
    EXPECT_EQ(printed.jobs.size(), 1u);
    EXPECT_TRUE(dialogs->waits.isEmpty());
    for (const MessageRequest& m : dialogs->messages)
        ADD_FAILURE() << "told: " << m.text.toStdString();

    // The server answers again: the refresh stores the line with its stamp.
    answer();
    shortPeriod(300);
    KAVIO_ASSERT_SOON(order(2, 0).ZapBD && !SyncPassPending(), 30000);
    hallPeriod();
    EXPECT_NEAR(One("select DAT_IZM from STOLB where POZ=1 and ID_STOL=" + SqlInt(key), "DAT_IZM").toDouble(),
                local - 3 * kHour, kHour / 60);
    KAVIO_ASSERT_SOON(!One("select DAT_CHEK from STOL where ID=" + SqlInt(key), "DAT_CHEK").isEmpty(), 10000);
    EXPECT_NEAR(One("select DAT_CHEK from STOL where ID=" + SqlInt(key), "DAT_CHEK").toDouble(), local - 3 * kHour,
                kHour / 60)
        << "the bill's stamp";
    const QString journal = " from LOG where NTAB=" + SqlInt(qint32(LogTable::STOL)) +
                            " and DEYSTV=" + SqlInt(qint32(LogEvent::CheckPrinted)) + " and IDIZM=" + SqlInt(key);
    KAVIO_ASSERT_SOON(Count("select count(*)" + journal) == 1, 10000);
    EXPECT_NEAR(One("select VREM" + journal, "VREM").toDouble(), local - 3 * kHour, kHour / 60);
}

} // namespace
