// The service check through the print sink: routing by station and role,
// the quantities of a first and a second check, the whole quantities with
// PecPSZ, the first and second printers of a role, a failing printer, the
// worker and guest checks, the ticket variables and row fields.
#include "tickets_fixture.h"
#include "shell/lang/lang.h"

#include "core/storage/eventlog.h"
#include "hall/editing/removed_dishes.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/check_tabs.h"
#include "hall/tickets/ticket_buttons.h"
#include "platform/report/report.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QItemSelectionModel>
#include <QTreeView>
#include <QFile>
#include <QPushButton>

using Tickets = std::vector<PrintedTicket>;

// ServiceCheck adds nothing to TicketsFixture; the tickets it compares are the print sink's
// recorded jobs, each read as a printer, a title and rows of the form name=quantity, in the order
// they were printed.
class ServiceCheck : public TicketsFixture {};

TEST_F(ServiceCheck, RoutesLinesByStationAndRole) {
    // Each case names itself, sets settings and lines on the fixture through setUp, and lists the
    // tickets the first check must print, in printing order.
    struct Case {
        const char* what;
        std::function<void(ServiceCheck&)> setUp;
        Tickets expected;
    };
    const std::vector<Case> cases = {
        {"kitchen and bar roles",
         [](ServiceCheck& f) {
             TheSettings().CB = true;
             // The third argument of dish picks the line's role: 0 goes to the kitchen and 1 to
             // the bar, as the expected Kitchen and Bar tickets show.
             f.dish("Суп", 2, 0);
             f.dish("Чай", 1, 1);
         },
         {{"Kitchen", "Чек для кухни", {"Суп=2"}}, {"Bar", "Чек для Бармена", {"Чай=1"}}}},
        {"waiter and cashier roles, kitchen off",
         [](ServiceCheck& f) {
             // With the kitchen off, the soup of role 0 prints nowhere, while bread of role 2 and
             // water of role 3 reach the waiter and cashier printers.
             TheSettings().CK = false;
             TheSettings().CO = true;
             TheSettings().CKs = true;
             f.dish("Суп", 1, 0);
             f.dish("Хлеб", 1, 2);
             f.dish("Вода", 3, 3);
         },
         {{"Waiter", "Чек для Официанта", {"Хлеб=1"}}, {"Cashier", "Чек для кассира", {"Вода=3"}}}},
        {"stations: with a printer, without one, deleted",
         [](ServiceCheck& f) {
             // SpisKuh turns stations on; station takes an id, a name that ends the ticket title
             // after " - ", and a printer name.
             TheSettings().SpisKuh = true;
             f.station(5, "Пицца", "Pizza");
             // Station 10 has no printer, station 99 is never made and 0 names none, so salad,
             // soup and cake all fall back to the plain kitchen ticket; only station 5 gets a
             // ticket of its own.
             f.station(10, "Холодный цех", "");
             f.dish("Маргарита", 1, 0, 5);
             f.dish("Салат", 2, 0, 10);
             f.dish("Суп", 1, 0, 0);
             f.dish("Торт", 1, 0, 99);
         },
         {{"Pizza", "Чек для кухни - Пицца", {"Маргарита=1"}},
          {"Kitchen", "Чек для кухни", {"Салат=2", "Суп=1", "Торт=1"}}}},
        {"every kitchen line at a printing station: no kitchen ticket",
         [](ServiceCheck& f) {
             // When every kitchen line has gone to a station ticket, no empty kitchen ticket
             // follows it.
             TheSettings().SpisKuh = true;
             f.station(5, "Пицца", "Pizza");
             f.dish("Маргарита", 1, 0, 5);
             f.dish("Пепперони", 2, 0, 5);
         },
         {{"Pizza", "Чек для кухни - Пицца", {"Маргарита=1", "Пепперони=2"}}}},
        {"more station lines than kitchen lines still prints the kitchen's own",
         [](ServiceCheck& f) {
             TheSettings().SpisKuh = true;
             f.station(5, "Бар-пицца", "Pizza");
             // These two lines are of role 1, yet station 5 takes them under a kitchen title; two
             // station lines against one kitchen line must not swallow the soup left for the
             // kitchen ticket.
             f.dish("Маргарита", 1, 1, 5);
             f.dish("Пепперони", 1, 1, 5);
             f.dish("Суп", 1, 0);
         },
         {{"Pizza", "Чек для кухни - Бар-пицца", {"Маргарита=1", "Пепперони=1"}},
          {"Kitchen", "Чек для кухни", {"Суп=1"}}}},
        {"stations off: the station is ignored",
         [](ServiceCheck& f) {
             // SpisKuh is left off, so the station id 5 on the pizza is ignored and it prints on
             // the kitchen ticket.
             f.station(5, "Пицца", "Pizza");
             f.dish("Маргарита", 1, 0, 5);
         },
         {{"Kitchen", "Чек для кухни", {"Маргарита=1"}}}},
        {"first and second kitchen printer list the same rows",
         [](ServiceCheck& f) {
             // With CK2 on, both kitchen printers get the same rows, Kitchen first and Kitchen-2
             // after it.
             TheSettings().CK2 = true;
             f.dish("Суп", 2);
         },
         {{"Kitchen", "Чек для кухни", {"Суп=2"}}, {"Kitchen-2", "Чек для кухни", {"Суп=2"}}}},
        {"second bar printer alone",
         [](ServiceCheck& f) {
             // The kitchen is off and CB is not set, so the one bar line goes to the second bar
             // printer alone.
             TheSettings().CK = false;
             TheSettings().CB2 = true;
             f.dish("Чай", 1, 1);
         },
         {{"Bar-2", "Чек для Бармена", {"Чай=1"}}}},
        {"a remainder below 0.001 gives no row", [](ServiceCheck& f) { f.dish("Суп", 1, 0, 0, 0.9995); }, {}},
    };
    // TearDown and SetUp run again for every case, so the settings, lines and recorded tickets of
    // one case do not reach the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        c.setUp(*this);
        // In the last case the fifth argument of dish marks 0.9995 of the one soup as printed
        // already; the 0.0005 left is under 0.001, so no row and no ticket come out.
        PrintOrderTickets();
        EXPECT_EQ(tickets(), c.expected);
        // Everything printed is marked printed; a second check prints nothing.
        PrintOrderTickets();
        EXPECT_EQ(tickets(), Tickets{});
    }
}

TEST_F(ServiceCheck, SecondCheckPrintsOnlyWhatWasAdded) {
    TheSettings().CB = true;
    // CB is on, yet no bar ticket prints until a bar line exists.
    AListStolB& soup = dish("Суп", 2);
    PrintOrderTickets();
    EXPECT_EQ(tickets(), (Tickets{{"Kitchen", "Чек для кухни", {"Суп=2"}}}));
    // BilPet holds how much of the line is already printed, so after the first check it equals the
    // whole quantity of 2.
    EXPECT_DOUBLE_EQ(soup.BilPet, 2);
    // Printing tickets does not mark the order stored; ZapBD stays false.
    EXPECT_FALSE(order(2, 0).ZapBD);

    // The service check is journalled as event 35 with the check number.
    const auto events = ReadEventLog(EventLogPath());
    // The newest journal entry is the service check, its text the check number 17 that the ticket
    // variables also show.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().Code, 35); // LogEvent::ServiceCheckPrinted
    EXPECT_EQ(events.back().DecodedText(), "№17");

    // Raising the quantity from 2 to 3.5 leaves 3.5 - 2 = 1.5 unprinted, which the row shows with
    // three decimals as 1.500, while whole quantities show bare.
    soup.Kol = 3.5; // one and a half portions more of the printed dish
    dish("Чай", 1, 1);
    PrintOrderTickets();
    EXPECT_EQ(tickets(), (Tickets{{"Kitchen", "Чек для кухни", {"Суп=1.500"}}, {"Bar", "Чек для Бармена", {"Чай=1"}}}));
    // After the check BilPet catches up with the new quantity of 3.5.
    EXPECT_DOUBLE_EQ(soup.BilPet, 3.5);
}

TEST_F(ServiceCheck, WholeOrderWithPecPSZ) {
    // PecPSZ prints every line whole on each check instead of only what is new.
    TheSettings().PecPSZ = true;
    TheSettings().SpisKuh = true;
    station(5, "Пицца", "Pizza");
    AListStolB& soup = dish("Суп", 2);
    dish("Маргарита", 1, 0, 5);
    const Tickets whole = {{"Pizza", "Чек для кухни - Пицца", {"Маргарита=1"}},
                           {"Kitchen", "Чек для кухни", {"Суп=2"}}};
    PrintOrderTickets();
    EXPECT_EQ(tickets(), whole);
    PrintOrderTickets();
    // A second check with nothing added prints the same two tickets again.
    EXPECT_EQ(tickets(), whole);
    soup.Kol = 3;
    PrintOrderTickets();
    // After the soup grows to 3 its row shows the whole 3, not the 1 added, and the pizza ticket
    // comes out unchanged.
    EXPECT_EQ(tickets(), (Tickets{whole[0], {"Kitchen", "Чек для кухни", {"Суп=3"}}}));
    // BilPet is still kept up to date while whole orders print.
    EXPECT_DOUBLE_EQ(soup.BilPet, 3);
}

TEST_F(ServiceCheck, AFailingPrinterLeavesItsLinesUnprintedForTheNextCheck) {
    struct Case {
        const char* what;
        bool second;        // CK2 on
        const char* first;  // PrinterK
        const char* backup; // PrinterK2
        Tickets printed;    // what came out
    };
    // In the first two cases the only kitchen printer cannot print; in the third the first kitchen
    // printer works and the second is a missing queue.
    const std::vector<Case> cases = {
        {"the only kitchen printer is missing", false, "Nowhere", "", {{"Bar", "Чек для Бармена", {"Чай=1"}}}},
        {"no kitchen printer chosen", false, "", "", {{"Bar", "Чек для Бармена", {"Чай=1"}}}},
        {"the second kitchen printer is missing",
         true,
         "Kitchen",
         "Nowhere",
         {{"Kitchen", "Чек для кухни", {"Суп=2"}}, {"Bar", "Чек для Бармена", {"Чай=1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        TheSettings().CB = true;
        TheSettings().CK2 = c.second;
        TheSettings().PrinterK = c.first;
        TheSettings().PrinterK2 = c.backup;
        TheSettings().WorkMode = 1;
        TheSettings().DbMode = 2; // network mode: the refresh runs in the hall
        int refreshes = 0;
        // The hook counts refreshes, so the test can see that the button ran exactly one.
        SetSyncTickHook([&] { ++refreshes; });
        AListStolB& soup = dish("Суп", 2);
        AListStolB& tea = dish("Чай", 1, 1);
        // The refresh timer runs before the click, so the test can check that the button leaves it
        // running again.
        timer->start();
        QWidget* button = form->findChild<QPushButton*>("ButtonLabel_ZakKuh");
        ASSERT_NE(button, nullptr);
        button->show();
        // The handler is called directly; the button is shown first because, as
        // ButtonsOnlyInTheHall shows, a hidden button prints nothing.
        ButtonLabel_ZakKuhClick();
        EXPECT_EQ(tickets(), c.printed);
        // The kitchen got the soup when one of its printers printed it.
        EXPECT_DOUBLE_EQ(soup.BilPet, c.second ? 2 : 0);
        // The bar printer worked in every case, so the tea is marked printed whole.
        EXPECT_DOUBLE_EQ(tea.BilPet, 1);
        ASSERT_EQ(dialogs->messages.size(), 1);
        // When a printer is named, the message names it, Nowhere here, also in the third case
        // where Nowhere is the second printer; with none chosen it says the kitchen ticket has no
        // printer.
        EXPECT_TRUE(dialogs->messages.front().text.contains(*c.first ? "Nowhere" : "Чек для кухни: принтер не выбран"))
            << dialogs->messages.front().text.toStdString();
        // Dish adding and the refresh are back, after one refresh.
        EXPECT_TRUE(TheHallState().OrderActionIdle);
        EXPECT_EQ(OrderActionGuard::depth(), 0);
        EXPECT_TRUE(timer->isActive());
        EXPECT_EQ(refreshes, 1);
        // Dropping the hook and going back to local mode keeps the reprint below from running a
        // refresh.
        SetSyncTickHook({});
        TheSettings().DbMode = 0;

        // Both printers now exist, so the soup goes only to the printer that still owes it.
        TheSettings().PrinterK = "Kitchen";
        TheSettings().PrinterK2 = "Kitchen-2";
        PrintOrderTickets();
        // Only the printer that failed gets the soup again.
        const Tickets again = c.second ? Tickets{{"Kitchen-2", "Чек для кухни", {"Суп=2"}}}
                                       : Tickets{{"Kitchen", "Чек для кухни", {"Суп=2"}}};
        EXPECT_EQ(tickets(), again);
        // BilPet stays 2 whichever printer printed the soup.
        EXPECT_DOUBLE_EQ(soup.BilPet, 2);
    }
}

// Both printers of a role on, one of them refusing: the next service check
// sends the one that failed what it missed, with what is new, and the other
// only what is new.
TEST_F(ServiceCheck, APrinterThatFailedGetsWhatItMissedAndTheOtherOnlyWhatIsNew) {
    struct Case {
        const char* what;
        // firstFails picks which kitchen printer is pointed at the missing queue Nowhere; first
        // and next hold the tickets of the first and second clicks.
        bool firstFails;
        Tickets first, next;
    };
    const std::vector<Case> cases = {
        {"the second queue refuses",
         false,
         {{"Kitchen", "Чек для кухни", {"Суп=2"}}},
         {{"Kitchen", "Чек для кухни", {"Каша=1"}}, {"Kitchen-2", "Чек для кухни", {"Суп=2", "Каша=1"}}}},
        {"the first queue refuses",
         true,
         {{"Kitchen-2", "Чек для кухни", {"Суп=2"}}},
         {{"Kitchen", "Чек для кухни", {"Суп=2", "Каша=1"}}, {"Kitchen-2", "Чек для кухни", {"Каша=1"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        TheSettings().CK2 = true;
        TheSettings().WorkMode = 1;
        (c.firstFails ? TheSettings().PrinterK : TheSettings().PrinterK2) = "Nowhere";
        AListStolB& soup = dish("Суп", 2);
        QPushButton* button = form->findChild<QPushButton*>("ButtonLabel_ZakKuh");
        ASSERT_NE(button, nullptr);
        button->show();
        button->click();
        EXPECT_EQ(tickets(), c.first);
        EXPECT_EQ(dialogs->messages.size(), 1);
        // One printer printed the soup, so the order counts it as printed, while the share owed to
        // the failed printer is still kept.
        EXPECT_DOUBLE_EQ(soup.BilPet, 2);

        TheSettings().PrinterK = "Kitchen";
        TheSettings().PrinterK2 = "Kitchen-2";
        dish("Каша", 1);
        // The failed printer gets the soup it missed together with the new porridge; the other
        // gets only the porridge.
        button->click();
        EXPECT_EQ(tickets(), c.next);
        // A third click finds nothing owed to either printer.
        button->click();
        EXPECT_TRUE(tickets().empty()) << "both printers have everything";
    }
}

TEST_F(ServiceCheck, WorkerAndGuestsWhereRequired) {
    w().OfficeComboBoxOB->clear();
    // The worker item carries role 2 as its data, which becomes the order's Otvets; its leading
    // spaces do not reach the order, whose worker becomes Анна.
    w().OfficeComboBoxOB->addItem("  Анна", 2);
    struct Case {
        const char* what;
        bool worker, guests; // IspDanBO, Klient
        int chosenWorker, chosenGuests;
        bool logOutPrint;    // VihPechChek and IspCvOfPar
        const char* message; // expected refusal, or nullptr
    };
    // An index of -1 leaves the box with nothing chosen.
    const std::vector<Case> cases = {
        {"no worker chosen", true, false, -1, -1, false, "Укажите работника"},
        {"no guest count chosen", false, true, -1, -1, false, "Укажите количество клиентов"},
        {"both chosen", true, true, 0, 3, false, nullptr},
        {"at log-out the order keeps its worker", true, true, -1, -1, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs->messages.clear();
        // Each case starts from an order without lines holding Борис, role 1 and three guests, so
        // it shows what the check overwrote.
        TheModel().ListStolK[2]->PLStol[0]->PLStol.clear();
        TheSettings().IspDanBO = c.worker;
        TheSettings().Klient = c.guests;
        TheSettings().VihPechChek = TheSettings().IspCvOfPar = c.logOutPrint;
        w().OfficeComboBoxOB->setCurrentIndex(c.chosenWorker);
        w().OfficeComboBox_Klient->setCurrentIndex(c.chosenGuests);
        order(2, 0).Naim_OB = "Борис";
        order(2, 0).Otvets = 1;
        order(2, 0).Klient = 3;
        dish("Суп", 1);
        PrintOrderTickets();
        if (c.message) {
            // A required worker or guest count left unchosen stops the check with one message and
            // no ticket.
            ASSERT_EQ(dialogs->messages.size(), 1);
            EXPECT_TRUE(dialogs->messages.front().text.contains(QString::fromUtf8(c.message)));
            EXPECT_TRUE(tickets().empty());
            continue;
        }
        EXPECT_TRUE(dialogs->messages.empty());
        EXPECT_EQ(tickets().size(), 1u);
        Report& r = TheTicketReport().frxReport_ChekKuh;
        if (c.logOutPrint) {
            // Printing at log-out keeps the worker, role and guests the order already held; role 1
            // shows as Бармен, and report variables come single-quoted.
            EXPECT_EQ(order(2, 0).Naim_OB, "Борис");
            EXPECT_EQ(r.variable("rabotnik"), "'Борис'");
            EXPECT_EQ(r.variable("dolznost"), "'Бармен'");
            EXPECT_EQ(order(2, 0).Klient, 3);
        } else {
            EXPECT_EQ(order(2, 0).Naim_OB, "Анна");
            EXPECT_EQ(order(2, 0).Otvets, 2);
            // Guest index 3 gives 4 guests, one more than the index.
            EXPECT_EQ(order(2, 0).Klient, 4);
            EXPECT_EQ(r.variable("rabotnik"), "'Анна'");
            EXPECT_EQ(r.variable("NumKlient"), "'4'");
        }
    }
    // Without worker on the order panel the order's worker is cleared.
    TheSettings().IspDanBO = TheSettings().Klient = false;
    TheSettings().VihPechChek = TheSettings().IspCvOfPar = false;
    dish("Хлеб", 1);
    PrintOrderTickets();
    // With neither worker nor guests required, the order's worker is cleared, its role becomes 0
    // and its guests 1, and rabotnik is an empty quoted string.
    EXPECT_TRUE(order(2, 0).Naim_OB.isEmpty());
    EXPECT_EQ(order(2, 0).Otvets, 0);
    EXPECT_EQ(order(2, 0).Klient, 1);
    EXPECT_EQ(TheTicketReport().frxReport_ChekKuh.variable("rabotnik"), "''");
}

TEST_F(ServiceCheck, VariablesRowFieldsCopiesPauseAndTemplate) {
    // A general template that prints every variable and row field.
    QFile f(dir.filePath("all.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The header prints every ticket variable joined by '|', and the master-data band prints one
    // row per line with its fields, the modifier below on a memo that stretches.
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<kavio-report version="1" title="t">
 <dataset name="frxUserDataSet_Chek"/>
 <page name="Page1" width="400" height="0" margin-left="1" margin-top="1" margin-right="1" margin-bottom="1">
  <band kind="header" name="Header1" height="6">
   <memo name="Vars" x="0" y="0" width="390" height="5" font="Arial" size="6">[Naznach]|[Nstol]|[Nchet]|[NumKlient]|[Prim_Stol]|[Name_Zavd]|[times]</memo>
  </band>
  <band kind="master-data" name="MasterData1" height="12" dataset="frxUserDataSet_Chek">
   <memo name="Row" x="0" y="0" width="390" height="5" font="Arial" size="6">[frxUserDataSet_Chek."nam_bludo"]|[frxUserDataSet_Chek."kol_bludo"]|[frxUserDataSet_Chek."porc_bludo"]|[frxUserDataSet_Chek."edizm_bludo"]|[frxUserDataSet_Chek."cena"]|[frxUserDataSet_Chek."summa"]</memo>
   <memo name="Note" x="0" y="6" width="390" height="5" font="Arial" size="6" stretch="true">[frxUserDataSet_Chek."modif"]</memo>
  </band>
 </page>
</kavio-report>
)");
    f.close();
    // Ost gives the template by file name alone; the file was written into the test directory.
    TheSettings().Ost = "all.xml";
    // With IspDopStol the table shows by its name Веранда in place of its number.
    TheSettings().IspDopStol = true;
    TheSettings().Name_Zavd = "Ромашка";
    TheSettings().KolCopChek = 2;
    // PausMChek yields the single pause of 120 recorded below.
    TheSettings().PausMChek = 120;
    table(2).NameStol = "Веранда";
    table(2).Prim = "у окна";
    // The soup has 3 portions with 1 already printed, so its row lists 2.
    AListStolB& soup = dish("Суп", 3, 0, 0, 1);
    soup.Porc = 250;
    soup.EdIzm = "гр";
    soup.Cena = 12.5;
    // Prim flags 1 and 2 together print as Попозже / На вынос.
    soup.Prim = 1 | 2;
    soup.Modif = "без лука";

    PrintOrderTickets();
    ASSERT_EQ(sink.jobs.size(), 1u);
    const auto& job = sink.jobs.front();
    EXPECT_EQ(job.job.copies, 2);
    EXPECT_FALSE(job.job.showDialog);
    EXPECT_EQ(clock.sleeps(), std::vector<int>{120});
    ASSERT_NE(job.item("Vars"), nullptr);
    // The variables read: kitchen title, table name, check 17, one guest, table note, place name;
    // the trailing time is not compared.
    EXPECT_TRUE(job.item("Vars")->text.startsWith("Чек для кухни|Веранда|17|1|у окна|Ромашка|"))
        << job.item("Vars")->text.toStdString();
    ASSERT_NE(job.item("Row"), nullptr);
    // The row shows 2, the 3 less the 1 printed, yet its sum 37.50 is 12.50 times the whole 3;
    // price and sum keep two decimals.
    EXPECT_EQ(job.item("Row")->text, "Суп|2|250|гр|12.50|37.50");
    const QStringList text = job.textList();
    EXPECT_TRUE(text.join(u'\n').contains("Попозже / На вынос")) << text.join(u'\n').toStdString();
    EXPECT_TRUE(text.join(u'\n').contains("без лука"));

    // A general template that is not there is cleared; the built-in layout prints.
    TheSettings().Ost = "gone.xml";
    dish("Чай", 1);
    PrintOrderTickets();
    // A template file that is missing makes the check clear Ost, and the built-in layout prints
    // instead.
    EXPECT_TRUE(TheSettings().Ost.isEmpty());
}

TEST_F(ServiceCheck, SharePathOfThisWorkstationIsTheLocalPrinter) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {R"(\\192.168.1.1\Kitchen)", "Kitchen"},
        {R"(\\192.168.1.10\Kitchen)", R"(\\192.168.1.10\Kitchen)"},
        {R"(\\192.168.1.100\Kitchen)", R"(\\192.168.1.100\Kitchen)"},
        {R"(\\10.0.0.5\Kitchen)", R"(\\10.0.0.5\Kitchen)"},
        {"Kitchen", "Kitchen"},
        {"", ""},
    };
    for (const auto& [printer, local] : cases)
        EXPECT_EQ(LocalPrinterName(printer, {"192.168.1.1"}), local) << printer;
    // With two local addresses, a host matching either of them is shortened.
    EXPECT_EQ(LocalPrinterName(R"(\\10.0.0.5\Bar)", {"192.168.1.1", "10.0.0.5"}), "Bar");

    // The kitchen printer given as this workstation's own share prints on the local queue Kitchen.
    TheSettings().PrinterK = R"(\\192.168.1.1\Kitchen)";
    dish("Суп", 1);
    PrintOrderTickets();
    EXPECT_EQ(tickets(), (Tickets{{"Kitchen", "Чек для кухни", {"Суп=1"}}}));
}

TEST_F(ServiceCheck, ButtonsOnlyInTheHall) {
    dish("Суп", 1);
    QWidget* button = form->findChild<QPushButton*>("ButtonLabel_ZakKuh");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(form->findChild<QPushButton*>("ButtonLabel_DobZak"), nullptr);
    button->hide();
    TheSettings().WorkMode = 1;
    // The button is hidden, so even in the hall this click prints nothing.
    ButtonLabel_ZakKuhClick();
    button->show();
    TheSettings().WorkMode = 0;
    // Shown but outside the hall, the click prints nothing either; the empty tickets check covers
    // both clicks.
    ButtonLabel_ZakKuhClick();
    EXPECT_TRUE(tickets().empty());
    TheSettings().WorkMode = 1;
    ButtonLabel_ZakKuhClick();
    // Shown and in the hall, the click prints the one kitchen ticket.
    EXPECT_EQ(tickets().size(), 1u);

    // "Отправить Заказ": one refresh at once, in network mode only.
    int refreshes = 0;
    SetSyncTickHook([&] { ++refreshes; });
    ButtonLabel_DobZakClick();
    // In local mode the send button starts no refresh; in network mode, DbMode 2, it starts
    // exactly one.
    EXPECT_EQ(refreshes, 0);
    TheSettings().DbMode = 2;
    ButtonLabel_DobZakClick();
    EXPECT_EQ(refreshes, 1);
    SetSyncTickHook({});
}

TEST_F(ServiceCheck, RefusalTicketsOfOrderEditingPrint) {
    // ChekUdlBl turns refusal tickets on; CB and SpisKuh route them to the bar and to stations.
    TheSettings().ChekUdlBl = true;
    TheSettings().SpisKuh = true;
    TheSettings().CB = true;
    station(5, "Пицца", "Pizza");
    // The order lost its last line: the refusal still prints.
    AListStolB pizza;
    pizza.Naim_nBl = "Маргарита";
    // OtvKuh 5 sends the pizza to station 5 and its printer Pizza, though the line is in no order.
    pizza.OtvKuh = 5;
    AListStolB tea;
    tea.Naim_nBl = "Чай";
    // Otvets 1 is the bar role, so the tea's refusal goes to Bar.
    tea.Otvets = 1;
    const RefusalOrigin from = RefusalOriginOf(2, 0, order(2, 0));
    // MakeRefusalJob pairs a line with the quantity refused, 1 pizza and 2 teas, and
    // PrintOrderRefusal returns true when all printed.
    EXPECT_TRUE(PrintOrderRefusal({MakeRefusalJob(pizza, 1), MakeRefusalJob(tea, 2)}, from));
    const Tickets printed = tickets();
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].printer, "Pizza");
    EXPECT_TRUE(printed[0].title.endsWith(" - Пицца")) << printed[0].title.toStdString();
    EXPECT_EQ(printed[0].rows, QStringList{"Маргарита=1"});
    EXPECT_EQ(printed[1].printer, "Bar");
    EXPECT_EQ(printed[1].rows, QStringList{"Чай=2"});

    // A refusal on a missing printer is reported to the editing code.
    TheSettings().PrinterB = "Nowhere";
    // The bar printer is missing, so the call returns false and nothing is recorded.
    EXPECT_FALSE(PrintOrderRefusal({MakeRefusalJob(tea, 1)}, from));
    EXPECT_TRUE(tickets().empty());
}

// A refusal ticket counts the guests as the bill of the same order does:
// one while guests are not counted, whatever the order holds.
TEST_F(ServiceCheck, ARefusalTicketCountsTheGuestsAsTheBillDoes) {
    TheSettings().ChekUdlBl = true;
    TheSettings().CK = true;
    AListStolB soup;
    soup.Naim_nBl = "Суп";
    struct Case {
        bool counted;
        quint8 klient;
        const char* shown;
    } const cases[] = {{false, 2, "1"}, {true, 3, "3"}, {true, 0, "1"}};
    for (const Case& c : cases) {
        TheSettings().Klient = c.counted;
        order(2, 0).Klient = c.klient;
        ASSERT_TRUE(PrintOrderRefusal({MakeRefusalJob(soup, 1)}, RefusalOriginOf(2, 0, order(2, 0))));
        ASSERT_FALSE(sink.jobs.empty());
        const RecordingPrintSink::TextItem* line = sink.jobs.back().item(QStringLiteral("Memo3"));
        ASSERT_NE(line, nullptr);
        // Memo3 ends with a space and the guest count.
        EXPECT_TRUE(line->text.endsWith(QStringLiteral(" ") + c.shown)) << line->text.toStdString();
    }
}

// In an English interface the built-in ticket's captions are the UI
// language's lines.
TEST_F(ServiceCheck, TheBuiltInTicketTakesItsCaptionsFromTheUiLanguage) {
    // BuiltInLangTable(1) supplies the English lines; indexes outside it give an empty string.
    const QStringList en = BuiltInLangTable(1);
    SetUiLineProvider([en](int n) { return n >= 0 && n < en.size() ? en[n] : QString(); });
    TheSettings().CK = true;
    // The creation time is set 0.01 of a day before now so it is known and Memo12 prints; a zero
    // time leaves Memo12 off.
    order(2, 0).DAT_SOZD = NowDateTime() - 0.01;
    dish("Суп", 2);
    PrintOrderTickets();
    ASSERT_EQ(sink.jobs.size(), 1u);
    const RecordingPrintSink::Job& job = sink.jobs[0];
    // Each memo is built from English lines by index: Memo3 with table 3 and guest count 1, Memo4
    // with check 17, Memo8 and Memo9 from single lines.
    const struct {
        const char* memo;
        QString text;
    } expected[] = {
        {"Memo3", en[59] + " 3 - " + en[154] + " 1"}, {"Memo4", en[60] + " 17"}, {"Memo8", en[44]}, {"Memo9", en[45]}};
    for (const auto& e : expected) {
        const RecordingPrintSink::TextItem* item = job.item(QString::fromLatin1(e.memo));
        ASSERT_NE(item, nullptr) << e.memo;
        EXPECT_EQ(item->text, e.text) << e.memo;
    }
    const RecordingPrintSink::TextItem* created = job.item(QStringLiteral("Memo12"));
    ASSERT_NE(created, nullptr);
    // Memo12 opens with its caption line and a colon before the time.
    EXPECT_TRUE(created->text.startsWith(en[917] + ":")) << created->text.toStdString();
}

TEST_F(ServiceCheck, SendOrderToDbInLocalModeWritesTheStateFile) {
    dish("Суп", 1);
    TheModel().StolChanged = false;
    // In local mode SendOrderToDb returns false yet writes Stol.kv9 into the test directory, even
    // with StolChanged cleared.
    EXPECT_FALSE(SendOrderToDb());
    EXPECT_TRUE(QFile::exists(dir.filePath("Stol.kv9")));
}

// The built-in ticket is a receipt of an 80 mm roll; an order without a
// worker prints no bare ":" line, and what is below it closes up.
TEST_F(ServiceCheck, TheBuiltInTicketIsARollReceiptWithoutAnEmptyWorkerLine) {
    TheSettings().IspDanBO = true;
    w().OfficeComboBoxOB->clear();
    w().OfficeComboBoxOB->addItem("Анна", 2);
    struct Case {
        const char* what;
        int chosen; // the worker on the order panel, -1 none
        bool ispDanBO;
        const char* workerLine; // nullptr: none printed
    };
    const Case cases[] = {
        {"with a worker", 0, true, "Официант: Анна"},
        {"workers off", -1, false, nullptr},
    };
    // RoleNames[2] captions the worker, role 2 being the data of the worker item.
    TheModel().RoleNames[2] = "Официант";
    // columnsWithWorker keeps Memo8's height from the first case for the second to compare, so the
    // cases must keep their order.
    double columnsWithWorker = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TheSettings().IspDanBO = c.ispDanBO;
        w().OfficeComboBoxOB->setCurrentIndex(c.chosen);
        dish("Суп", 1);
        PrintOrderTickets();
        ASSERT_EQ(tickets().size(), 1u);
        const auto& job = sink.jobs.back();
        ASSERT_EQ(job.report.pages.size(), 1u);
        // The page is 80 wide, the roll's width, and taller than 40.
        EXPECT_EQ(job.report.pages[0].width, 80);
        EXPECT_GT(job.report.pages[0].height, 40);
        const auto* worker = job.item("Memo6");
        if (c.workerLine) {
            ASSERT_TRUE(worker);
            EXPECT_EQ(worker->text, QString::fromUtf8(c.workerLine));
        } else {
            EXPECT_EQ(worker, nullptr);
        }
        // No item may be a bare colon, which a caption and name both empty would leave.
        for (const auto& item : job.texts)
            EXPECT_NE(item.text.trimmed(), ":");
        // Without the worker line the column headings in Memo8 sit 4.5 higher than with it.
        const double columns = job.item("Memo8")->pos.y();
        if (c.workerLine)
            columnsWithWorker = columns;
        else
            EXPECT_NEAR(columnsWithWorker - columns, 4.5, 0.01);
        // The layout keeps its worker line for the next ticket.
        EXPECT_TRUE(TheTicketReport().frxReport_ChekKuh.findObject("Memo6")->visible);
    }
}

// Only a line that shows nothing but the worker goes; a line that also
// shows something else stays.
TEST_F(ServiceCheck, ATemplateLosesOnlyItsWorkerOnlyLines) {
    QFile f(dir.filePath("worker.xml"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain and Angled show only the worker, with its role or in angle-bracket form in
    // parentheses; Labelled adds fixed text, Mixed another variable, Other no worker at all.
    f.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<kavio-report version="1" title="t">
 <page name="Page1" width="80" height="0" margin-left="1" margin-top="1" margin-right="1" margin-bottom="1">
  <band kind="header" name="Header1" height="30">
   <memo name="Plain" x="0" y="0" width="70" height="5">[dolznost]: [rabotnik]</memo>
   <memo name="Angled" x="0" y="5" width="70" height="5">([&lt;rabotnik&gt;])</memo>
   <memo name="Labelled" x="0" y="10" width="70" height="5">Работник: [rabotnik]</memo>
   <memo name="Mixed" x="0" y="15" width="70" height="5">[Nchet] / [rabotnik]</memo>
   <memo name="Other" x="0" y="20" width="70" height="5">[Nstol]</memo>
  </band>
 </page>
</kavio-report>
)");
    f.close();
    TheSettings().Ost = "worker.xml";
    dish("Суп", 1);
    // With no worker on the order, Plain and Angled are dropped while Labelled, Mixed and Other
    // still print.
    PrintOrderTickets();
    ASSERT_EQ(sink.jobs.size(), 1u);
    const auto& job = sink.jobs.back();
    for (auto [name, printed] :
         {std::pair{"Plain", false}, {"Angled", false}, {"Labelled", true}, {"Mixed", true}, {"Other", true}})
        EXPECT_EQ(job.item(name) != nullptr, printed) << name;
}

// A refusal ticket names the check its lines came from, also when the
// removal emptied that check (it loses its number) or made another check of
// the table current.
TEST_F(ServiceCheck, RefusalTicketsNameTheCheckTheLinesCameFrom) {
    TheSettings().ChekUdlBl = true;
    TheSettings().Pok_Predupr = false;
    TheSettings().WorkMode = 1;
    showHall();
    struct Case {
        const char* what;
        const char* action; // the order view's menu item
        bool secondCheck;   // the lines are on the table's second check
    };
    const Case cases[] = {
        {"the whole order deleted", "Udal_Zakaz", false},
        {"the last line of the second check removed", "UdalL3", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every check of table 2 is emptied so each case starts with only its own lines.
        for (auto& o : table(2).PLStol)
            FreeRecordList(o->PLStol);
        // Check numbers 17 and 18 tell the two checks apart on the refusal ticket.
        order(2, 0).NChek = 17;
        dish("Суп", 1, 0, 0, 1);
        TheModel().CurZak = 0;
        if (c.secondCheck) {
            order(2, 1).NChek = 18;
            // The tea is printed whole, BilPet 2, so removing it has to print a refusal.
            addLine(2, 1, "Чай", 2, 50).BilPet = 2;
            TheModel().CurZak = 1;
            // CurZak and PozZak point at the second check, so the order view shows its tea as row
            // 0.
            table(2).PozZak = 1;
        }
        RebuildCheckTabs(2);
        SetActiveCheckTab(TheModel().CurZak);
        // The tabs are rebuilt and the order shown so the menu action works on the view's selected
        // row 0.
        ShowTableOrder(false, true);
        w().ListView3->selectionModel()->select(w().ListView3Model->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        w().ListView3->setCurrentIndex(w().ListView3Model->index(0, 0));
        QAction* item = form->findChild<QAction*>(c.action);
        ASSERT_NE(item, nullptr);
        // The action deletes the whole order or removes the selected line, printing its refusal.
        item->trigger();
        ASSERT_EQ(sink.jobs.size() - taken, 1u);
        const auto* number = sink.jobs.back().item("Memo4");
        ASSERT_NE(number, nullptr);
        // The ticket names the check the line came from, 17 or 18, even after removal emptied it
        // or changed the current check.
        EXPECT_EQ(number->text, c.secondCheck ? "Счёт № 18" : "Счёт № 17");
        // tickets() is called here for its effect of taking the recorded jobs, so the next case
        // counts only its own.
        tickets();
    }
}

// The creation time of the order ends the ticket when it is known; an order
// whose time was never set prints no zero date, and the layout keeps its
// line for the next ticket.
TEST_F(ServiceCheck, ACreationTimeThatIsNotKnownIsLeftOffTheTicket) {
    const TDateTime created = ToDateTime(QDateTime(QDate(2026, 12, 15), QTime(12, 30, 5)));
    // A zero creation time runs first, then a known one.
    for (const TDateTime t : {TDateTime(0), created}) {
        SCOPED_TRACE(t);
        FreeRecordList(order(2, 0).PLStol);
        order(2, 0).DAT_SOZD = t;
        dish("Суп", 1);
        PrintOrderTickets();
        ASSERT_EQ(tickets().size(), 1u);
        const auto& job = sink.jobs.back();
        // No text may carry the year 1899, as a zero time printed as a date would.
        EXPECT_FALSE(job.textList().join(u' ').contains("1899"));
        const auto* line = job.item("Memo12");
        // A zero time leaves Memo12 off; a known time prints its caption with day, month, year and
        // seconds.
        if (t == 0) {
            EXPECT_EQ(line, nullptr);
        } else {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->text, "Заказ создан: 15.12.2026 12:30:05");
        }
        // The layout object stays visible, so the next ticket with a known time can still print
        // it.
        EXPECT_TRUE(TheTicketReport().frxReport_ChekKuh.findObject("Memo12")->visible);
    }
}
