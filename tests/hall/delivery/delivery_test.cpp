// Delivery orders in local mode: the phone rule, customers found or made,
// the order turned into a delivery only with its check printed, the report.
#include "delivery_fixture.h"

#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "core/storage/statefile.h"
#include "hall/delivery/delivery_report.h"
#include "hall/delivery/delivery_seams.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "shell/services.h"

#include <QAction>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

using Delivery = DeliveryFixture;

// Each case starts from empty customer and delivery lists and a cleared DialogOk, so a taken phone
// shows as exactly one new customer, one delivery and DialogOk true. " 12'34 " fails while "
// 12'345 " passes: once cleaned, they leave four and five characters.
TEST_F(Delivery, OnlyAPhoneOf5To29CharactersAfterCleaningIsTaken) {
    struct Case {
        QString tel;
        bool taken;
    } cases[] = {
        {"1234", false},           {"12345", true},    {QString(29, '7'), true},
        {QString(30, '7'), false}, {" 12'34 ", false}, {" 12'345 ", true},
    };
    for (const Case& c : cases) {
        TheModel().ListDostKl.clear();
        TheModel().ListDost.clear();
        TheDialogExchange().DialogOk = false;
        EXPECT_EQ(ApplyDeliveryEntry({c.tel, "Иванов", "", "", ""}), c.taken) << c.tel.toStdString();
        EXPECT_EQ(TheModel().ListDostKl.size(), c.taken ? 1u : 0u);
        EXPECT_EQ(TheModel().ListDost.size(), c.taken ? 1u : 0u);
        EXPECT_EQ(TheDialogExchange().DialogOk, c.taken);
    }
    // The last taken case is " 12'345 ", so the dialog output holds its cleaned form.
    EXPECT_EQ(TheDeliveryDialogOut().DostTel, "12345");
}

TEST_F(Delivery, AKnownPhoneReusesItsCustomerAndEmptyBoxesKeepTheStoredData) {
    // Customer ID 3 is set by hand, so the ID given to the next new customer shows how it is
    // chosen.
    customer(3, "5551234", "Иванов", "Мира, 5");
    // Blank name and address boxes fall back to the stored customer. The delivery gets ID 1 as the
    // first in an empty list.
    ASSERT_TRUE(ApplyDeliveryEntry({"5551234", "", "", "курьер", "домофон"}));
    EXPECT_EQ(TheDeliveryDialogOut().DostFIO, "Иванов");
    EXPECT_EQ(TheDeliveryDialogOut().DostAdr, "Мира, 5");
    ASSERT_EQ(TheModel().ListDostKl.size(), 1u);
    ASSERT_TRUE(TheModel().CurDost);
    EXPECT_EQ(TheModel().CurDost->ID, 1);
    EXPECT_EQ(TheModel().CurDost->ID_KL, 3);
    EXPECT_EQ(TheModel().CurDost->SpDost, "курьер");

    // New name, address kept; then a new phone gets the next customer ID.
    ASSERT_TRUE(ApplyDeliveryEntry({"5551234", "Иванов И.", "", "", ""}));
    EXPECT_EQ(TheModel().ListDostKl[0]->FIO, "Иванов И.");
    EXPECT_EQ(TheModel().ListDostKl[0]->Adr, "Мира, 5");
    // The second delivery gets ID 2, and the customer is updated in place rather than added again.
    EXPECT_EQ(TheModel().CurDost->ID, 2);
    ASSERT_TRUE(ApplyDeliveryEntry({"5559999", "Петров", "Лесная, 1", "", ""}));
    ASSERT_EQ(TheModel().ListDostKl.size(), 2u);
    // With one customer of ID 3 on file, the new one gets 4, one past it.
    EXPECT_EQ(TheModel().ListDostKl[1]->ID, 4);
    EXPECT_EQ(TheModel().CurDost->ID_KL, 4);
    EXPECT_TRUE(TheModel().SettingsChanged);
}

TEST_F(Delivery, TheLookUpButtonFillsTheBoxesFromTheLastCustomerOfThePhone) {
    customer(1, "5551234", "Старый", "Старый адрес");
    customer(2, "5551234", "Новый", "Новый адрес");
    // The dialog is built directly and its buttons are pressed by hand, so no queued handler is
    // involved.
    TAForm15 dialog;
    dialog.Edit_FIO->setText("набрано");
    dialog.Edit_Tel->setText("5551");
    dialog.Button_NalClick(); // 4 characters: nothing is looked up
    EXPECT_EQ(dialog.Edit_FIO->text(), "набрано");
    dialog.Edit_Tel->setText("5551234");
    // Both records share the phone, and the later one in the list is the one filled in.
    dialog.Button_NalClick();
    EXPECT_EQ(dialog.Edit_FIO->text(), "Новый");
    EXPECT_EQ(dialog.Edit_Adr->text(), "Новый адрес");
    dialog.Edit_Tel->setText("5550000");
    dialog.Button_NalClick(); // unknown: the boxes are emptied
    EXPECT_EQ(dialog.Edit_FIO->text(), "");
}

TEST_F(Delivery, AnOrderBecomesADeliveryWithItsCheckPrintedAndIsThenLocked) {
    // Table 2, order 0 is made current. The dialog answer is queued before the click that opens
    // the dialog.
    TheModel().CurStol = 2;
    TheModel().CurZak = 0;
    order(2, 0).NChek = 17;
    addLine(2, 0, "Борщ", 150);
    answerDialog({"5551234", "Иванов", "Мира, 5", "курьер", "домофон 12"});
    ButtonLabel_DostavkaClick();

    const AListStol& o = order(2, 0);
    ASSERT_EQ(TheModel().ListDost.size(), 1u);
    EXPECT_EQ(o.ID_Dost, TheModel().ListDost[0]->ID);
    EXPECT_TRUE(o.BPChek);
    EXPECT_EQ(reports.printed, std::vector<qint32>{o.ID_Dost}); // printed as a delivery
    EXPECT_EQ(table(2).PrimT, "Доставка");
    // PrimV joins the five dialog fields with carriage returns, in dialog order: phone, name,
    // address, way, note.
    EXPECT_EQ(table(2).PrimV, "5551234\rИванов\rМира, 5\rкурьер\rдомофон 12");
    EXPECT_EQ(TheHallWidgets()->TableButtonsN[2]->hintTitle(), "Доставка");
    EXPECT_EQ(TheHallWidgets()->TableButtonsN[2]->fontColor(), TheSettings().Dostavka);
    // The hall is idle again after the action, so later actions are not held back.
    EXPECT_TRUE(TheHallState().OrderActionIdle);
    {
        OrderActionGuard edit; // a delivery order is no longer edited
        EXPECT_FALSE(edit.allowed());
    }

    // Already a delivery, or no lines: no dialog at all.
    ButtonLabel_DostavkaClick();
    TheModel().CurStol = 3;
    ButtonLabel_DostavkaClick();
    EXPECT_EQ(dialogs->dialogs.size(), 1);
    EXPECT_EQ(reports.printed.size(), 1u);
}

// In local mode the order keeps its delivery in the state file, written at
// the next tick: a restart does not turn it back into a table order.
TEST_F(Delivery, TheOrderMadeADeliveryReachesTheStateFile) {
    // The state file goes to the test's temporary folder, set as the exe dir, so both the write
    // and the reload stay inside it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SetExeDir(dir.path());
    TheModel().CurStol = 2;
    addLine(2, 0, "Борщ", 150);
    // A file is written before the change, so the reload below has a base that lacks the delivery
    // unless the tick wrote it.
    ASSERT_TRUE(SaveStateFileNow().ok());
    answerDialog({"5551234", "Иванов", "Мира, 5", "", ""});
    // InstallDeliveryOrders adds the ActionShift_D action to the form. Triggering it takes the
    // same path as the delivery button.
    InstallDeliveryOrders(*form);
    auto* press = form->findChild<QAction*>(QStringLiteral("ActionShift_D"));
    ASSERT_NE(press, nullptr);
    press->trigger();
    const qint32 dost = order(2, 0).ID_Dost;
    ASSERT_GT(dost, 0);
    // The tick writes the state file. The in-memory fields are then cleared, so only the reload
    // can bring them back.
    tickStateFile();
    order(2, 0).ID_Dost = 0;
    order(2, 0).BPChek = false;
    ASSERT_EQ(LoadStateFile(), FileLoadResult::Loaded);
    EXPECT_EQ(order(2, 0).ID_Dost, dost);
    EXPECT_TRUE(order(2, 0).BPChek);
}

TEST_F(Delivery, AnOrderHeldByAnotherWorkstationOpensNoDialog) {
    addLine(2, 0, "Борщ", 150);
    TheModel().CurStol = 2;
    // The hook reports every order as held elsewhere. It is reset right after the click so later
    // tests see no lock.
    SetOrderLockHook([](qint32, qint32) { return true; });
    ButtonLabel_DostavkaClick();
    SetOrderLockHook({});
    EXPECT_TRUE(dialogs->dialogs.isEmpty());
    EXPECT_EQ(order(2, 0).ID_Dost, 0);
}

TEST_F(Delivery, ACheckThatDidNotPrintLeavesTheOrderAsItWas) {
    TheModel().CurStol = 1;
    table(1).Prim = "у окна";
    addLine(1, 0, "Чай", 50);
    // printDeliveryCheck records the ID and then throws, so every change made before the print
    // step must be undone.
    reports.failPrint = true;
    answerDialog({"5551234", "Иванов", "", "", ""});
    ButtonLabel_DostavkaClick();

    EXPECT_EQ(order(1, 0).ID_Dost, 0);
    EXPECT_FALSE(order(1, 0).BPChek);
    EXPECT_TRUE(TheModel().ListDost.empty());
    EXPECT_EQ(TheModel().CurDost, nullptr);
    EXPECT_EQ(table(1).PrimV, "");
    ASSERT_EQ(dialogs->messages.size(), 1);
    // The exception's text reaches the user as the single message shown.
    EXPECT_TRUE(dialogs->messages[0].text.contains("printer offline"));
    EXPECT_EQ(TheModel().ListDostKl.size(), 1u); // the customer is remembered all the same
}

// The cash desk's report period served by a function of the test (true: a
// period was chosen and its checks loaded).
struct FakeReportPeriods : ReportPeriods {
    // fn decides the outcome. It may also fill the period's checks before the report reads them.
    explicit FakeReportPeriods(std::function<bool(const QString&)> f) : fn(std::move(f)) {}
    bool selectReportPeriod(quint8, quint8, quint8, const QString& condition, quint8, quint8, quint8) override {
        return !fn(condition); // true stops the report
    }
    std::function<bool(const QString&)> fn;
};

class DeliveryReport : public DeliveryFixture {
protected:
    // Adds one cash check of the period. Cash is what the customer handed over, and the change
    // defaults to zero.
    void check(qint32 dost, TDateTime dat, double total, double cash, double avans, double change = 0) {
        auto k = std::make_unique<AListKas>();
        k->ID_Dost = dost;
        k->Dat = dat;
        k->Sum_Itg = total;
        k->Nalich = cash;
        k->Sdacha = change;
        k->Avans = avans;
        TheModel().ListKasPeriod.push_back(std::move(k));
    }
    void delivery(qint32 id, qint32 kl) {
        auto d = std::make_unique<AListDost>();
        d->ID = id;
        d->ID_KL = kl;
        TheModel().ListDost.push_back(std::move(d));
    }
};

TEST_F(DeliveryReport, CustomersAreCountedAndSummedTheMostFrequentFirst) {
    customer(1, "111111", "Анна", "");
    customer(2, "222222", "Борис", "Лесная, 1");
    customer(3, "111111", "", "Мира, 5"); // the same phone, another record
    for (auto [d, kl] : {std::pair{1, 1}, {2, 2}, {3, 3}, {4, 1}, {5, 2}, {6, 2}})
        delivery(d, kl);
    TheDialogExchange().PeriodStart = 46000;
    TheDialogExchange().PeriodEnd = 46001;
    check(2, 46000.2, 100.10, 100.10, 0);
    check(1, 46000.5, 10.05, 0, 5);
    check(3, 46000.4, 20.10, 20.10, 0);
    check(5, 46000.3, 30, 0, 0);
    check(6, 46000.9, 40, 40, 0);
    check(4, 46002, 999, 999, 0);   // after the period
    check(0, 46000.5, 999, 999, 0); // not a delivery

    // BuildDeliveryReportRows fills TheModel().ListOtch and returns the totals. Rows are ranked by
    // check count, and ID holds the rank.
    const DeliveryReportTotals t = BuildDeliveryReportRows(TheModel().ListKasPeriod);
    const auto& rows = TheModel().ListOtch;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->ID, 1);
    EXPECT_EQ(rows[0]->PokV[1], "222222");
    EXPECT_EQ(rows[0]->Kol, 3);
    EXPECT_DOUBLE_EQ(rows[0]->Cena, 170.10);
    // 46000.9 is the latest Dat among phone 222222's checks inside the period, so its time is
    // shown.
    EXPECT_EQ(rows[0]->PokV[0], "21:36:00  09.12.2025"); // the newest check
    EXPECT_EQ(rows[1]->ID, 2);
    EXPECT_EQ(rows[1]->PokV[1], "111111");
    EXPECT_EQ(rows[1]->Kol, 2);
    EXPECT_DOUBLE_EQ(rows[1]->Cena, 30.15);
    EXPECT_EQ(rows[1]->PokV[2], "Анна");    // an empty name does not wipe it
    EXPECT_EQ(rows[1]->PokV[3], "Мира, 5"); // a later address fills it
    EXPECT_EQ(t.checks, 5);
    EXPECT_DOUBLE_EQ(t.total, 200.25);
    EXPECT_DOUBLE_EQ(t.cash, 160.20);
    EXPECT_DOUBLE_EQ(t.advances, 5);
}

TEST_F(DeliveryReport, TheReportGetsItsTotalsAndSplitsPaymentOnlyWhenAsked) {
    customer(1, "111111", "Анна", "");
    delivery(1, 1);
    QStringList conditions;
    ReportPeriods* before = ReportPeriodsService();
    // The chosen period loads one check of 80 in total, 50 in cash and 10 in advance. It returns
    // true, so the report goes on.
    FakeReportPeriods chosen([&](const QString& condition) {
        conditions << condition;
        TheModel().ListKasPeriod.clear();
        TheDialogExchange().PeriodStart = 46000;
        TheDialogExchange().PeriodEnd = 46001;
        check(1, 46000.5, 80, 50, 10);
        return true;
    });
    InstallReportPeriods(&chosen);
    // The history bar's "Доставка" item on the cash-desk page runs it.
    auto* bar = form->findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    ASSERT_NE(bar, nullptr);
    const QList<QListWidgetItem*> items = bar->findItems(QStringLiteral("Доставка"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    for (bool split : {false, true}) {
        TheSettings().IspSposOpl = split;
        // The same item is clicked once with split payment off and once with it on. Only the
        // fourth report value should change.
        emit bar->itemClicked(items[0]);
    }
    // Returning false makes selectReportPeriod return true, which stops the report, so this third
    // run adds no report entry.
    FakeReportPeriods cancelled([](const QString&) { return false; });
    InstallReportPeriods(&cancelled);
    LinkBar_FasReportItems10Click();
    InstallReportPeriods(before);

    // Both runs ask for the checks of orders that have a delivery, through the same condition.
    EXPECT_EQ(conditions, QStringList({"STOL.ID_DOST>0", "STOL.ID_DOST>0"}));
    ASSERT_EQ(reports.reports.size(), 2u);
    // The values are total, advances, cash and split flag: 80, 10, 50, then 0 or 1.
    EXPECT_EQ(reports.reports[0], (std::array<double, 4>{80, 10, 50, 0}));
    EXPECT_EQ(reports.reports[1], (std::array<double, 4>{80, 10, 50, 1}));
}

// The courier brings change: the cash of a check is what the customer gave
// less the change, so the cashless part of the report never goes negative.
TEST_F(DeliveryReport, CashIsWhatWasGivenLessTheChange) {
    customer(1, "111111", "Анна", "");
    delivery(1, 1);
    delivery(2, 1);
    ReportPeriods* before = ReportPeriodsService();
    FakeReportPeriods chosen([&](const QString&) {
        TheModel().ListKasPeriod.clear();
        TheDialogExchange().PeriodStart = 46000;
        TheDialogExchange().PeriodEnd = 46001;
        // Worked: cash is 1000 - 200 = 800 for this check plus 100 for the next, 900 in all. The
        // total is 800 + 300 = 1100.
        check(1, 46000.5, 800, 1000, 0, 200); // 1000 given for 800
        check(2, 46000.6, 300, 100, 0);       // 100 in cash, 200 by card
        return true;
    });
    InstallReportPeriods(&chosen);
    TheSettings().IspSposOpl = true;
    auto* bar = form->findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    ASSERT_NE(bar, nullptr);
    const QList<QListWidgetItem*> items = bar->findItems(QStringLiteral("Доставка"), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1);
    emit bar->itemClicked(items[0]);
    InstallReportPeriods(before);

    ASSERT_EQ(reports.reports.size(), 1u);
    EXPECT_EQ(reports.reports[0], (std::array<double, 4>{1100, 0, 900, 1}));
}

} // namespace
