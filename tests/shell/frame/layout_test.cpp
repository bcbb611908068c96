// The hall screen's sizes: pure functions checked with tables of numbers.
#include "hall/hall_sizes.h"
#include "shell/layout.h"

#include <gtest/gtest.h>

namespace {

TEST(TableGrid, NoTableSkipsTheLayout) {
    // A table count of zero or below gives no layout at all, not an empty one.
    EXPECT_FALSE(LayoutTableGrid(0, 300, 200).has_value());
    EXPECT_FALSE(LayoutTableGrid(-3, 300, 200).has_value());
}

// One row of the table below: the table count and area size in, then the expected columns, row
// height, top margin, column width and font size.
struct GridCase {
    int tables, width, height;
    int columns, rowHeight, topMargin, columnWidth, fontSize;
};

TEST(TableGrid, ColumnsRowsAndFontFollowTheSizes) {
    // The column width is the area width divided by the columns and rounded down: 201 / 2 = 100
    // and 504 / 5 = 100, while a single column takes the whole width (300, 50).
    const GridCase cases[] = {
        // tables  w    h   cols  R   M    W    font
        {3, 300, 317, 1, 100, -1, 300, 62}, // 3 tables: one column, a third of the height each
        {5, 300, 220, 1, 40, 2, 300, 25},   // the rest of the height goes to the top margin
        {7, 201, 217, 2, 40, -1, 100, 25},  // 7 tables: two columns
        {25, 504, 267, 5, 50, -1, 100, 31}, {1, 50, 100, 1, 83, -1, 50, 31},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.tables);
        const auto g = LayoutTableGrid(c.tables, c.width, c.height);
        ASSERT_TRUE(g.has_value());
        EXPECT_EQ(g->columns, c.columns);
        EXPECT_EQ(g->rowHeight, c.rowHeight);
        EXPECT_EQ(g->topMargin, c.topMargin);
        EXPECT_EQ(g->columnWidth, c.columnWidth);
        EXPECT_EQ(g->fontSize, c.fontSize);
        // The layout holds exactly one rectangle per table.
        EXPECT_EQ(int(g->buttons.size()), c.tables);
    }
}

TEST(TableGrid, SeventhTableSitsInTheSecondColumnRowOne) {
    // Tables fill the first column top to bottom before the second one starts.
    const auto g = LayoutTableGrid(7, 201, 217);
    ASSERT_TRUE(g);
    // Tables 6 and 7 (indexes 5 and 6) fill rows 0 and 1 of column 1.
    EXPECT_EQ(g->buttons[5], QRect(101, 0 * 40 - 1 + 16, 100, 40));
    // Each button starts at row × 40 − 1 + 16 in y, and the second column starts at x = 101, one
    // pixel past the first column's width of 100; index 4 is row 4 of column 0, so column 0 holds
    // five tables.
    EXPECT_EQ(g->buttons[6], QRect(101, 1 * 40 - 1 + 16, 100, 40));
    EXPECT_EQ(g->buttons[4], QRect(0, 4 * 40 - 1 + 16, 100, 40));
}

TEST(OrderPanel, ButtonWidthSharesThePanel) {
    // The width is the panel width divided by the shown count and rounded down (700 / 3 = 233);
    // zero buttons gives no value rather than a division by zero.
    EXPECT_FALSE(OrderPanelButtonWidth(700, 0).has_value()); // nothing shown: no division
    EXPECT_EQ(OrderPanelButtonWidth(700, 1), 700);
    EXPECT_EQ(OrderPanelButtonWidth(700, 3), 233);
    EXPECT_EQ(OrderPanelButtonWidth(700, 10), 70);
}

TEST(OrderPanel, OnlyThePaymentButtonWithTheDefaultsOff) {
    // A default-built OrderPanelFlags shows exactly one of the ten buttons, index 9.
    OrderPanelFlags f; // everything off, automatic writing on, payment button kept
    const auto shown = OrderPanelButtonsShown(f);
    int count = 0;
    for (bool b : shown)
        count += b;
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(shown[9]);
    EXPECT_STREQ(OrderPanelButtonNames[9], "ButtonLabel_Oplat");
}

TEST(OrderPanel, EachButtonFollowsItsOptions) {
    OrderPanelFlags f;
    f.IspSensor = f.TabelVrem = f.PokStoli = true;
    f.COb2 = true;
    f.AnyTicketPrint = true;
    f.AvtoDobav = false;
    f.IspDanBO = f.IspCvOfPar = f.StaffListNotEmpty = true;
    f.IspDostavka = f.IspDK = true;
    f.UbrKnOpl = true;
    auto shown = OrderPanelButtonsShown(f);
    const std::array<bool, 10> all{true, true, true, true, true, true, true, true, true, false};
    // With all these options set, every button but index 9 is shown; UbrKnOpl set is the one
    // change here that touches that button's option.
    EXPECT_EQ(shown, all);

    // No copies of the check: neither the bill nor the ticket button.
    f.KolCopChek = 0;
    // Buttons 3 and 4 both depend on KolCopChek: with zero copies neither is shown.
    shown = OrderPanelButtonsShown(f);
    EXPECT_FALSE(shown[3]);
    EXPECT_FALSE(shown[4]);
    // Bills printed at payment, tickets with the payment.
    f.KolCopChek = 1;
    f.ChekOplatZal = f.ChekOplatKuh = true;
    // One copy is not enough when ChekOplatZal and ChekOplatKuh are both set: the two buttons stay
    // hidden.
    shown = OrderPanelButtonsShown(f);
    EXPECT_FALSE(shown[3]);
    EXPECT_FALSE(shown[4]);
    // Log-in button needs a staff list.
    f.StaffListNotEmpty = false;
    // Button 6 is hidden again once StaffListNotEmpty is cleared.
    EXPECT_FALSE(OrderPanelButtonsShown(f)[6]);
}

TEST(OrderPanel, SmallFormulas) {
    // The expected 350 − 150 is each argument halved with integer division, 701 / 2 and 301 / 2,
    // then subtracted.
    EXPECT_EQ(StaffComboWidth(701, 301), 350 - 150);
    EXPECT_EQ(SeparateTotalFontSize(40), 36);
    EXPECT_EQ(SeparateTotalFontSize(41), 36);
    EXPECT_EQ(ComboDropDownCount(670), 19);
    EXPECT_EQ(ComboDropDownCount(167), 1);
    EXPECT_EQ(TableLabelFontHeight(180), 20);
    EXPECT_EQ(TableLabelFontHeight(900), 28);
    // With ten rows of 20 the answer switches between a height of 200 (buttons needed) and 220
    // (not needed).
    EXPECT_TRUE(ListNeedsScrollButtons(200, 20, 10, 20));
    EXPECT_FALSE(ListNeedsScrollButtons(220, 20, 10, 20));
}

TEST(SchemeButtons, FontIsHalfTheSmallestSideAtLeastTwenty) {
    // An empty list gives 5000; otherwise the result is half the smallest side, 80 / 2 = 40,
    // raised to 20 when smaller, as 30 / 2 = 15 is.
    EXPECT_EQ(SchemeFontSize({}), 5000);
    EXPECT_EQ(SchemeFontSize({QSize(100, 90), QSize(80, 120)}), 40);
    EXPECT_EQ(SchemeFontSize({QSize(30, 30)}), 20);
}

TEST(ThirdToolBar, MailButtonGoesOnlyWhileThreeItemsAndNarrow) {
    // The button goes only when the bar still has three items and the window is 880 wide; at 900
    // it stays.
    EXPECT_TRUE(DropMailButton(880, 3));
    EXPECT_FALSE(DropMailButton(880, 2)); // already gone: it does not come back or go twice
    EXPECT_FALSE(DropMailButton(900, 3));
}

// One clamp case: the input, the value expected back, and whether a limit was applied.
struct ClampCase {
    int in;
    int out;
    bool limited;
};

TEST(SplitterLimits, EachKeepsItsRange) {
    // For TypeListWidth, 300 and above give 300 (300 itself counts as limited), below 150 gives
    // 160, and 150 is not limited and returns the second argument, 777.
    for (const ClampCase& c : {ClampCase{300, 300, true}, {420, 300, true}, {149, 160, true}, {150, 777, false}}) {
        SCOPED_TRACE(c.in);
        const Clamped r = TypeListWidth(c.in, 777);
        EXPECT_EQ(r.value, c.out);
        EXPECT_EQ(r.limited, c.limited);
    }
    // DishListWidth keeps results between 110 and 400 for these arguments; 400 itself passes
    // without a limit.
    EXPECT_EQ(DishListWidth(600, 190, 5).value, 400); // W = 405
    EXPECT_EQ(DishListWidth(250, 190, 5).value, 110); // W = 55
    EXPECT_FALSE(DishListWidth(400, 190, 5).limited);
    // SeparateTotalHeight clamps to the range 41..200; 40 is reported as not limited, yet 39 comes
    // back as 41.
    EXPECT_EQ(SeparateTotalHeight(202).value, 200);
    EXPECT_EQ(SeparateTotalHeight(39).value, 41);
    EXPECT_FALSE(SeparateTotalHeight(40).limited);
    // KitchenSamplePanelWidth keeps 100..1000, and ScrollBarLargeStep(300) is 5 short of its
    // argument.
    EXPECT_EQ(KitchenSamplePanelWidth(1001).value, 1000);
    EXPECT_EQ(KitchenSamplePanelWidth(99).value, 100);
    EXPECT_EQ(ScrollBarLargeStep(300), 295);
}

TEST(SplitterLimits, TablePanelMinimumDependsOnFewTables) {
    // From five tables up the minimum is 251; below that it is 251 / (6 − tables) + 100, so 4
    // tables give 225, 1 gives 150 and 0 gives 141.
    EXPECT_EQ(TablePanelMinimum(25), 251);
    EXPECT_EQ(TablePanelMinimum(5), 251);
    EXPECT_EQ(TablePanelMinimum(4), 251 / 2 + 100);
    EXPECT_EQ(TablePanelMinimum(1), 251 / 5 + 100);
    EXPECT_EQ(TablePanelMinimum(0), 251 / 6 + 100);
    // TablePanelHeight raises a height to that minimum: 100 with 25 tables becomes 251, and 160
    // with 2 tables becomes 251 / 4 + 100 = 162; 600 is cut to 541.
    EXPECT_EQ(TablePanelHeight(600, 25).value, 541);
    EXPECT_EQ(TablePanelHeight(100, 25).value, 251);
    EXPECT_EQ(TablePanelHeight(160, 2).value, 162);
    EXPECT_FALSE(TablePanelHeight(300, 25).limited);
}

TEST(KitchenCountdown, CountsDownFromTheInterval) {
    // The interval in whole seconds minus the seconds gone: 15000 ms is 15, and 15999 ms after one
    // second is also 14, so milliseconds are truncated.
    EXPECT_EQ(KitchenCountdownRemaining(15000, 0), 15);
    EXPECT_EQ(KitchenCountdownRemaining(15000, 1), 14);
    EXPECT_EQ(KitchenCountdownRemaining(15999, 1), 14);
    // A count up to 600 passes through unchanged; above 600 it falls back to 0.
    EXPECT_EQ(KitchenCountdownSeconds(600), 600);
    EXPECT_EQ(KitchenCountdownSeconds(601), 0);
}

} // namespace
