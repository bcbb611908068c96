// Removing lines and deleting a whole order: confirmation, reason dialog,
// journal, stop list, refusal tickets after the change, check tabs.
#include "editing_fixture.h"

#include "hall/editing/line_editing.h"
#include "core/storage/statefile.h"
#include "hall/tables/check_tabs.h"

#include <QTabBar>

namespace {

class Removal : public EditingFixture {};

// Three lines are added and rows 0 and 2 are selected. The selection is walked last first, so the
// first question is about tea in row 2, and the scripted No keeps it. The second question is about
// borsch, and Yes removes it. That leaves solyanka then tea.
TEST_F(Removal, SelectedLinesGoLastFirstAndNoKeepsALine) {
    TheSettings().Pok_Predupr = true;
    addLine(*borsch, 1);
    addLine(*solyanka, 2);
    addLine(*tea, 3);
    select({0, 2});
    dialogs->answers = {MsgAnswer::No, MsgAnswer::Yes}; // tea asked first (kept), then borsch (removed)
    UdalL3Click();
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_EQ(lines()[0]->Naim, "Солянка");
    EXPECT_EQ(lines()[1]->Naim, "Чай");
    ASSERT_EQ(dialogs->messages.size(), 2);
    EXPECT_EQ(dialogs->messages[0].text.trimmed(), "Вы хотите удалить из заказа Чай ?");
    // Only the removed borsch writes a code 38 event; the kept tea writes none.
    EXPECT_EQ(eventTexts(38).size(), 1);
}

TEST_F(Removal, TheReasonDialogGivesReasonAndWrittenOffAndItsCancelKeepsTheLine) {
    TheSettings().VUchetUdal = true;
    TheSettings().VUchetUdalPS = true;
    TheSettings().ChekUdlBl = true;
    TheSettings().IspStopList = true;
    // Stock starts at 1 so the return shows: removing a line of quantity 2 must bring KolSL to 3,
    // and a cancel must leave it at 1.
    borsch->KolSL = 1;
    // A nonzero third argument marks the line as printed, which is why a refusal ticket is
    // expected once it is removed.
    addLine(*borsch, 2, 2);
    // The order's Naim_OB is set so the journal entry can be checked to copy it into Kto.
    order().Naim_OB = "Иванова";

    select({0});
    // A std::nullopt answer scripts a cancel of the reason dialog. Cancelling must leave the line,
    // the journal, the tickets and the stock as they were.
    answerRemoval(std::nullopt);
    UdalL3Click();
    EXPECT_EQ(lines().size(), 1u) << "cancel keeps the line";
    EXPECT_TRUE(TheModel().ListUdalBl.empty());
    EXPECT_TRUE(printer.tickets.empty());
    EXPECT_DOUBLE_EQ(borsch->KolSL, 1);

    select({0});
    // The second argument comes back as Spis 1 in the journal entry, next to the typed reason in
    // Prim.
    answerRemoval(QString("Пролили"), true);
    UdalL3Click();
    EXPECT_TRUE(lines().empty());
    ASSERT_EQ(TheModel().ListUdalBl.size(), 1u);
    const AListUdalBl& e = *TheModel().ListUdalBl[0];
    EXPECT_EQ(e.Prim, "Пролили");
    EXPECT_EQ(e.Spis, 1);
    EXPECT_DOUBLE_EQ(e.Kol, 2);
    EXPECT_EQ(e.Kto, "Иванова");
    EXPECT_DOUBLE_EQ(borsch->KolSL, 3);
    ASSERT_EQ(printer.tickets.size(), 1u);
    // linesLeft 0 proves the ticket was printed after the line had already left the order.
    EXPECT_EQ(printer.tickets[0].linesLeft, 0u) << "the line was gone before the ticket printed";
    // The ticket's first row carries the removed quantity, 2.
    EXPECT_DOUBLE_EQ(printer.tickets[0].rows.at(0).second, 2);
    // The reason is new: it joins the list of reasons.
    ASSERT_EQ(TheModel().ListPrimUdalBl.size(), 1u);
}

// With VUchetUdal on but VUchetUdalPS off, no dialog opens. The entry is still written, with an
// empty Prim and Spis 0, and one code 38 event is logged.
TEST_F(Removal, WithoutAReasonDialogTheEntryHasNoReason) {
    TheSettings().VUchetUdal = true;
    addLine(*borsch, 1);
    select({0});
    UdalL3Click();
    ASSERT_EQ(TheModel().ListUdalBl.size(), 1u);
    EXPECT_TRUE(TheModel().ListUdalBl[0]->Prim.isEmpty());
    EXPECT_EQ(TheModel().ListUdalBl[0]->Spis, 0);
    EXPECT_TRUE(dialogs->dialogs.isEmpty());
    EXPECT_EQ(eventCodes(), std::vector<qint32>({38}));
}

// With VnUdBlChek on, the unprinted borsch is removed and logged but not journaled. The tea,
// marked printed, is both. Each removal logs a 38, hence two texts.
TEST_F(Removal, AnUnprintedLineWithTheAfterPrintRuleIsOnlyLogged) {
    TheSettings().VUchetUdal = true;
    TheSettings().VnUdBlChek = true;
    addLine(*borsch, 1);
    addLine(*tea, 1, 1);
    select({0, 1});
    UdalL3Click();
    EXPECT_TRUE(lines().empty());
    ASSERT_EQ(TheModel().ListUdalBl.size(), 1u) << "only the printed tea is journaled";
    EXPECT_EQ(TheModel().ListUdalBl[0]->NaimBl, "Чай");
    EXPECT_EQ(eventTexts(38).size(), 2);
}

// Each click consumes one scripted input. The order password "11" is refused, so both lines stay.
// The second click reuses the same selection and succeeds with the removal password "22".
TEST_F(Removal, PrintedLinesAskTheRemovalPassword) {
    TheSettings().IspParolZakaz = true;
    TheSettings().ParolZakaz = "11";
    TheSettings().IspParolUdalBl = true;
    TheSettings().ParolUdalBl = "22";
    addLine(*borsch, 1);
    addLine(*tea, 1, 1);
    select({0, 1});
    dialogs->inputs = {QString("11")};
    UdalL3Click();
    EXPECT_EQ(lines().size(), 2u) << "the order password is not enough";
    dialogs->inputs = {QString("22")};
    UdalL3Click();
    EXPECT_TRUE(lines().empty());
}

// The last two addLine arguments place the lines on checks 0 and 1 of the current table. PozZak
// and CurZak are set to 1 so the second check is current, with its tab active and the tab control
// shown.
TEST_F(Removal, EmptyingTheSecondCheckMakesTheFirstCurrentAndHidesTheTabs) {
    addLine(*borsch, 1, 0, TheModel().CurStol, 0);
    addLine(*tea, 1, 0, TheModel().CurStol, 1);
    TheModel().ListStolK[size_t(TheModel().CurStol)]->PozZak = 1;
    TheModel().CurZak = 1;
    RebuildCheckTabs(TheModel().CurStol);
    SetActiveCheckTab(1);
    TheHallWidgets()->PageControlKZ->show();
    ASSERT_EQ(CheckTabCount(), 2);
    select({0});
    UdalL3Click();
    // After its only line goes, the hall falls back to check 0 in both CurZak and the table's
    // PozZak. One tab is left and PageControlKZ is hidden.
    EXPECT_EQ(TheModel().CurZak, 0);
    EXPECT_EQ(TheModel().ListStolK[size_t(TheModel().CurStol)]->PozZak, 0);
    EXPECT_EQ(CheckTabCount(), 1);
    EXPECT_TRUE(TheHallWidgets()->PageControlKZ->isHidden());
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->Naim, "Борщ");
}

// fill sets up order 8 with a discount of 10 and three lines. Borsch has quantity 2, is printed
// and has Otvets 0. Tea has quantity 1, is unprinted and has Otvets 1. Solyanka has quantity 1, is
// printed and has Otvets 1.
class DeleteOrder : public EditingFixture {
protected:
    void fill() {
        AListStol& o = order();
        o.ID_OB = 8;
        o.Naim_OB = "Смирнов";
        o.Skidka = 10;
        // addLine returns the new line, so Otvets can be set in place.
        addLine(*borsch, 2, 2).Otvets = 0;
        addLine(*tea, 1, 0).Otvets = 1;
        addLine(*solyanka, 1, 1).Otvets = 1;
    }
};

TEST_F(DeleteOrder, KeepsTheWorkerReturnsStockJournalsPrintedLinesAndLogs43) {
    TheSettings().VUchetUdal = true;
    TheSettings().VUchetUdalPS = true;
    TheSettings().IspStopList = true;
    TheSettings().ChekUdlBl = true;
    TheSettings().CK = TheSettings().CB = true;
    // Stock is zeroed so each KolSL afterwards equals the returned quantity: 2, 1, 1. The
    // unprinted tea is included.
    borsch->KolSL = tea->KolSL = solyanka->KolSL = 0;
    fill();
    // NChek is read before the deletion because the deletion resets it to 0, while every journal
    // entry must keep the old number.
    const qint32 check = order().NChek;
    answerRemoval(QString("Гость ушёл"));
    ASSERT_TRUE(DeleteWholeOrder());

    EXPECT_TRUE(lines().empty());
    // Deleting the order keeps ID_OB and Naim_OB but clears Skidka and NChek.
    EXPECT_EQ(order().ID_OB, 8);
    EXPECT_EQ(order().Naim_OB, "Смирнов");
    EXPECT_EQ(order().Skidka, 0);
    EXPECT_EQ(order().NChek, 0);
    EXPECT_DOUBLE_EQ(borsch->KolSL, 2);
    EXPECT_DOUBLE_EQ(tea->KolSL, 1);
    EXPECT_DOUBLE_EQ(solyanka->KolSL, 1);
    EXPECT_EQ(dialogs->dialogs.size(), 1) << "one reason for the whole order";
    ASSERT_EQ(TheModel().ListUdalBl.size(), 2u) << "the unprinted tea is not journaled";
    for (const auto& e : TheModel().ListUdalBl) {
        EXPECT_EQ(e->Prim, "Гость ушёл");
        EXPECT_EQ(e->NChet, check);
    }
    // One ticket is printed per role. Role 1 lists only solyanka, because tea was never printed.
    ASSERT_EQ(printer.tickets.size(), 2u);
    EXPECT_EQ(printer.tickets[0].where, "role 0");
    EXPECT_EQ(printer.tickets[1].where, "role 1");
    ASSERT_EQ(printer.tickets[1].rows.size(), 1u) << "only what the bar had printed";
    EXPECT_EQ(printer.tickets[1].rows[0].first, "Солянка");
    const QStringList e43 = eventTexts(43);
    ASSERT_EQ(e43.size(), 1);
    // The 43 text must hold the one-based table number followed by ".1". For example, CurStol 4
    // gives "5.1".
    EXPECT_TRUE(e43[0].contains(QString::number(TheModel().CurStol + 1) + ".1"));
}

// As the service check sent them: a station's refusal lists its printed
// dishes of every role, the role printers those without a printing station.
TEST_F(DeleteOrder, StationRefusalsListTheirDishesOfEveryRole) {
    TheSettings().ChekUdlBl = true;
    TheSettings().SpisKuh = true;
    TheSettings().CK = TheSettings().CB = true;
    // Station 7 is appended to ListKuh. Lines whose OtvKuh is 7 go to its ticket whatever their
    // Otvets, so borsch (role 0) and solyanka (role 1) share it. Tea has no station and goes to
    // the role 1 printer.
    auto station = std::make_unique<AListKuh>();
    station->ID = 7;
    station->Povar = "Горячий цех";
    station->Printr = "HotPrinter";
    TheModel().ListKuh.push_back(std::move(station));
    fill();
    lines()[0]->OtvKuh = 7; // kitchen borsch, printed
    lines()[1]->BilPet = 1; // bar tea without a station, printed
    lines()[2]->OtvKuh = 7; // bar solyanka, printed
    ASSERT_TRUE(DeleteWholeOrder());
    ASSERT_EQ(printer.tickets.size(), 2u);
    EXPECT_EQ(printer.tickets[0].where, "station 7");
    EXPECT_EQ(printer.tickets[0].title, "Отказ от блюда - Горячий цех");
    ASSERT_EQ(printer.tickets[0].rows.size(), 2u);
    EXPECT_EQ(printer.tickets[0].rows[0].first, "Борщ");
    EXPECT_EQ(printer.tickets[0].rows[1].first, "Солянка");
    EXPECT_EQ(printer.tickets[1].where, "role 1");
    ASSERT_EQ(printer.tickets[1].rows.size(), 1u);
    EXPECT_EQ(printer.tickets[1].rows[0].first, "Чай");
}

// Both ways of refusing make DeleteWholeOrder return false. The first is cancelling the reason
// dialog. The second is a No to the Pok_Predupr question. In both cases no journal entry or 43
// event is written.
TEST_F(DeleteOrder, CancelOrNoLeavesEverything) {
    TheSettings().VUchetUdal = true;
    TheSettings().VUchetUdalPS = true;
    fill();
    answerRemoval(std::nullopt);
    EXPECT_FALSE(DeleteWholeOrder());
    EXPECT_EQ(lines().size(), 3u);
    TheSettings().Pok_Predupr = true;
    dialogs->answers = {MsgAnswer::No};
    EXPECT_FALSE(DeleteWholeOrder());
    EXPECT_EQ(lines().size(), 3u);
    EXPECT_TRUE(TheModel().ListUdalBl.empty());
    EXPECT_TRUE(eventTexts(43).isEmpty());
}

// With the printer failing, the deletion is still carried through. The lines are gone, the two
// printed lines are journaled, and a message tells of the failure.
TEST_F(DeleteOrder, APrintFailureUndoesNothing) {
    TheSettings().ChekUdlBl = true;
    TheSettings().VUchetUdal = true;
    fill();
    printer.fail = true;
    Udal_ZakazClick();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(TheModel().ListUdalBl.size(), 2u);
    EXPECT_FALSE(messageTexts().isEmpty());
}

// A third line is put on check 2, so there are two tabs for checks 0 and 2. Deleting check 0 must
// make check 2 current and leave its single tab active.
TEST_F(DeleteOrder, TheNextCheckWithLinesBecomesCurrent) {
    fill();
    addLine(*tea, 1, 0, TheModel().CurStol, 2);
    RebuildCheckTabs(TheModel().CurStol);
    SetActiveCheckTab(0);
    ASSERT_EQ(CheckTabCount(), 2);
    Udal_ZakazClick();
    EXPECT_EQ(TheModel().CurZak, 2);
    EXPECT_EQ(CheckTabCount(), 1);
    EXPECT_EQ(ActiveCheckTabOrder(), 2);
}

} // namespace

namespace {

// What empties an order reaches the state file at its next tick: a
// restart after a power cut does not bring the dishes back.
TEST_F(Removal, AnEmptiedOrderIsWrittenAtTheNextStateFileTick) {
    // Each action is triggered through its QAction, found by object name on AForm1, so the menu
    // path is the one tested.
    for (const char* action : {"UdalL3", "Udal_Zakaz"}) {
        SCOPED_TRACE(action);
        // Clears lines left from the previous pass before borsch is added and saved.
        FreeRecordList(order().PLStol);
        addLine(*borsch, 2);
        // The stored state holds the dish before removal, so only the tick can store the empty
        // order.
        ASSERT_TRUE(SaveStateFileNow().ok());
        select({0});
        QAction* item = AForm1()->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(item, nullptr);
        item->trigger();
        ASSERT_TRUE(lines().empty());
        // The tick must write the emptied order. Loading afterwards has to drop the tea added
        // after it.
        tickStateFile();

        addLine(*tea, 1); // the stored hall replaces this
        ASSERT_EQ(LoadStateFile(), FileLoadResult::Loaded);
        EXPECT_TRUE(lines().empty());
    }
}

} // namespace
