/*
 * Tests selecting a table and switching among its checks. The fixture builds eight table buttons
 * on the hall page. Selection goes through clicks, SelectTableByIndex, ButtonClicked and
 * SelectStartTable. It sets CurStol, CurZak and the table's PozZak, checks both buttons of the
 * table, and fills the check tabs, the shown order rows and the order caption. The check tab
 * helpers keep tabs sorted by order number and map a tab to its order by stored number, not by
 * caption.
 */
#include "hall/tables/hall_fixture.h"

#include "hall/tables/check_tabs.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/table_buttons.h"
#include "platform/alert/alert_window.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <stdexcept>

class Selection : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        TheSettings().KolStolik = 8;
        CreateTableButtons();
        showHall();
    }
};

TEST_F(Selection, CreatesOnePairPerShownTable) {
    ASSERT_GE(w().TableButtonsN.size(), 8u);
    // N buttons sit in GroupBox3 and S buttons on the scheme page. Names use the zero-based index,
    // captions the one-based number.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w().TableButtonsN[size_t(i)]->objectName(), QString("SpeedButtonN%1").arg(i));
        EXPECT_EQ(w().TableButtonsS[size_t(i)]->objectName(), QString("SpeedButtonS%1").arg(i));
        EXPECT_EQ(w().TableButtonsN[size_t(i)]->caption(), QString::number(i + 1));
        EXPECT_EQ(w().TableButtonsN[size_t(i)]->parentWidget(), static_cast<QWidget*>(w().GroupBox3));
        EXPECT_EQ(w().TableButtonsS[size_t(i)]->parentWidget(), form->TabSheet_Stoli);
    }
    EXPECT_TRUE(w().GroupN->exclusive());

    // A lower count keeps the buttons but none of a table out of use can be chosen.
    TheSettings().KolStolik = 3;
    // Rebuilding with a lower count keeps all the buttons and hides the extra ones. A click on
    // hidden button 5 leaves CurStol at 0.
    CreateTableButtons();
    EXPECT_GE(w().TableButtonsN.size(), 8u);
    EXPECT_TRUE(w().TableButtonsN[5]->isHidden());
    w().TableButtonsN[5]->click();
    EXPECT_EQ(TheModel().CurStol, 0);
}

TEST_F(Selection, EmptyTableShowsOneHiddenTab) {
    // A table with no lines still gets one tab, for its PozZak order 4, and that tab is hidden.
    table(2).PozZak = 4;
    SelectTableByIndex(2);
    EXPECT_EQ(TheModel().CurStol, 2);
    EXPECT_EQ(CheckTabCount(), 1);
    EXPECT_EQ(CheckTabOrder(0), 4);
    EXPECT_FALSE(w().PageControlKZ->isVisibleTo(form.get()));
    EXPECT_EQ(TheModel().CurZak, 4);
    EXPECT_TRUE(TableButtonDown(2));
    EXPECT_TRUE(w().TableButtonsS[2]->isChecked());
    // With one hidden tab, the caption has no order suffix.
    EXPECT_EQ(w().Label_Stol->text(), "Заказ столика № 3");
}

TEST_F(Selection, TabsForEveryOrderWithLinesAndTheLastShown) {
    addLine(1, 0, "Суп", 1, 100);
    addLine(1, 3, "Чай", 2, 30);
    // Order 5 has no lines, yet as PozZak it gets a tab after orders 0 and 3 and becomes the
    // current one.
    table(1).PozZak = 5;
    SelectTableByIndex(1);
    ASSERT_EQ(CheckTabCount(), 3);
    // Tab captions are the table and order numbers, both one-based, with one space on each side.
    EXPECT_EQ(w().PageControlKZ->tabText(0), " 2.1 ");
    EXPECT_EQ(w().PageControlKZ->tabText(1), " 2.4 ");
    EXPECT_EQ(w().PageControlKZ->tabText(2), " 2.6 ");
    EXPECT_EQ(ActiveCheckTabOrder(), 5);
    EXPECT_EQ(w().PageControlKZ->currentIndex(), 2);
    EXPECT_TRUE(w().PageControlKZ->isVisibleTo(form.get()));
    EXPECT_EQ(w().Label_Stol->text(), "Заказ столика № 2.6");
}

TEST_F(Selection, OneTabMakesItsOrderTheShownOne) {
    addLine(3, 2, "Суп", 1, 100);
    table(3).PozZak = 2;
    SelectTableByIndex(3);
    EXPECT_EQ(CheckTabCount(), 1);
    EXPECT_EQ(TheModel().CurZak, 2);
    // The three rows are the line, a blank row and the total.
    EXPECT_EQ(TheModel().ListZakazView.size(), 3u); // the line, a blank row, the total
}

TEST_F(Selection, TabSwitchReadsTheTabsOrderNotItsCaption) {
    addLine(1, 0, "Суп", 1, 100);
    addLine(1, 7, "Чай", 2, 30);
    SelectTableByIndex(1);
    ASSERT_EQ(CheckTabCount(), 2);
    // A caption that no longer names the order (for example renamed by a
    // translation) still switches to the right order.
    w().PageControlKZ->setTabText(1, "  Терраса-VIP ");
    w().PageControlKZ->setCurrentIndex(1);
    EXPECT_EQ(TheModel().CurZak, 7);
    EXPECT_EQ(table(1).PozZak, 7);
    ASSERT_EQ(TheModel().ListZakazView.size(), 3u);
    EXPECT_EQ(TheModel().ListZakazView[0]->Naim, "Чай");
}

// The waiter clicks the second check tab of the table.
TEST_F(Selection, AClickOnACheckTabShowsItsOrder) {
    addLine(1, 0, "Суп", 1, 100);
    addLine(1, 3, "Чай", 2, 30);
    form->show();
    SelectTableByIndex(1);
    auto* tabs = form->findChild<QTabBar*>(QStringLiteral("PageControlKZ"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    ASSERT_TRUE(tabs->isVisible());
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(TheModel().CurZak, 0);
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(TheModel().CurZak, 3);
    ASSERT_FALSE(TheModel().ListZakazView.empty());
    EXPECT_EQ(TheModel().ListZakazView[0]->Naim, "Чай");
    EXPECT_EQ(w().Label_Stol->text(), "Заказ столика № 2.4");
}

TEST_F(Selection, PrintedBillTabsLookPrinted) {
    addLine(1, 0, "Суп", 1, 100);
    addLine(1, 1, "Чай", 1, 30);
    order(1, 1).BPChek = true;
    SelectTableByIndex(1);
    EXPECT_TRUE(w().PageControlKZ->tabIcon(0).isNull());
    EXPECT_FALSE(w().PageControlKZ->tabIcon(1).isNull());
    // A printed-bill tab gets an icon and its own text colour, while the unprinted order's tab is
    // red.
    EXPECT_EQ(w().PageControlKZ->tabTextColor(1), QColor(0, 0, 255));
    EXPECT_EQ(w().PageControlKZ->tabTextColor(0), QColor(255, 0, 0));
}

TEST_F(Selection, InsertAndRemoveKeepTabsInOrderIndexOrder) {
    addLine(1, 0, "Суп", 1, 100);
    addLine(1, 4, "Чай", 1, 30);
    SelectTableByIndex(1);
    // Order 2 goes between orders 0 and 4, so it lands at index 1. Inserting it again returns the
    // same index.
    EXPECT_EQ(InsertCheckTab(2), 1);
    EXPECT_EQ(CheckTabOrder(1), 2);
    EXPECT_EQ(CheckTabOrder(2), 4);
    EXPECT_EQ(InsertCheckTab(2), 1); // no second tab of the same order
    // Removing index 0 drops order 0, which shifts order 2 to index 0.
    RemoveCheckTab(0);
    EXPECT_EQ(CheckTabOrder(0), 2);
    EXPECT_EQ(CheckTabOfOrder(0), -1);
}

TEST_F(Selection, ClickingAButtonSelectsAndShowsTheHall) {
    form->PageControl1->setCurrentIndex(TAForm1::PageScheme);
    addLine(4, 0, "Суп", 1, 100);
    int refreshes = 0;
    SetSyncTickHook([&] { ++refreshes; });
    TheSettings().DbMode = 2;
    TheSettings().WorkMode = 1;
    w().TableButtonsS[4]->click();
    EXPECT_EQ(form->PageControl1->currentIndex(), int(TAForm1::PageHall));
    EXPECT_EQ(TheModel().CurStol, 4);
    EXPECT_TRUE(TableButtonDown(4));
    // Selecting a different table runs one sync refresh and restarts the timer. Clicking the same
    // table again runs none.
    EXPECT_EQ(refreshes, 1);        // another table: one refresh first
    EXPECT_TRUE(timer->isActive()); // restarted by the sync rule
    w().TableButtonsN[4]->click();
    EXPECT_EQ(refreshes, 1); // the same table: none
}

TEST_F(Selection, AFailedRefreshBeforeTheSelectionKeepsTheTimer) {
    TheSettings().DbMode = 2;
    TheSettings().WorkMode = 1;
    SetSyncTickHook([] { throw std::runtime_error("server gone"); });
    timer->start();
    // The hook's exception propagates out of ButtonClicked, and the timer stays active.
    EXPECT_THROW(ButtonClicked(w().TableButtonsN[3]), std::runtime_error);
    EXPECT_TRUE(timer->isActive());
}

TEST_F(Selection, SchemeClicksAreIgnoredWhileEditing) {
    // In edit mode, a click on a scheme button selects nothing.
    TheHallState().SchemeEditMode = true;
    ButtonClicked(w().TableButtonsS[5]);
    EXPECT_EQ(TheModel().CurStol, 0);
    TheHallState().SchemeEditMode = false;
    ButtonClicked(w().TableButtonsS[5]);
    EXPECT_EQ(TheModel().CurStol, 5);
}

TEST_F(Selection, StartTableUnlessWorkersLogIn) {
    addLine(0, 3, "Суп", 1, 100);
    table(0).PozZak = 3;
    // The start table is index 0, shown on its PozZak order 3.
    SelectStartTable();
    EXPECT_EQ(TheModel().CurStol, 0);
    EXPECT_EQ(TheModel().CurZak, 3);
    EXPECT_TRUE(TableButtonDown(0));

    // With IspCvOfPar on, SelectStartTable selects nothing, and button 6, checked by hand, stays
    // down.
    TheSettings().IspCvOfPar = true;
    w().TableButtonsN[6]->setChecked(true);
    SelectStartTable();
    EXPECT_TRUE(TableButtonDown(6)); // nothing selected: the hall waits for a log-in
}

TEST_F(Selection, TouchModeShowsTheNoteEscaped) {
    TheSettings().IspSensor = true;
    TheSettings().Kursor = true;
    // In touch mode with Kursor on, selecting a table posts its note to the alert window as HTML
    // under the bold title, with &, < and > escaped.
    table(2).Prim = "окно <b>&</b>";
    ApplyTableHints();
    SelectTableByIndex(2);
    ASSERT_EQ(w().AdvAlertWindow2->messageCount(), 1);
    EXPECT_EQ(w().AdvAlertWindow2->messageHtml(0), "<b>Примечание</b><br><br>окно &lt;b&gt;&amp;&lt;/b&gt;");
    EXPECT_TRUE(TheDialogExchange().ScanReady);
}
