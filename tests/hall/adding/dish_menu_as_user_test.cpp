// The dish list's pop-up menu as a waiter uses it: a click on a dish, a right
// click that opens the menu, and a click on "Добавить в заказ".
#include "hall/adding/menu_fixture.h"
#include "hall/orderview/order_view.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

class DishMenuAsUser : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        TheSettings().KolKlik = false; // a click selects, a double click adds
        showMenu();
        form->PageControl1->setCurrentIndex(TAForm1::PageHall);
        form->show();
        form->activateWindow();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }

    // A click on the dish in row `row`, then the item chosen from the menu the
    // right click opens (it runs while the menu is up, as the user's click does).
    void addFromMenu(int row, const char* item) {
        QListWidget* list = TheMenuWidgets()->ListBox2;
        ASSERT_TRUE(list->isVisible());
        ASSERT_LT(row, list->count());
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(list->currentRow(), row);
        bool chosen = false;
        QTimer::singleShot(0, list, [item, &chosen] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (a->objectName() == QLatin1String(item) && a->isVisible() && a->isEnabled()) {
                    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                    chosen = true;
                }
            menu->close();
        });
        emit list->customContextMenuRequested(at);
        EXPECT_TRUE(chosen) << item << " was not in the open menu";
    }
};

TEST_F(DishMenuAsUser, AddingFromTheDishListsMenuAddsTheClickedDish) {
    addFromMenu(1, "DobZakz"); // Солянка
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->ID, 12);
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 1);

    addFromMenu(1, "DobZakz"); // the same again merges
    addFromMenu(0, "DobZakz"); // Борщ
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 2);
    EXPECT_EQ(lines()[1]->Naim, "Борщ");
    EXPECT_TRUE(dialogs->prompts.isEmpty()) << "no quantity is asked";

    // Locked by another action: nothing is added.
    TheDialogExchange().ZakazLocked = true;
    addFromMenu(0, "DobZakz");
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_DOUBLE_EQ(lines()[1]->Kol, 1);
}

// A dish dragged from the dish list and dropped on the order view joins the
// order; the order view takes no drop without a dish, nor outside the hall.
TEST_F(DishMenuAsUser, ADishDroppedOnTheOrderViewJoinsTheOrder) {
    QListWidget* list = TheMenuWidgets()->ListBox2;
    OrderViewModel* view = TheHallWidgets()->ListView3Model;
    ASSERT_TRUE(list->isVisible());
    list->setCurrentRow(-1);
    QMimeData nothing;
    EXPECT_FALSE(view->canDropMimeData(&nothing, Qt::CopyAction, -1, -1, {}));

    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    ASSERT_EQ(list->currentRow(), 1);
    ASSERT_TRUE(lines().empty()) << "a click only selects";
    const std::unique_ptr<QMimeData> drag(list->model()->mimeData({list->model()->index(1, 0)}));
    ASSERT_TRUE(drag);
    ASSERT_TRUE(view->canDropMimeData(drag.get(), Qt::CopyAction, -1, -1, {}));
    view->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, {});
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->ID, 12); // Солянка
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 1);

    TheSettings().WorkMode = 3;
    EXPECT_FALSE(view->canDropMimeData(drag.get(), Qt::CopyAction, -1, -1, {}));
}

} // namespace
