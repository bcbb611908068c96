// The store of an order before its bill, in network mode on the test
// server: an order without lines or without its required worker is not
// stored; a stored one is marked stored with its guest count. The order
// panel's send button stores the order shown.
#include "core/db/db_fixture.h"

#include "core/db/network_start.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "hall/tickets/kitchen_tickets.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "hall/adding/add_dish.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/program_state.h"
#include "support/db_session.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include "../network_hall_fixture.h"

#include <QLabel>

using dbtest::DbTest;

class SendOrder : public DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        SetUiLineProvider([](int n) { return n == 94 ? QStringLiteral("Укажите работника") : QString(); });
        Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
        TheModel().CurStol = 3;
        TheModel().CurZak = 0;
    }
    void TearDown() override {
        SetUiLineProvider({});
        ResetStorageHooks();
        DbTest::TearDown();
    }
    AListStol& order() { return *TheModel().ListStolK[3]->PLStol[0]; }

    ScriptedDialogService dialogs;
};

TEST_F(SendOrder, StoresTheCurrentOrderOnlyWhenItMay) {
    EXPECT_FALSE(SendOrderToDb()); // no lines
    auto line = std::make_unique<AListStolB>();
    InitOrderLine(*line);
    line->ID = 100;
    line->Kol = 2;
    line->Cena = 150;
    order().PLStol.push_back(std::move(line));
    order().ZapBD = false;

    TheSettings().IspDanBO = true; // the worker comes from the order panel, and none is chosen
    EXPECT_FALSE(SendOrderToDb());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Укажите работника"));
    EXPECT_EQ(Count("select count(*) from STOL"), 0);

    TheSettings().IspDanBO = false;
    order().Naim_OB = "Анна";
    EXPECT_TRUE(SendOrderToDb());
    EXPECT_TRUE(order().ZapBD);
    EXPECT_TRUE(order().Naim_OB.isEmpty());
    EXPECT_GT(order().IDZAK, 0);
    EXPECT_EQ(Count("select count(*) from STOL where NOM=3"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB"), 1);
}

// The hall in network mode with the worker part of every order: the waiter
// sends an order before choosing its worker.
class SendFromTheHall : public DbTest {
protected:
    void SetUp() override {
        ResetProgramState();
        DbTest::SetUp();
    }
    void SetUpDatabase() override {
        StartRussianDbSession();
        TheDbGlobals().CompId = 1;
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (5, 1, 'Анна', 2)");
        Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
        auto ob = std::make_unique<AListOB>();
        ob->ID = 5;
        ob->Naim_OB = QStringLiteral("Анна");
        ob->Otvets = 2;
        TheModel().ListOB.push_back(std::move(ob));
        borsch.ID = 100;
        borsch.Naim_Bl = borsch.Naim_nBl = QStringLiteral("Борщ");
        borsch.Cena = 150;
        borsch.Beskon = true;
        Settings& s = TheSettings();
        s.IspDanBO = true;
        s.AvtoDobav = true;
        s.WorkMode = ModeHall;
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        FillStaffCombo();
        TheHallWidgets()->OfficeComboBoxOB->setEnabled(true); // as entering the hall with an order does
        TheModel().CurStol = 3;
        TheModel().CurZak = 0;
    }
    void TearDown() override {
        form.reset();
        dialogs.reset();
        ResetStorageHooks();
        DbTest::TearDown();
    }
    AListStol& order() { return *TheModel().ListStolK[3]->PLStol[0]; }
    void send() {
        auto* button = form->findChild<QPushButton*>(QStringLiteral("ButtonLabel_DobZak"));
        ASSERT_NE(button, nullptr);
        button->show();
        button->click();
        // The refresh the button started has written the order.
        testsupport::WaitForRefreshPass();
    }
    // The waiter picks a worker in the order panel's staff box.
    static void choose(const QString& name) {
        QComboBox* staff = TheHallWidgets()->OfficeComboBoxOB;
        const int index = staff->findText(name, Qt::MatchContains);
        ASSERT_GE(index, 0);
        staff->setCurrentIndex(index);
        emit staff->activated(index);
    }
    QStringList takeMessages() {
        QStringList out;
        for (const auto& m : dialogs->messages)
            out << m.text.trimmed();
        dialogs->messages.clear();
        return out;
    }

    AListBl borsch;
    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
};

TEST_F(SendFromTheHall, AnOrderWithoutItsWorkerIsNotStoredAndTheWaiterIsToldOnce) {
    QComboBox* staff = TheHallWidgets()->OfficeComboBoxOB;
    ASSERT_NE(staff, nullptr);
    staff->setCurrentIndex(-1);
    ASSERT_NE(AddDishToOrder(borsch, true, nullptr, true, 1), nullptr);
    takeMessages();
    send();
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Укажите работника")});
    EXPECT_EQ(Count("select count(*) from STOL"), 0);
    send(); // the waiter was told: the refresh does not ask at every pass
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(Count("select count(*) from STOL"), 0);

    choose(QStringLiteral("Анна"));
    send();
    EXPECT_TRUE(takeMessages().isEmpty());
    EXPECT_EQ(Count("select count(*) from STOL where NOM=3 and ID_OB=5"), 1);
    EXPECT_TRUE(order().ZapBD);
}

// The stored creation time is the time of the first dish, not of the first
// save, so the kitchen sorts the orders as they came.
TEST_F(SendFromTheHall, TheStoredCreationTimeIsTheFirstDishsTime) {
    choose(QStringLiteral("Анна"));
    ASSERT_NE(AddDishToOrder(borsch, true, nullptr, true, 1), nullptr);
    const TDateTime created = order().DAT_SOZD;
    ASSERT_GT(created, 40000);
    QTest::qWait(1500); // the first save comes later
    send();
    ASSERT_GT(order().IDZAK, 0);
    DbQuery q(QStringLiteral("select DAT_SOZD, DAT_IZM from STOL where ID=") + QString::number(order().IDZAK));
    q.execFirst();
    const double stored = q.realField(QStringLiteral("DAT_SOZD"));
    const double saved = q.realField(QStringLiteral("DAT_IZM"));
    q.finish();
    EXPECT_NEAR(stored, created, 0.5 / 86400);
    EXPECT_GT(saved - stored, 1.0 / 86400);
    EXPECT_NEAR(order().DAT_SOZD, created, 0.5 / 86400);
}

// "Отправить Заказ" in a hall whose orders are not written automatically.
class SendButton : public NetworkHallTest {
protected:
    void ConfigureHall() override { TheSettings().AvtoDobav = false; }
    // "Отправить Заказ", and the refresh it started has ended.
    void send() {
        click("ButtonLabel_DobZak");
        testsupport::WaitForRefreshPass();
    }
};

TEST_F(SendButton, StoresTheOrderShownWhenOrdersAreNotWrittenAutomatically) {
    pickTable(3);
    addDish(0);
    addDish(0);
    ASSERT_EQ(order(3, 0).PLStol.size(), 1u);
    ASSERT_DOUBLE_EQ(order(3, 0).PLStol[0]->Kol, 2);
    EXPECT_EQ(Count("select count(*) from STOL"), 0) << "nothing is written before the button";

    send();
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages[0].text.toStdString();
    EXPECT_EQ(Count("select count(*) from STOL where ID_ZAV=1 and NOM=3 and ZAK=0 and DAT_OPL is null"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB where ID_BL=100 and KOLR=2"), 1);
    EXPECT_TRUE(order(3, 0).ZapBD);
    EXPECT_GT(order(3, 0).IDZAK, 0);

    // One more dish and the button again: the same order is written anew.
    addDish(1);
    EXPECT_FALSE(order(3, 0).ZapBD);
    send();
    EXPECT_EQ(Count("select count(*) from STOL"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=" + SqlInt(order(3, 0).IDZAK)), 2);
    EXPECT_TRUE(order(3, 0).ZapBD);
}

// The button while the server does not take the order: the waiter is told
// over the window, and the order stays to be sent.
TEST_F(SendButton, AnOrderTheServerRefusesIsToldAndStaysUnsent) {
    pickTable(4);
    addDish(1);
    Sql("create exception E_NO_ORDERS 'no orders now'");
    Sql("create trigger T_NO_ORDERS for STOL before insert as begin exception E_NO_ORDERS; end");
    send();
    auto* notice = form->findChild<QLabel*>(QStringLiteral("PassingNotice"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().contains(QStringLiteral("Не сохранён заказ 1 стола 5"))) << notice->text().toStdString();
    EXPECT_FALSE(order(4, 0).ZapBD);
    EXPECT_EQ(order(4, 0).IDZAK, 0);
    Sql("drop trigger T_NO_ORDERS");
    send();
    EXPECT_TRUE(order(4, 0).ZapBD);
    EXPECT_EQ(Count("select count(*) from STOL where NOM=4"), 1);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}
