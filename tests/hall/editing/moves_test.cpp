// Moving lines and orders between tables and checks, and the menu search.
#include "editing_fixture.h"

#include "hall/editing/order_moves.h"
#include "hall/menu/menu_browse.h"
#include "hall/editing/order_popup_menu.h"
#include "shell/lang/program_texts.h"

#include <QMenu>

#include <QAction>
#include <QLineEdit>
#include <QListWidget>
#include "hall/menu/menu_state.h"
#include "shell/screen_keyboard.h"

namespace {

// 25 tables, so table numbers 1 to 25 are valid targets. The current table and check are set to
// index 0, and LocateCurrentOrder is called so the current order matches them.
class Moves : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        TheSettings().KolStolik = 25;
        TheModel().CurStol = 0;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
    }
};

TEST_F(Moves, TargetAddressDecoding) {
    struct C {
        double typed;
        std::optional<std::pair<int, int>> target;
    }; // table index, order index
    // The typed number is passed times 10. The whole part is the table from 1, and the tenths
    // digit is the check from 1, with 0 meaning the first. So 5.2 gives (4,1), 5 and 5.1 give
    // (4,0), 5.9 gives (4,8), and 12.25 gives 122.5, which is (11,1). Table 0, anything above 25
    // and negatives are refused.
    const C cases[] = {
        {5.2, std::pair{4, 1}},   {5, std::pair{4, 0}},      {5.1, std::pair{4, 0}}, {5.9, std::pair{4, 8}},
        {25.3, std::pair{24, 2}}, {1, std::pair{0, 0}},      {0.3, std::nullopt},    {26, std::nullopt},
        {-2, std::nullopt},       {12.25, std::pair{11, 1}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<MoveTarget> t = DecodeMoveTarget(c.typed * 10);
        ASSERT_EQ(t.has_value(), c.target.has_value());
        if (t) {
            EXPECT_EQ(t->table, c.target->first);
            EXPECT_EQ(t->order, c.target->second);
        }
    }
}

TEST_F(Moves, BadTargetsAndTheOrderItselfAreRefused) {
    addLine(*borsch, 1);
    // "1" and "1.1" name the current order itself (table index 0, check index 0), and are refused
    // like bad numbers.
    for (const char* typed : {"0.3", "26", "abc", "1", "1.1"}) {
        SCOPED_TRACE(typed);
        dialogs->messages.clear();
        select({0});
        dialogs->inputs = {QString::fromUtf8(typed)};
        PerenesBlClick();
        EXPECT_EQ(lines().size(), 1u);
        ASSERT_EQ(messageTexts().size(), 1);
        EXPECT_EQ(messageTexts()[0], "Неверно введён номер стола.");
        // The whole-order move is tried with the same input, and must also leave the line in
        // place.
        dialogs->inputs = {QString::fromUtf8(typed)};
        PerenesZakazClick();
        EXPECT_EQ(lines().size(), 1u);
    }
}

TEST_F(Moves, LinesJoinAnEqualLineOrAreAppendedAndTheWorkerFollows) {
    order().ID_OB = 3;
    order().Naim_OB = "Иванова";
    // Borsch 2 with 2 printed joins the target's borsch 1 with 0 printed, giving quantity 3 with 2
    // printed. Tea has no match and is appended.
    addLine(*borsch, 2, 2);
    addLine(*tea, 1);
    AListStolB& target = addLine(*borsch, 1, 0, 4, 1);
    target.Prim = 0;
    select({0, 1});
    dialogs->inputs = {QString("5.2")};
    PerenesBlClick();

    EXPECT_TRUE(orderAt(0, 0).PLStol.empty());
    const AListStol& dest = orderAt(4, 1);
    ASSERT_EQ(dest.PLStol.size(), 2u);
    EXPECT_DOUBLE_EQ(dest.PLStol[0]->Kol, 3);
    // The two portions the kitchen had are not sent to it again.
    EXPECT_DOUBLE_EQ(dest.PLStol[0]->BilPet, 2) << "printed quantities add up";
    EXPECT_EQ(dest.PLStol[1]->Naim, "Чай");
    EXPECT_FALSE(dest.ZapBD);
    EXPECT_EQ(TheModel().CurStol, 4) << "the hall follows the last line moved";
    EXPECT_EQ(TheModel().CurZak, 1);
    // One record with code 53 per moved line. The text uses the typed numbering, table.check
    // counted from 1.
    const QStringList texts = eventTexts(53);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains("1.1 -> 5.2")) << texts[0].toStdString();

    // An empty target takes the worker of the order the line came from.
    TheModel().CurStol = 0;
    TheModel().CurZak = 0;
    LocateCurrentOrder();
    addLine(*tea, 1);
    select({0});
    dialogs->inputs = {QString("7")};
    PerenesBlClick();
    // Table 7 (index 6) was empty, so it takes the source's worker and gets a check number.
    EXPECT_EQ(orderAt(6, 0).Naim_OB, "Иванова");
    EXPECT_GT(orderAt(6, 0).NChek, 0);
}

TEST_F(Moves, NoMergingWhenReorderedDishesStaySeparate) {
    // With NeSumBlDoZk set, the moved borsch is appended as a second line instead of joining the
    // target's.
    TheSettings().NeSumBlDoZk = true;
    addLine(*borsch, 1);
    addLine(*borsch, 1, 0, 1, 0);
    select({0});
    dialogs->inputs = {QString("2")};
    PerenesBlClick();
    EXPECT_EQ(orderAt(1, 0).PLStol.size(), 2u);
}

TEST_F(Moves, AWholeOrderOntoAnEmptyCheckSwapsTheListsAndKeepsItsCheckNumber) {
    addLine(*borsch, 2, 1);
    addLine(*tea, 1);
    order().Klient = 3;
    const qint32 check = order().NChek;
    dialogs->inputs = {QString("3.2")};
    // "3.2" is table index 2, check index 1, which is empty. The lines change places, and the
    // source ends with check number 0.
    PerenesZakazClick();
    EXPECT_TRUE(orderAt(0, 0).PLStol.empty());
    EXPECT_EQ(orderAt(0, 0).NChek, 0);
    const AListStol& dest = orderAt(2, 1);
    ASSERT_EQ(dest.PLStol.size(), 2u);
    EXPECT_EQ(dest.NChek, check);
    EXPECT_EQ(dest.Klient, 3);
    EXPECT_EQ(TheModel().CurStol, 2);
    EXPECT_EQ(TheModel().CurZak, 1);
    EXPECT_EQ(TheModel().ListStolK[2]->PozZak, 1);
    EXPECT_EQ(eventTexts(42).size(), 1);
}

// One row of the merge table: discount, card and advance on the source and on the target, and the
// values the target must end with.
struct MergeCase {
    const char* name;
    quint8 srcDiscount, dstDiscount;
    qint32 srcCard, dstCard;
    double srcAvans, dstAvans;
    quint8 discount;
    qint32 card;
    double avans;
};

TEST_F(Moves, AWholeOrderMergesWithDiscountsCardsAndAdvances) {
    // The higher discount wins and brings its card. With equal discounts the target's card stays.
    // Advances on different cards add up (100 + 50 = 150); on one card the advance counts once
    // (100).
    const MergeCase cases[] = {
        {"higher source discount wins with its card", 10, 5, 7, 0, 0, 0, 10, 7, 0},
        {"the target's higher discount and card stay", 5, 15, 7, 9, 0, 0, 15, 9, 0},
        {"different cards add their advances", 0, 0, 7, 9, 100, 50, 0, 9, 150},
        {"one card's advance counts once", 10, 10, 7, 7, 100, 100, 10, 7, 100},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All ten checks of tables 0 and 3 are emptied and set up again each round, so no state is
        // left from the case before.
        for (int t : {0, 3})
            for (int o = 0; o < OrdersPerTable; ++o) {
                FreeRecordList(orderAt(t, o).PLStol);
                InitOrder(orderAt(t, o), true, false);
            }
        TheModel().CurStol = 0;
        TheModel().CurZak = 0;
        LocateCurrentOrder();
        AListStol& src = orderAt(0, 0);
        AListStol& dst = orderAt(3, 0);
        addLine(*borsch, 2, 1);
        addLine(*tea, 1, 0, 3, 0);
        addLine(*borsch, 1, 1, 3, 0);
        src.Skidka = c.srcDiscount;
        dst.Skidka = c.dstDiscount;
        src.IDKL = c.srcCard;
        dst.IDKL = c.dstCard;
        src.Avans = c.srcAvans;
        dst.Avans = c.dstAvans;
        src.Obsluz = 10;
        dst.Obsluz = 5;
        src.Klient = 2;
        dst.Klient = 1;
        dialogs->inputs = {QString("4")};
        dialogs->answers = {MsgAnswer::Yes};
        PerenesZakazClick();
        ASSERT_EQ(dst.PLStol.size(), 2u);
        // The source borsch (2, printed 1) joins the target's second line (1, printed 1), giving 3
        // with 2 printed. Service charges add (10 + 5 = 15), and so do guests (2 + 1 = 3).
        EXPECT_DOUBLE_EQ(dst.PLStol[1]->Kol, 3);
        EXPECT_DOUBLE_EQ(dst.PLStol[1]->BilPet, 2) << "printed quantities add up";
        EXPECT_EQ(dst.Skidka, c.discount);
        EXPECT_EQ(dst.IDKL, c.card);
        EXPECT_DOUBLE_EQ(dst.Avans, c.avans);
        EXPECT_DOUBLE_EQ(dst.Obsluz, 15);
        EXPECT_EQ(dst.Klient, 3);
        EXPECT_TRUE(src.PLStol.empty());
    }
}

TEST_F(Moves, AnsweringNoToABusyTargetChangesNothing) {
    addLine(*borsch, 2);
    addLine(*tea, 1, 0, 3, 0);
    dialogs->inputs = {QString("4")};
    // Declining the busy-target question leaves both orders as they were.
    dialogs->answers = {MsgAnswer::No};
    PerenesZakazClick();
    EXPECT_EQ(orderAt(0, 0).PLStol.size(), 1u);
    EXPECT_EQ(orderAt(3, 0).PLStol.size(), 1u);
}

// A delivery order takes nothing moved onto it, the order or its lines,
// through the order pop-up's items; the waiter is told why.
TEST_F(Moves, AMoveOntoADeliveryIsRefusedAndSaysWhy) {
    addLine(*borsch, 2);
    // ID_Dost makes order 0 of table index 3 a delivery. Both move items must refuse it with the
    // MoveOntoDelivery text.
    orderAt(3, 0).ID_Dost = 5;
    QMenu* menu = PopupMenu3();
    ASSERT_NE(menu, nullptr);
    for (const char* name : {"PerenesZakaz", "PerenesBl"}) {
        SCOPED_TRACE(name);
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        select({0});
        dialogs->messages.clear();
        dialogs->inputs = {QString("4")};
        action->trigger();
        EXPECT_EQ(orderAt(0, 0).PLStol.size(), 1u);
        EXPECT_TRUE(orderAt(3, 0).PLStol.empty());
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text.trimmed(), ProgramText(ProgramTextId::MoveOntoDelivery));
    }
}

TEST_F(Moves, PrintedLinesAskTheMovePassword) {
    TheSettings().IspParolPerenosBl = true;
    TheSettings().ParolPerenosBl = "33";
    addLine(*borsch, 1, 1);
    select({0});
    // Inputs are read in order: the password first, then the target. With the wrong password the
    // target is never used.
    dialogs->inputs = {QString("12"), QString("2")};
    PerenesBlClick();
    EXPECT_EQ(orderAt(0, 0).PLStol.size(), 1u);
    select({0});
    dialogs->inputs = {QString("33"), QString("2")};
    PerenesBlClick();
    EXPECT_EQ(orderAt(1, 0).PLStol.size(), 1u);
}

TEST_F(Moves, ContainsTextIsExact) {
    // A case-sensitive substring test. An empty needle is always found, and a needle longer than
    // the text never is.
    EXPECT_TRUE(ContainsText("AAB", "AB"));
    EXPECT_TRUE(ContainsText("БОРЩ", "ОРЩ"));
    EXPECT_FALSE(ContainsText("борщ", "БОРЩ"));
    EXPECT_FALSE(ContainsText("AB", "ABC"));
    EXPECT_TRUE(ContainsText("AB", ""));
}

TEST_F(Moves, SearchFindsByNameTranslatedNameAndBarcodeSorted) {
    TheSettings().WorkMode = ModeHall;
    borsch->Strih = "4600123";
    tea->Naim_nBl = "Tea";
    // The last argument false keeps the added "Борщ зелёный" out of the search results, even for
    // "щ" and "о".
    AListBl& hidden = addDish(*soups, 13, "Борщ зелёный", 170, false);
    (void)hidden;
    struct C {
        const char* text;
        QStringList names;
    };
    // "ea" finds tea through its translated name, and "0012" finds borsch through part of its
    // barcode. Results are sorted by name; no match gives an empty list.
    const C cases[] = {
        {"щ", {"Борщ"}}, {"ea", {"Чай"}}, {"0012", {"Борщ"}}, {"о", {"Борщ", "Солянка"}}, {"кофе", {}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.text);
        dialogs->inputs = {QString::fromUtf8(c.text)};
        PoiskBlZakTClick();
        QStringList names;
        for (const AListBl* d : TheModel().ListBlVid)
            names << d->Naim_Bl;
        EXPECT_EQ(names, c.names);
        EXPECT_TRUE(TheDialogExchange().ScanReady);
    }
    EXPECT_EQ(dialogs->prompts.last(), "Поиск в меню");
}

TEST_F(Moves, TheDishListSearchAsksInABoxOrOnTheScreenKeyboard) {
    TheSettings().WorkMode = ModeHall;
    auto names = [] {
        QStringList out;
        for (const AListBl* d : TheModel().ListBlVid)
            out << d->Naim_Bl;
        return out;
    };
    QAction* search = form->findChild<QAction*>(QStringLiteral("PoiskBlZak"));
    ASSERT_NE(search, nullptr);
    dialogs->inputs = {QStringLiteral("щ")};
    search->trigger();
    EXPECT_EQ(names(), QStringList{"Борщ"});
    EXPECT_EQ(dialogs->prompts.size(), 1);

    // In touch mode the on-screen keyboard takes the text; Enter searches.
    TheSettings().IspSensor = TheSettings().EkranKL = true;
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& keyboard = dynamic_cast<TAForm18&>(d);
        keyboard.Edit1->setText(QStringLiteral("чай"));
        emit keyboard.Edit1->returnPressed();
        return d.result();
    });
    search->trigger();
    EXPECT_EQ(names(), QStringList{"Чай"});
    EXPECT_EQ(dialogs->prompts.size(), 1); // no box was asked
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm18"});
}

} // namespace

namespace {

// A target's line of another dish, or of the same dish at another price,
// takes no moved quantity: items off the menu all share one dish ID, and a
// price changed since the first order stays the price of its own line.
TEST_F(Moves, LinesOffTheMenuOrAtAnotherPriceStayLinesOfTheirOwn) {
    struct C {
        const char* action;
        bool bothRows; // the lines are selected, or one row for the order
        std::vector<MsgAnswer> answers;
    };
    // Lines are moved one way by selecting both rows, and the other way as a whole order through
    // one row with Yes to the busy target.
    const C cases[] = {{"PerenesBl", true, {}}, {"PerenesZakaz", false, {MsgAnswer::Yes}}};
    for (const C& c : cases) {
        SCOPED_TRACE(c.action);
        for (int t : {0, 4}) {
            FreeRecordList(orderAt(t, 0).PLStol);
            InitOrder(orderAt(t, 0), true, false);
        }
        // Table index 4 gets a free item "Вода" at 100 and a borsch at 150, through the menu
        // action with no row selected.
        TheModel().CurStol = 4;
        LocateCurrentOrder();
        select({});
        freeItem.answer = std::pair{QString("Вода"), 100.0};
        AForm1()->findChild<QAction*>(QStringLiteral("Dobav_Otdel"))->trigger();
        addLine(*borsch, 1).Cena = 150;
        TheModel().CurStol = 0;
        LocateCurrentOrder();
        freeItem.answer = std::pair{QString("Торт"), 500.0};
        AForm1()->findChild<QAction*>(QStringLiteral("Dobav_Otdel"))->trigger();
        // Table index 0 gets a free item "Торт" at 500 and a borsch at 120. Both free items share
        // ID -1, and the two borsch lines differ in price.
        addLine(*borsch, 1).Cena = 120; // ordered before the price went up
        ASSERT_EQ(lines().size(), 2u);

        if (c.bothRows)
            select({0, 1});
        else
            select({0});
        dialogs->inputs = {QString("5")};
        dialogs->answers.assign(c.answers.begin(), c.answers.end());
        AForm1()->findChild<QAction*>(QString::fromLatin1(c.action))->trigger();
        const AListStol& dest = orderAt(4, 0);
        // None of the lines join: four lines of 1 each, summing 100 + 150 + 500 + 120 = 870.
        ASSERT_EQ(dest.PLStol.size(), 4u);
        double sum = 0;
        for (const auto& line : dest.PLStol) {
            EXPECT_DOUBLE_EQ(line->Kol, 1) << line->Naim.toStdString();
            sum += line->Kol * line->Cena;
        }
        EXPECT_DOUBLE_EQ(sum, 870);
    }
}

} // namespace

namespace {

// An order whose bill the guest has seen stays guarded where it goes: its
// lines are removed only with the removal password.
TEST_F(Moves, AnOrderWhoseBillWasPrintedStaysBilledWhereItGoes) {
    TheSettings().IspParolUdalBl = true;
    TheSettings().ParolUdalBl = "22";
    for (bool busy : {false, true}) {
        SCOPED_TRACE(busy ? "onto a check with lines" : "onto an empty check");
        for (int t : {0, 3}) {
            FreeRecordList(orderAt(t, 0).PLStol);
            InitOrder(orderAt(t, 0), true, false);
        }
        TheModel().CurStol = 0;
        LocateCurrentOrder();
        addLine(*borsch, 1);
        // Both bill flags are set on the source. Only BPChek is set on a busy target.
        order().BPChek = order().BPChekR = true;
        if (busy) {
            addLine(*tea, 1, 0, 3, 0);
            orderAt(3, 0).BPChek = true;
        }
        select({0});
        dialogs->inputs = {QString("4")};
        dialogs->answers = {MsgAnswer::Yes};
        AForm1()->findChild<QAction*>(QStringLiteral("PerenesZakaz"))->trigger();
        ASSERT_EQ(TheModel().CurStol, 3);
        const size_t moved = busy ? 2 : 1;
        ASSERT_EQ(lines().size(), moved);
        // Onto an empty check the printed-bill flag is kept. Onto a check that had lines it is
        // cleared.
        EXPECT_EQ(order().BPChek, !busy) << "a check with more lines needs its bill again";

        select({0});
        // The wrong removal password leaves every moved line in place, whichever case ran.
        dialogs->inputs = {QString("11")}; // not the removal password
        AForm1()->findChild<QAction*>(QStringLiteral("UdalL3"))->trigger();
        EXPECT_EQ(lines().size(), moved);
    }
}

} // namespace

namespace {

// Modifiers made on a local workstation all have the ID 0: a moved line
// joins only a line with the same modifier text, so none is lost.
TEST_F(Moves, ALineWithAnotherModifierIsNotJoined) {
    AListStolB& hot = addLine(*borsch, 1);
    hot.Modif = "Острый";
    AListStolB& other = addLine(*borsch, 1, 0, 3, 0);
    other.Modif = "Без лука";
    select({0});
    dialogs->inputs = {QString("4")};
    AForm1()->findChild<QAction*>(QStringLiteral("PerenesBl"))->trigger();
    const AListStol& dest = orderAt(3, 0);
    // The target's own line stays first, and the moved line with the other modifier is appended
    // after it.
    ASSERT_EQ(dest.PLStol.size(), 2u);
    EXPECT_EQ(dest.PLStol[0]->Modif, "Без лука");
    EXPECT_DOUBLE_EQ(dest.PLStol[0]->Kol, 1);
    EXPECT_EQ(dest.PLStol[1]->Modif, "Острый");
}

} // namespace
