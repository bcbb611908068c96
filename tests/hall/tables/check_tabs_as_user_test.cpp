// The check tabs as a waiter uses them: a click on a table's button, then a
// click on another check's tab shows that check's order.
#include "hall/tables/hall_fixture.h"

#include "hall/tables/table_buttons.h"

#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>

namespace {

// Builds six table buttons on a shown, active and exposed window, so QTest mouse clicks land on
// real tab rectangles.
class CheckTabsAsUser : public HallFixture {
protected:
    void SetUp() override {
        HallFixture::SetUp();
        TheSettings().KolStolik = 6;
        CreateTableButtons();
        showHall();
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    // Collects the names of the displayed order rows. Blank rows, such as the spacer and the
    // total, have an empty Naim and are dropped.
    QStringList shownLines() const {
        QStringList out;
        for (const auto& l : TheModel().ListZakazView)
            if (!l->Naim.isEmpty())
                out << l->Naim;
        return out;
    }
    // Clicks the centre of the tab's rectangle. The asserts catch a hidden bar or an index past
    // the last tab, where a click would test nothing.
    void clickTab(int tab) {
        QTabBar* tabs = w().PageControlKZ;
        ASSERT_TRUE(tabs->isVisible());
        ASSERT_LT(tab, tabs->count());
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    }
};

TEST_F(CheckTabsAsUser, ClickingACheckTabShowsThatChecksOrder) {
    addLine(2, 0, "Суп", 1, 100);
    addLine(2, 3, "Чай", 2, 30);
    addLine(2, 5, "Торт", 1, 250);
    w().TableButtonsN[2]->click();
    ASSERT_EQ(TheModel().CurStol, 2);
    QTabBar* tabs = w().PageControlKZ;
    ASSERT_EQ(tabs->count(), 3);

    // Each case gives a tab index, the order number it must select and the single dish that order
    // holds. The list comes back to tab 1 after visiting the other tabs.
    const struct {
        int tab;
        int order;
        const char* line;
    } cases[] = {{1, 3, "Чай"}, {0, 0, "Суп"}, {2, 5, "Торт"}, {1, 3, "Чай"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        clickTab(c.tab);
        EXPECT_EQ(tabs->currentIndex(), c.tab);
        EXPECT_EQ(TheModel().CurZak, c.order);
        EXPECT_EQ(table(2).PozZak, c.order);
        EXPECT_EQ(shownLines(), QStringList{QString::fromUtf8(c.line)});
        // Table index 2 shows as 3 and order 3 as 4, so the first case reads "Заказ столика №
        // 3.4".
        EXPECT_EQ(w().Label_Stol->text(), QStringLiteral("Заказ столика № 3.%1").arg(c.order + 1));
    }

    // Another table and back: the last chosen check is shown again.
    w().TableButtonsN[4]->click();
    // Table 4 has no lines, so its only tab is hidden.
    EXPECT_FALSE(tabs->isVisible());
    w().TableButtonsN[2]->click();
    // Back on table 2, the last chosen order, 3 from the final case, is selected again through the
    // table's PozZak.
    EXPECT_EQ(TheModel().CurZak, 3);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(shownLines(), QStringList{"Чай"});
}

} // namespace
