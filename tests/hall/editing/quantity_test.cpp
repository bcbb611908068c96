// Changing the quantity of a line: the typed text, the passwords of printed
// and unprinted lines, the journal, the stop list and the refusal tickets.
#include "editing_fixture.h"

#include "hall/editing/editing_common.h"
#include "hall/editing/line_editing.h"

namespace {

class Quantity : public EditingFixture {};

struct TextCase {
    const char* text;
    double expected; // the line's new quantity; 0: the line is gone
    bool logged;     // event 39 written
};

TEST_F(Quantity, TypedTextAddsSubtractsOrSetsAndNonNumbersChangeNothing) {
    // Each case starts from a line of 3. "+2" adds to give 5. "-5" and "-3" reach zero and the
    // line is removed. "1" and "2,5" set the quantity, with a comma as decimal mark. "3" equals
    // the old quantity, so nothing is logged. The remaining texts are not numbers or overflow, and
    // they change nothing.
    const TextCase cases[] = {
        {"+2", 5, true},   {"-5", 0, true},  {"-3", 0, true}, {"1", 1, true}, {"2,5", 2.5, true},  {"3", 3, false},
        {"abc", 3, false}, {"+x", 3, false}, {"-", 3, false}, {"", 3, false}, {"1e400", 3, false},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        // The event log is removed so eventTexts(39) sees only the current case's entry.
        QFile::remove(EventLogPath());
        FreeRecordList(order().PLStol);
        addLine(*borsch, 3);
        order().ZapBD = true;
        select({0});
        dialogs->inputs = {QString::fromUtf8(c.text)};
        Vvod_KolClick();
        if (c.expected == 0) {
            EXPECT_TRUE(lines().empty());
        } else {
            ASSERT_EQ(lines().size(), 1u);
            EXPECT_DOUBLE_EQ(lines()[0]->Kol, c.expected);
        }
        EXPECT_EQ(!eventTexts(39).isEmpty(), c.logged);
        // Only a change marks the order for writing; an emptied one starts
        // clean, as a deleted one does.
        EXPECT_EQ(order().ZapBD, !c.logged || c.expected == 0) << "only a change marks the order for writing";
    }
}

TEST_F(Quantity, ParserTable) {
    struct P {
        const char* text;
        std::optional<double> value;
    };
    // With a current quantity of 3 the parser returns the resulting quantity, not the change: "+2"
    // gives 5 and "-5" gives -2, which Vvod_KolClick treats as emptying the line. Surrounding
    // spaces are accepted. A sign with no digits, a double sign, trailing letters or a value
    // beyond what a sum can hold gives no value.
    const P cases[] = {{"+2", 5},
                       {"-5", -2},
                       {" 4 ", 4},
                       {"0,5", 0.5},
                       {"abc", std::nullopt},
                       {"+", std::nullopt},
                       {"--1", std::nullopt},
                       {"2x", std::nullopt},
                       {"1e300", std::nullopt}, // no quantity a sum can take
                       {"+99999999999", std::nullopt}};
    for (const P& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseQuantityChange(QString::fromUtf8(c.text), 3), c.value);
    }
}

struct PasswordCase {
    const char* name;
    double printed;             // BilPet of the line of 3
    bool billPrinted;           // BPChekR
    std::vector<QString> typed; // order password, quantity, second password
    double expected;
};

TEST_F(Quantity, PrintedLinesAskTheRemovalPasswordUnprintedTheOrderPassword) {
    // The two passwords have different values, so a case can tell which one was asked for from
    // which answer is accepted.
    TheSettings().IspParolZakaz = true;
    TheSettings().ParolZakaz = "11";
    TheSettings().IspParolUdalBl = true;
    TheSettings().ParolUdalBl = "22";
    // Lowering a line with a printed part, or under a printed bill, asks for the removal password
    // "22" after the quantity. Lowering an unprinted line, or raising any line, asks for the order
    // password "11" only, before the quantity. A wrong answer to either password leaves the line
    // at 3.
    const PasswordCase cases[] = {
        // The order password was asked before the quantity: not again.
        {"unprinted lowered: the order password once", 0, false, {"11", "1"}, 1},
        {"printed lowered with the removal password", 1, false, {"11", "1", "22"}, 1},
        {"printed lowered, order password refused", 1, false, {"11", "1", "11"}, 3},
        {"printed bill counts as printed", 0, true, {"11", "2", "22"}, 2},
        {"raising asks nothing more", 2, false, {"11", "5"}, 5},
        {"wrong order password", 0, false, {"99"}, 3},
    };
    for (const PasswordCase& c : cases) {
        SCOPED_TRACE(c.name);
        FreeRecordList(order().PLStol);
        addLine(*borsch, 3, c.printed);
        order().BPChekR = c.billPrinted;
        select({0});
        // The scripted answers are refilled for each case, so no answer is left over from the case
        // before.
        dialogs->inputs.clear();
        for (const QString& t : c.typed)
            dialogs->inputs.push_back(t);
        Vvod_KolClick();
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_DOUBLE_EQ(lines()[0]->Kol, c.expected);
        EXPECT_TRUE(dialogs->inputs.empty()) << "every scripted answer was asked for";
    }
}

// The line of 3 is fully printed, and with IspParolUdalBl off only the order password and the
// quantity are scripted.
TEST_F(Quantity, WithoutTheRemovalSwitchLoweringAsksTheOrderPasswordOnce) {
    TheSettings().IspParolZakaz = true;
    TheSettings().ParolZakaz = "11";
    addLine(*borsch, 3, 3);
    select({0});
    dialogs->inputs = {QString("11"), QString("1")};
    Vvod_KolClick();
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 1);
}

TEST_F(Quantity, LoweringBelowThePrintedPartPrintsARefusalForTheDifference) {
    TheSettings().ChekUdlBl = true;
    TheSettings().CK = true;
    // A line of 4 with 3 printed is lowered to 1: the printed part falls to 1, and the refusal
    // ticket covers the 3 - 1 = 2 portions that had been printed.
    addLine(*borsch, 4, 3);
    select({0});
    dialogs->inputs = {QString("1")};
    Vvod_KolClick();
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 1);
    EXPECT_DOUBLE_EQ(lines()[0]->BilPet, 1);
    ASSERT_EQ(printer.tickets.size(), 1u);
    EXPECT_EQ(printer.tickets[0].where, "role 0");
    EXPECT_EQ(printer.tickets[0].title, "Отказ от блюда");
    ASSERT_EQ(printer.tickets[0].rows.size(), 1u);
    EXPECT_EQ(printer.tickets[0].rows[0].first, "Борщ");
    EXPECT_DOUBLE_EQ(printer.tickets[0].rows[0].second, 2);
}

struct TicketCase {
    const char* name;
    quint8 role;
    qint32 station;
    bool spisKuh, ck, ck2, cb, cb2;
    // The expected ticket destinations, in print order; empty when no ticket is printed.
    std::vector<QString> where;
};

TEST_F(Quantity, RefusalTicketsGoToTheStationOrTheRolePrinters) {
    TheSettings().ChekUdlBl = true;
    // Station 7 has its own printer and station 8 has none; station 3 is not in ListKuh.
    auto kuh = std::make_unique<AListKuh>();
    kuh->ID = 7;
    kuh->Povar = "Горячий цех";
    kuh->Printr = "HotPrinter";
    TheModel().ListKuh.push_back(std::move(kuh));
    auto cold = std::make_unique<AListKuh>();
    cold->ID = 8;
    cold->Povar = "Холодный цех"; // no printer of its own
    TheModel().ListKuh.push_back(std::move(cold));
    // With SpisKuh on, a line at a listed station that has a printer gets one ticket there instead
    // of its role printers. An unlisted station, a station without a printer, or SpisKuh off falls
    // back to the role printers: CK and CK2 for role 0, CB and CB2 for role 1. A bar line with CB
    // off gets no ticket.
    const TicketCase cases[] = {
        {"kitchen line", 0, 0, false, true, false, false, false, {"role 0"}},
        {"kitchen, second printer too", 0, 0, false, true, true, false, false, {"role 0", "role 0 second"}},
        {"station replaces the kitchen printer", 0, 7, true, true, true, false, false, {"station 7"}},
        {"station of another line", 0, 3, true, true, false, false, false, {"role 0"}},
        {"stations off", 0, 7, false, true, false, false, false, {"role 0"}},
        {"a bar dish at a station goes to the station only", 1, 7, true, true, false, true, true, {"station 7"}},
        {"a station without a printer leaves the dish to its role", 1, 8, true, true, false, true, false, {"role 1"}},
        {"a station without a printer, kitchen dish", 0, 8, true, true, false, false, false, {"role 0"}},
        {"bar line", 1, 0, false, true, false, true, true, {"role 1", "role 1 second"}},
        {"bar tickets off", 1, 0, false, true, true, false, false, {}},
    };
    for (const TicketCase& c : cases) {
        SCOPED_TRACE(c.name);
        TheSettings().SpisKuh = c.spisKuh;
        TheSettings().CK = c.ck;
        TheSettings().CK2 = c.ck2;
        TheSettings().CB = c.cb;
        TheSettings().CB2 = c.cb2;
        printer.tickets.clear();
        FreeRecordList(order().PLStol);
        AListStolB& line = addLine(*borsch, 2, 2);
        line.Otvets = c.role;
        line.OtvKuh = c.station;
        select({0});
        // "-1" lowers a line of 2, both portions printed, to 1, so every ticket carries one
        // portion and BilPet ends at 1.
        dialogs->inputs = {QString("-1")};
        Vvod_KolClick();
        std::vector<QString> where;
        for (const auto& t : printer.tickets) {
            where.push_back(t.where);
            EXPECT_DOUBLE_EQ(t.rows.at(0).second, 1);
        }
        EXPECT_EQ(where, c.where);
        // Only a ticket sent to station 7 adds the station's name to its title.
        if (c.station == 7 && c.spisKuh) {
            EXPECT_EQ(printer.tickets.at(0).title, "Отказ от блюда - Горячий цех");
        }
        EXPECT_DOUBLE_EQ(lines().at(0)->BilPet, 1);
    }
}

TEST_F(Quantity, AFailedTicketIsReportedAndTheChangeStands) {
    TheSettings().ChekUdlBl = true;
    TheSettings().VUchetUdal = true;
    TheSettings().IspStopList = true;
    // The 2 removed portions return to the remainder of 5 and give 7, and one journal entry is
    // written: the failed ticket undoes neither.
    borsch->KolSL = 5;
    addLine(*borsch, 3, 3);
    // The printer fails; the change must stand, the ticket is tried once, and the printer's error
    // reaches the user's messages.
    printer.fail = true;
    select({0});
    dialogs->inputs = {QString("1")};
    Vvod_KolClick();
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 1);
    EXPECT_DOUBLE_EQ(lines()[0]->BilPet, 1);
    EXPECT_EQ(TheModel().ListUdalBl.size(), 1u);
    EXPECT_DOUBLE_EQ(borsch->KolSL, 7);
    EXPECT_EQ(printer.tickets.size(), 1u) << "printed once, not repeated";
    ASSERT_FALSE(messageTexts().isEmpty());
    EXPECT_TRUE(messageTexts().last().contains("printer offline"));
}

TEST_F(Quantity, JournalEntriesFollowThePrintedRuleAndNameTheLoggedInWorker) {
    TheSettings().VUchetUdal = true;
    // The order's Naim_OB is the name written into the journal while workers do not log in.
    order().Naim_OB = "Иванова";
    struct J {
        const char* name;
        bool vnUd;
        double printed;
        const char* typed;
        size_t entries;
        double kol;
    };
    // Each case uses a line of 3. Typing "1" removes 2 portions. With VnUdBlChek on, an unprinted
    // removal is not journaled, while with 2 printed the entry still holds all 2 removed. "-5"
    // journals 3, the most the line held.
    const J cases[] = {
        {"every removal journaled", false, 0, "1", 1, 2},
        {"unprinted not journaled with VnUdBlChek", true, 0, "1", 0, 0},
        {"printed above the new quantity journaled", true, 2, "1", 1, 2},
        {"removal below zero journals only what was there", false, 0, "-5", 1, 3},
    };
    for (const J& c : cases) {
        SCOPED_TRACE(c.name);
        TheSettings().VnUdBlChek = c.vnUd;
        FreeRecordList(TheModel().ListUdalBl);
        FreeRecordList(order().PLStol);
        addLine(*borsch, 3, c.printed);
        const qint32 number = order().NChek; // an emptied order gives it up
        select({0});
        dialogs->inputs = {QString::fromUtf8(c.typed)};
        Vvod_KolClick();
        ASSERT_EQ(TheModel().ListUdalBl.size(), c.entries);
        if (c.entries) {
            const AListUdalBl& e = *TheModel().ListUdalBl[0];
            EXPECT_DOUBLE_EQ(e.Kol, c.kol);
            EXPECT_EQ(e.Kto, "Иванова");
            EXPECT_EQ(e.ID, borsch->ID);
            // The journal's Stol is the one-based table number, CurStol plus one.
            EXPECT_EQ(e.Stol, TheModel().CurStol + 1);
            EXPECT_EQ(e.NChet, number);
        }
    }

    // Workers log in: the logged-in worker removed it, not the order's one.
    TheSettings().IspDanBO = TheSettings().IspCvOfPar = true;
    auto ob = std::make_unique<AListOB>();
    ob->ID = 5;
    ob->Naim_OB = "Петров";
    TheModel().ListOB.push_back(std::move(ob));
    // LogWorkerId 5 matches the ListOB entry added above, so "Петров" replaces the order's Naim_OB
    // in the entry.
    TheAccessState().LogWorkerId = 5;
    TheSettings().VnUdBlChek = false;
    FreeRecordList(TheModel().ListUdalBl);
    FreeRecordList(order().PLStol);
    addLine(*borsch, 3);
    select({0});
    dialogs->inputs = {QString("2")};
    Vvod_KolClick();
    ASSERT_EQ(TheModel().ListUdalBl.size(), 1u);
    EXPECT_EQ(TheModel().ListUdalBl[0]->Kto, "Петров");
}

TEST_F(Quantity, RemovedQuantitiesGoBackToTheStopListAndBringADishBack) {
    TheSettings().IspStopList = true;
    // The dish starts with nothing left on the stop list and Blud_Isp false. Removing the whole
    // line of 3 with "-5" gives back 3, not 5, sets Blud_Isp and sets PoslChanged.
    borsch->KolSL = 0;
    borsch->Blud_Isp = false;
    addLine(*borsch, 3);
    select({0});
    dialogs->inputs = {QString("-5")};
    Vvod_KolClick();
    EXPECT_TRUE(lines().empty());
    EXPECT_DOUBLE_EQ(borsch->KolSL, 3) << "never more than the line held";
    EXPECT_TRUE(borsch->Blud_Isp);
    EXPECT_TRUE(TheModel().PoslChanged);
}

TEST_F(Quantity, RaisingMarksTheLineChangedForTheKitchen) {
    AListStolB& line = addLine(*borsch, 1);
    // DAT_OTM starts at a nonzero value that raising the quantity resets to 1, and the journal
    // records the change as " - 1 -> 2".
    line.DAT_OTM = 45000;
    select({0});
    dialogs->inputs = {QString("+1")};
    Vvod_KolClick();
    EXPECT_DOUBLE_EQ(lines()[0]->DAT_OTM, 1);
    const QStringList texts = eventTexts(39);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(" - 1 -> 2")) << texts[0].toStdString();
}

TEST_F(Quantity, ADeliveryOrLockedOrderIsLeftAlone) {
    addLine(*borsch, 3);
    select({0});
    // A nonzero ID_Dost, and then ZakazLocked, each stop the action before any prompt, so the
    // scripted "1" is never read.
    order().ID_Dost = 4;
    dialogs->inputs = {QString("1")};
    Vvod_KolClick();
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 3);
    order().ID_Dost = 0;
    TheDialogExchange().ZakazLocked = true;
    Vvod_KolClick();
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 3);
    EXPECT_TRUE(dialogs->prompts.isEmpty());
}

} // namespace

namespace {

class RaisedQuantity : public EditingFixture {};

struct RaiseCase {
    const char* typed;
    double kol;       // the line's quantity afterwards
    double remainder; // the dish's stop-list remainder afterwards
    const char* said; // the start of the message shown, or nothing
    double start = 2; // the remainder before
};

// A quantity raised by hand takes the dishes from the stop list as an
// addition does: never more than is left, and what it took is what a later
// removal gives back.
TEST_F(RaisedQuantity, TakesFromTheStopListAsAnAdditionDoes) {
    TheSettings().IspStopList = true;
    // The remainder is 2 and the line is 1. "+3" needs 3 of the 2 left, so it is refused with a
    // message. "+1" takes 1 and leaves 1. "3" takes the 2 left and reports the dish as finished.
    // "1,5" takes nothing from the remainder and is not refused even when only 0.25 is left.
    const RaiseCase cases[] = {
        {"+3", 1, 2, "Добавление блюда невозможна"}, // more than is left: nothing changes
        {"+1", 2, 1, nullptr},
        {"3", 3, 0, "Данное блюдо уже закончилось."}, // all that was left
        {"1,5", 1.5, 2, nullptr},                     // a weighed part is not counted
        {"1,5", 1.5, 0.25, nullptr, 0.25},            // nor held against what is left
    };
    // The Vvod_Kol action is triggered through the form, as the menu does, rather than by calling
    // Vvod_KolClick.
    QAction* correct = AForm1()->findChild<QAction*>(QStringLiteral("Vvod_Kol"));
    ASSERT_NE(correct, nullptr);
    for (const RaiseCase& c : cases) {
        SCOPED_TRACE(c.typed);
        FreeRecordList(order().PLStol);
        dialogs->messages.clear();
        borsch->KolSL = c.start;
        addLine(*borsch, 1);
        select({0});
        dialogs->inputs = {QString::fromUtf8(c.typed)};
        correct->trigger();
        ASSERT_EQ(lines().size(), 1u);
        EXPECT_DOUBLE_EQ(lines()[0]->Kol, c.kol);
        EXPECT_DOUBLE_EQ(borsch->KolSL, c.remainder);
        if (c.said) {
            ASSERT_EQ(messageTexts().size(), 1);
            EXPECT_TRUE(messageTexts()[0].startsWith(QString::fromUtf8(c.said))) << messageTexts()[0].toStdString();
        } else {
            EXPECT_TRUE(messageTexts().isEmpty());
        }
    }

    // Taken and given back: the remainder is where it started.
    FreeRecordList(order().PLStol);
    // Raising the line from 1 to 4 takes 3 and leaves 2. Setting it to 0 gives back all 4 the line
    // held, so the remainder ends at 6.
    borsch->KolSL = 5;
    addLine(*borsch, 1);
    select({0});
    dialogs->inputs = {QString("4")};
    correct->trigger();
    EXPECT_DOUBLE_EQ(borsch->KolSL, 2);
    select({0});
    dialogs->inputs = {QString("0")};
    correct->trigger();
    EXPECT_TRUE(lines().empty());
    EXPECT_DOUBLE_EQ(borsch->KolSL, 6) << "the first portion was taken when it was added";
}

} // namespace
