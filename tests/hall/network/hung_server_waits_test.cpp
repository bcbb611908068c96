// Taps that need the server's answer to go on, at a server that gives no
// answer: each opens the wait for the database within 200 ms and the user
// cancels it; nothing is done here then, and once the server answers, what
// went on there after the cancel is taken back (a booking, a delivery) or
// finished (an order emptied). The server is stopped with SIGSTOP when
// KAVIO_TEST_SIGSTOP is 1 (in a run of its own); otherwise its link hangs.
#include "../hung_server_fixture.h"

#include "core/base/clock.h"
#include "core/db/db_thread.h"
#include "hall/delivery/delivery_dialog.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_view.h"
#include "hall/reservations/booking_dialog.h"
#include "hall/timesheet/timesheet_worker_dialog.h"
#include "support/hung_server_bound.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <iostream>

namespace {

class HungServerWaits : public HungServerHallTest {
protected:
    static qint64 Generator(const char* name) {
        return One(QStringLiteral("select GEN_ID(%1, 0) as G from RDB$DATABASE").arg(QLatin1String(name)), "G")
            .toLongLong();
    }
    // The line of the shown order at `row` selected in the order view.
    static void selectLine(int row) {
        QTreeView* view = TheHallWidgets()->ListView3;
        const QModelIndex index = TheHallWidgets()->ListView3Model->index(row, 0);
        view->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        view->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    }
    // A scanner at the order view: its digits and Enter, a millisecond
    // apart on `clock`.
    static void scan(ScopedClock& clock, const QString& code) {
        auto press = [](int key, const QString& text) {
            QCoreApplication::postEvent(TheHallWidgets()->ListView3,
                                        new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
            QCoreApplication::sendPostedEvents();
        };
        for (QChar c : code) {
            clock.advance(1);
            press(Qt::Key_0 + (c.unicode() - '0'), QString(c));
        }
        clock.advance(1);
        press(Qt::Key_Return, QStringLiteral("\r"));
    }
    void trigger(const char* action) {
        if (auto* a = w<QAction>(QString::fromLatin1(action)))
            a->trigger();
    }
};

TEST_F(HungServerWaits, ATapThatNeedsTheServersAnswerWaitsInAWaitTheUserCancels) {
    Settings& s = TheSettings();
    s.IspBronStol = true;
    s.IspParolBron = false;
    s.TabelVrem = true;
    s.IspDostavka = true;
    s.IspDK = true;
    s.IspStrih = true;
    s.PokDanDK = false;
    s.ZakrDanDK = false;
    Sql("insert into KLSKID (ID, ID_ZAVED, DATS, FIO, KOD, SKIDKA) values (7, 1, 45000, 'Анна', '5550001112', 10)");
    // The worker as the server holds her (a refresh reads the staff again).
    Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (5, 1, 'Анна', 2)");
    auto worker = std::make_unique<AListOB>();
    worker->ID = 5;
    worker->Naim_OB = QStringLiteral("Анна");
    TheModel().ListOB.push_back(std::move(worker));
    const qint32 stored = storedOrderAt(2);
    ASSERT_GT(stored, 0);
    const qint64 bookings = Generator("GEN_BRON_ID");
    const qint64 deliveries = Generator("GEN_DOST_ID");

    struct Case {
        const char* what;
        std::function<void()> tap;        // with its dialog scripted
        std::function<void()> here;       // what is to be seen right after the cancel
        std::function<bool()> serverDone; // the server's rows once it answered again
    };
    const Case cases[] = {
        {"booking a table",
         [&] {
             dialogs->dialogHandlers.push_back([](QDialog& d) {
                 auto& booking = dynamic_cast<TAForm16&>(d);
                 booking.DateEdit_Dat->setDate(QDate(2026, 12, 24));
                 booking.Edit_Vrem->setText(QStringLiteral("19:30"));
                 booking.ComboBox_KGost->setCurrentIndex(1);
                 booking.Button_OK->click();
                 // Given up: the dialog is still there, and the waiter closes it.
                 d.reject();
                 return d.result();
             });
             trigger("Bron_Stol");
         },
         [&] { EXPECT_TRUE(TheModel().ListBron.empty()); },
         [&] { return Generator("GEN_BRON_ID") > bookings && Count("select count(*) from BRON") == 0; }},
        {"a delivery",
         [&] {
             pickTable(2);
             dialogs->dialogHandlers.push_back([](QDialog& d) {
                 auto& delivery = dynamic_cast<TAForm15&>(d);
                 delivery.Edit_Tel->setText(QStringLiteral("5551234"));
                 delivery.Edit_FIO->setText(QStringLiteral("Иванов"));
                 delivery.Button_OK->click();
                 d.reject();
                 return d.result();
             });
             click("ButtonLabel_Dostavka");
         },
         [&] {
             // The refresh's read of the open orders' deliveries gives a row
             // without a delivery for each open order without one.
             EXPECT_TRUE(std::none_of(TheModel().ListDost.begin(), TheModel().ListDost.end(),
                                      [](const auto& d) { return d->ID > 0; }));
             EXPECT_EQ(order(2, 0).ID_Dost, 0);
             EXPECT_FALSE(order(2, 0).BPChek);
         },
         [&] {
             return Generator("GEN_DOST_ID") > deliveries && Count("select count(*) from DOST") == 0 &&
                    One("select ID_DOST from STOL where ID=" + SqlInt(stored), "ID_DOST").isEmpty();
         }},
        {"clocking in",
         [&] {
             dialogs->dialogHandlers.push_back([](QDialog& d) {
                 auto& f = dynamic_cast<TAForm20&>(d);
                 f.OfficeComboBoxOB->setCurrentIndex(0);
                 f.Button_OK->click();
                 return f.result();
             });
             click("Button_TabelVrem");
         },
         [&] {}, [&] { return Count("select count(*) from TABEL") == 0; }},
        {"scanning a discount card",
         [&] {
             pickTable(2);
             ScopedClock clock{QDateTime::currentDateTime()};
             scan(clock, QStringLiteral("5550001112"));
         },
         [&] {
             EXPECT_TRUE(order(2, 0).Kod.isEmpty());
             EXPECT_EQ(order(2, 0).Skidka, 0);
         },
         [&] { return true; }},
        {"emptying the order",
         [&] {
             pickTable(2);
             selectLine(0);
             trigger("UdalL3");
         },
         [&] {
             EXPECT_TRUE(order(2, 0).PLStol.empty());
             EXPECT_EQ(order(2, 0).IDZAK, 0);
         },
         [&] { return Count("select count(*) from STOL where UDAL_DT is not null and ID=" + SqlInt(stored)) == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KAVIO_ASSERT_SOON(!SyncPassPending() && !DbCallWaiting(), 15000);
        ASSERT_EQ(order(2, 0).IDZAK, stored);
        stopServer();
        qint64 opened = -1;
        QElapsedTimer clock;
        dialogs->waitHandlers = {CancelWaitAfter(300, clock, opened)};
        dialogs->waits.clear();
        dialogs->dialogs.clear();
        dialogs->messages.clear();
        clock.start();
        const qint64 took = Tap(c.tap);
        std::cout << "[ figure ] server " << (WithSigstop() ? "stopped by SIGSTOP" : "link hung") << ": " << c.what
                  << ": the wait opened after " << opened << " ms; the tap came back after " << took << " ms\n";
        EXPECT_EQ(dialogs->waits.join(QLatin1Char(',')).toStdString(), "DbWait");
        EXPECT_GE(opened, 0);
        EXPECT_LT(opened, testsupport::HungServerBoundMs());
        EXPECT_LT(took, testsupport::HungServerBoundMs());
        for (const MessageRequest& m : dialogs->messages)
            if (m.buttons == MsgButtons::Ok) // the questions asked on the way are answered
                ADD_FAILURE() << "told: " << m.text.toStdString();
        c.here();

        EXPECT_TRUE(dialogs->dialogHandlers.empty())
            << "dialogs shown: " << dialogs->dialogs.join(QLatin1Char(',')).toStdString();
        dialogs->dialogHandlers.clear();

        answer();
        KAVIO_ASSERT_SOON(c.serverDone(), 20000);
        dialogs->waitHandlers.clear();
    }
}

} // namespace
