// A hall whose database server stops answering just as a refresh writes a
// changed order (or a paid state that waited for the server): the write
// goes on off the UI thread, so the waiter's taps meanwhile (another dish,
// another table) come back at once; once the server answers, the order is
// stored once and whole, and the dish added while it was written is kept
// and stored by the next refresh. The server
// is stopped with SIGSTOP when KAVIO_TEST_SIGSTOP is 1 (in a run of its
// own); otherwise its link hangs.
#include "../hung_server_fixture.h"

#include "core/db/db_thread.h"
#include "core/db/hall_reads.h"
#include "core/settings/money.h"
#include "core/storage/pending_paid_writes.h"
#include "shell/lang/program_texts.h"
#include "support/second_workstation.h"
#include "support/tcp_proxy.h"
#include "support/hung_server_bound.h"
#include "support/ui_wait_watch.h"
#include "support/wait_until.h"

#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <csignal>
#include <iostream>
#include <memory>
#include <tuple>
#include <utility>

#include <sys/types.h>

namespace {

class HungServerWrite : public HungServerHallTest {
protected:
    // The server stops answering right after the next pass's reads came and
    // were applied, as the pass goes on to its end (changed catalogues).
    void stopServerAfterNextReads() {
        const qint64 slices = TheSyncGlobals().ApplySlices;
        stopAfterReads = true;
        SetSyncBusyHook([this, slices] {
            if (stopAfterReads && TheSyncGlobals().ApplySlices > slices) {
                stopAfterReads = false;
                stopServer();
            }
            return false;
        });
    }

    // Orders written only as the waiter sends them, the refresh's calls
    // bounded at a second and its period short: one dish at `table`, not
    // sent, and no pass on.
    void unsentOrderAt(int table) {
        SetDbCallBoundMs(DbChannel::Refresh, 1000);
        boundShortened = true;
        TheSettings().AvtoDobav = false;
        form->show();
        shortPeriod(300);
        EXPECT_FALSE(RefreshTimerRunning()) << "no refresh in the hall without automatic writing";
        pickTable(table);
        addDish(0);
        KAVIO_ASSERT_SOON(!SyncPassPending(), 15000);
    }
    // The order sent at `table` is stored, once, and the timer stops by its
    // rule.
    void expectSentOrderStoredOnce(int table) {
        const QString open =
            QStringLiteral(" from STOL where NOM=%1 and DAT_OPL is null and UDAL_DT is null").arg(table);
        KAVIO_ASSERT_SOON(order(table, 0).ZapBD && !SyncPassPending(), 30000);
        EXPECT_EQ(Count("select count(*)" + open), 1);
        EXPECT_EQ(order(table, 0).IDZAK, One("select ID" + open, "ID").toInt());
        EXPECT_FALSE(RefreshTimerRunning()) << "nothing is owed any more";
        hallPeriod();
    }
    void TearDown() override {
        if (boundShortened)
            SetDbCallBoundMs(DbChannel::Refresh, 3000);
        HungServerHallTest::TearDown();
    }

    bool stopAfterReads = false;
    bool boundShortened = false;
};

TEST_F(HungServerWrite, TapsDuringAHungWriteComeBackAndTheDishAddedMeanwhileIsStoredNext) {
    struct Case {
        const char* name;
        int table;
        bool storedBefore; // the write rewrites a stored order, or inserts a new one
    };
    form->show();
    for (const Case& c : {Case{"stored order", 2, true}, Case{"new order", 4, false}}) {
        SCOPED_TRACE(c.name);
        pickTable(c.table);
        KAVIO_ASSERT_SOON(!SyncPassPending(), 15000);
        if (c.storedBefore) {
            addDish(0);
            SyncTick();
            KAVIO_ASSERT_SOON(order(c.table, 0).ZapBD && !SyncPassPending(), 15000);
            ASSERT_GT(order(c.table, 0).IDZAK, 0);
        }

        // The dish that makes the pass write the order; the server stops as
        // that pass begins.
        testsupport::UiWaitWatch watch;
        stopServerAfterNextProbe();
        const qint64 first = Tap([&] { addDish(c.storedBefore ? 1 : 0); });
        SyncTick();
        KAVIO_ASSERT_SOON(stopped, 5000);
        Idle(300);
        EXPECT_TRUE(SyncPassPending()) << "the pass waits for its write";
        const qint64 add = Tap([&] { addDish(1); });
        const qint64 other = Tap([&] {
            pickTable(7);
            pickTable(c.table);
        });
        Idle(300);
        const qint64 longest = watch.longestMs();
        std::cout << "[ figure ] " << c.name << ", server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung")
                  << " during its write: adding a dish " << std::max(first, add) << " ms, another table and back "
                  << other << " ms, longest wait for a database call on the UI thread " << longest << " ms\n";
        EXPECT_LT(first, testsupport::HungServerBoundMs());
        EXPECT_LT(add, testsupport::HungServerBoundMs());
        EXPECT_LT(other, testsupport::HungServerBoundMs());
        EXPECT_LT(longest, testsupport::HungServerBoundMs());
        ASSERT_EQ(order(c.table, 0).PLStol.size(), 2u);
        EXPECT_FALSE(order(c.table, 0).ZapBD);

        // The server answers: the write ends, and the next refresh stores
        // the dish added meanwhile.
        answer();
        shortPeriod(300);
        KAVIO_ASSERT_SOON(order(c.table, 0).ZapBD && !SyncPassPending(), 30000);
        hallPeriod();
        const QString open = " from STOL where NOM=" + SqlInt(c.table) + " and DAT_OPL is null and UDAL_DT is null";
        ASSERT_EQ(Count("select count(*)" + open), 1) << "stored once";
        const qint32 key = One("select ID" + open, "ID").toInt();
        EXPECT_EQ(order(c.table, 0).IDZAK, key);
        ASSERT_EQ(order(c.table, 0).PLStol.size(), 2u);
        const double tea = c.storedBefore ? 2 : 1;
        EXPECT_DOUBLE_EQ(order(c.table, 0).PLStol[1]->Kol, tea);
        EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 2);
        EXPECT_EQ(One("select KOLR from STOLB where ID_STOL=" + SqlInt(key) + " and POZ=1", "KOLR").toDouble(), tea);
    }
}

// A paid state the server did not take waits in its file for the next
// refresh. The server stops as that pass begins: the paid state is written
// off the UI thread, so the waiter's taps meanwhile come back at once; it
// stays filed, once, while its write waits and after the write was given
// up, and nothing of it is committed after; once the server answers, the
// next refresh writes it, once, and it leaves the file.
TEST_F(HungServerWrite, APendingPaidStateWrittenAtAHungServerHoldsNoTapAndIsWrittenOnceItAnswers) {
    form->show();
    const qint32 key = StoreOtherOrder(1, 3, 0, {{100, 1}, {101, 2}});
    PendingPaidWrite pending;
    pending.row.key = key;
    pending.row.comp = 1;
    pending.row.paidAt = ServerNow();
    pending.row.nchek = 12;
    pending.row.klient = 1;
    pending.row.summa = pending.row.sumItogo = pending.row.nal = 230;
    for (auto [dish, kol, price] : {std::tuple{100, 1.0, 150.0}, std::tuple{101, 2.0, 40.0}}) {
        auto line = std::make_unique<AListStolB>();
        line->ID = dish;
        line->Kol = kol;
        line->Cena = price;
        pending.lines.push_back(std::move(line));
    }
    ASSERT_TRUE(AddPendingPaidWrite(std::move(pending)));
    const auto filed = [key] {
        int n = 0;
        for (const PendingPaidWrite& p : LoadPendingPaidWrites())
            n += p.row.key == key ? 1 : 0;
        return n;
    };

    testsupport::UiWaitWatch watch;
    const qint64 failedBefore = TheSyncGlobals().FailedPasses;
    stopServerAfterNextProbe();
    SyncTick();
    KAVIO_ASSERT_SOON(stopped, 5000);
    Idle(300);
    EXPECT_TRUE(SyncPassPending()) << "the pass waits for the paid state";
    EXPECT_EQ(filed(), 1) << "filed once while it is written";
    const qint64 tap = Tap([&] {
        pickTable(7);
        addDish(0);
        pickTable(3);
    });
    Idle(300);
    const qint64 longestWhileWritten = watch.longestMs();
    // The server gives no answer within the bound: the write is given up.
    KAVIO_ASSERT_SOON(!SyncPassPending(), 20000);
    const qint64 longest = watch.longestMs();
    std::cout << "[ figure ] a pending paid state written at a server "
              << (WithSigstop() ? "stopped by SIGSTOP" : "link hung") << ": a tap " << tap
              << " ms, longest wait for a database call on the UI thread while it was written " << longestWhileWritten
              << " ms, until it was given up " << longest << " ms\n";
    EXPECT_LT(tap, testsupport::HungServerBoundMs());
    EXPECT_LT(longest, testsupport::HungServerBoundMs());
    EXPECT_GT(TheSyncGlobals().FailedPasses, failedBefore) << "the pass ended on the server's silence";
    EXPECT_EQ(filed(), 1) << "still filed, once, after its write was given up";

    // The server answers: what was given up is not committed by itself ...
    answer();
    Idle(1500);
    const QString paid = "select count(*) from STOL where DAT_OPL is not null and ID=" + SqlInt(key);
    EXPECT_EQ(Count(paid), 0) << "the write given up committed nothing";
    EXPECT_EQ(filed(), 1);
    // ... and the next refresh writes it.
    shortPeriod(300);
    KAVIO_ASSERT_SOON(filed() == 0 && !SyncPassPending(), 30000);
    hallPeriod();
    EXPECT_EQ(Count(paid), 1);
    EXPECT_EQ(One("select NCHET from STOL where ID=" + SqlInt(key), "NCHET").toInt(), 12);
    EXPECT_EQ(Count("select count(*) from STOLBARH where ID_STOL=" + SqlInt(key)), 2) << "its lines moved once";
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 0);
    EXPECT_FALSE(QFile::exists(PendingPaidWritesPath()));
}

// Another workstation changes a dish's price and stamps the menu. The server
// stops right after the hall's next pass read the orders, as the pass reads
// the menu's changes: they are read off the UI thread, so the waiter's taps
// meanwhile come back at once, and the menu stays as it was. Once the
// server answers, the next refresh shows the new price.
TEST_F(HungServerWrite, AMenuChangedElsewhereIsReadWithoutHoldingATapAndShownOnceTheServerAnswers) {
    // The refresh waits a second for each call here, and as long again after.
    struct Bound {
        Bound() { SetDbCallBoundMs(DbChannel::Refresh, 1000); }
        ~Bound() { SetDbCallBoundMs(DbChannel::Refresh, 3000); }
    } bound;
    TheSettings().DobCenaLB = true; // the dish list shows the prices
    const TDateTime loaded = ServerNow();
    Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL, DAT_IZM) values (1, 1, 1, 'Меню', 1, " + SqlReal(loaded) + ")");
    Sql("update BLUDO set ID_TIP=1, POZ=ID, VKL=1, BESKON=1, DAT_IZM=" + SqlReal(loaded));
    TheDbGlobals().MenuStamp = loaded;
    form->show();
    pickTable(2);
    SelectDishType();
    auto* dishes = TheMenuWidgets()->ListBox2;
    ASSERT_GT(dishes->count(), 0);
    const QString before = dishes->item(0)->text();
    ASSERT_TRUE(before.contains(RoundMoneyDotText(150))) << before.toStdString();

    testsupport::SecondWorkstation other(dbFile);
    const QString changed = SqlReal(loaded + 1.0 / 86400);
    ASSERT_TRUE(other.write({"update BLUDO set CENA=175, DAT_IZM=" + changed + " where ID=100",
                             "update or insert into IZMEN (ID, DATTU) values (1, " + changed + ") matching (ID)"}));

    testsupport::UiWaitWatch watch;
    const qint64 failedBefore = TheSyncGlobals().FailedPasses;
    stopServerAfterNextReads();
    SyncTick();
    KAVIO_ASSERT_SOON(stopped, 5000);
    Idle(300);
    EXPECT_TRUE(SyncPassPending()) << "the pass waits for the menu's changes";
    const qint64 tap = Tap([&] {
        pickTable(7);
        addDish(1);
        pickTable(2);
    });
    KAVIO_ASSERT_SOON(!SyncPassPending(), 20000);
    const qint64 longest = watch.longestMs();
    std::cout << "[ figure ] the menu's changes read at a server "
              << (WithSigstop() ? "stopped by SIGSTOP" : "link hung") << ": a tap " << tap
              << " ms, longest wait for a database call on the UI thread " << longest << " ms\n";
    EXPECT_LT(tap, testsupport::HungServerBoundMs());
    EXPECT_LT(longest, testsupport::HungServerBoundMs());
    EXPECT_GT(TheSyncGlobals().FailedPasses, failedBefore);
    EXPECT_EQ(TheModel().ListTip[0]->Bludi[0]->Cena, 150) << "nothing read was taken";
    EXPECT_EQ(dishes->item(0)->text(), before);

    // The server answers: the next refresh shows the new price.
    answer();
    shortPeriod(300);
    KAVIO_ASSERT_SOON(TheModel().ListTip[0]->Bludi[0]->Cena == 175 && !SyncPassPending(), 30000);
    hallPeriod();
    ASSERT_GT(dishes->count(), 0);
    EXPECT_TRUE(dishes->item(0)->text().contains(RoundMoneyDotText(175))) << dishes->item(0)->text().toStdString();
    // The stamp the server holds, as it reads back: a day number written as
    // decimal text may be stored a last bit away from the double it was
    // written from.
    EXPECT_EQ(TheDbGlobals().MenuStamp, ReadStamps(1).menu);
}

// "Отправить Заказ" with orders not written automatically, while the server
// gives no answer: the pass fails and the order stays to be sent. Once the
// server answers again, the refresh's own timer writes it, without another
// tap, and then stops again by its rule.
TEST_F(HungServerWrite, AnOrderSentWhileTheServerIsSilentIsWrittenOnceItAnswersWithoutATap) {
    ASSERT_NO_FATAL_FAILURE(unsentOrderAt(5));

    const qint64 failedBefore = TheSyncGlobals().FailedPasses;
    stopServer();
    click("ButtonLabel_DobZak");
    // The pass failed, and the timer runs for the order sent.
    KAVIO_ASSERT_SOON(TheSyncGlobals().FailedPasses > failedBefore && RefreshTimerRunning(), 20000);
    EXPECT_FALSE(order(5, 0).ZapBD);

    answer();
    expectSentOrderStoredOnce(5);
}

// The server stops just as the pass writes the order the waiter sent, and a
// dialog holds the window while the write is given up, until the pass is
// let go with the write's outcome untaken. The send stays asked for: once
// the server answers, the timer writes the order, once, without a tap.
TEST_F(HungServerWrite, AnOrderSentWhosePassIsLetGoDuringItsWriteIsWrittenOnceWithoutATap) {
    ASSERT_NO_FATAL_FAILURE(unsentOrderAt(5));

    // The window is asked after the probe, then as the pass goes on to its
    // writes (the server stops there), then for the write's outcome.
    struct Window {
        int checks = 0;
        int heldFor = 0;
        bool dialogOpen = true;
    };
    auto window = std::make_shared<Window>();
    SetSyncBusyHook([this, window] {
        if (++window->checks == 2)
            stopServer();
        if (window->checks < 3 || !window->dialogOpen)
            return false;
        ++window->heldFor;
        return true;
    });
    click("ButtonLabel_DobZak");
    KAVIO_ASSERT_SOON(window->heldFor > 0 && !SyncPassPending(), 30000);
    EXPECT_FALSE(order(5, 0).ZapBD);

    window->dialogOpen = false;
    answer();
    expectSentOrderStoredOnce(5);
}

// The dialogs of the test, and a step run as the first message is asked.
class DialogsWithAStep : public ScriptedDialogService {
public:
    std::function<void()> onFirstMessage;
    MsgAnswer message(const MessageRequest& request) override {
        if (auto step = std::exchange(onFirstMessage, {}))
            step();
        return ScriptedDialogService::message(request);
    }
};

// The bill of an order never stored stores it first. The server stops
// between the look-up of the order and its store (while the waiter is asked
// whether the order goes to the kitchen): the store waits in a wait the
// waiter can cancel. Cancelled, no bill is printed; once the server answers,
// the order is stored once, and the next refresh knows its row.
TEST_F(HungServerWrite, TheBillsStoreOfANewOrderWaitsInAWaitTheWaiterCancels) {
    TheSettings().AvtoDobav = false;
    TheSettings().Pok_Predupr = true;
    dialogs.reset();
    auto* stepping = new DialogsWithAStep;
    dialogs.reset(stepping);
    form->show();
    pickTable(6);
    addDish(0);
    ASSERT_EQ(GetOrderDbId(6, 0), 0);

    stepping->onFirstMessage = [this] { stopServer(); };
    QElapsedTimer clock;
    qint64 opened = -1;
    QString text;
    dialogs->waitHandlers = {[&](QDialog& wait) {
        opened = clock.elapsed();
        if (auto* label = wait.findChild<QLabel*>(QStringLiteral("DbWaitText")))
            text = label->text();
        Idle(300);
        if (auto* cancel = wait.findChild<QPushButton*>(QStringLiteral("DbWaitCancel")))
            cancel->click();
        return wait.result();
    }};
    clock.start();
    const qint64 tap = Tap([&] { click("ButtonLabel_Chek"); });
    std::cout << "[ figure ] the bill's store at a server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung")
              << ": its wait opened after " << opened << " ms; the tap came back after " << tap << " ms\n";
    EXPECT_TRUE(stopped);
    EXPECT_EQ(dialogs->waits.join(QLatin1Char(',')).toStdString(), "DbWait");
    EXPECT_GE(opened, 0);
    EXPECT_LT(opened, testsupport::HungServerBoundMs());
    EXPECT_EQ(text, ProgramText(ProgramTextId::DbAnswerAwaited));
    EXPECT_LT(tap, testsupport::HungServerBoundMs());
    EXPECT_FALSE(order(6, 0).BPChek) << "no bill without the stored order";

    // The server answers: the store ends, and the next refresh takes its row.
    answer();
    const QString open = " from STOL where NOM=6 and DAT_OPL is null and UDAL_DT is null";
    KAVIO_ASSERT_SOON(Count("select count(*)" + open) == 1, 15000);
    SyncTick();
    KAVIO_ASSERT_SOON(order(6, 0).IDZAK > 0 && !SyncPassPending(), 15000);
    EXPECT_EQ(order(6, 0).IDZAK, One("select ID" + open, "ID").toInt());
    EXPECT_EQ(Count("select count(*)" + open), 1) << "stored once";
}

} // namespace
