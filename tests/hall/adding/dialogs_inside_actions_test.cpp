// An order action that opens a dialog (quantity, modifier, password) lets
// timers run meanwhile: the worker may be logged out before it ends. Also
// which mouse button picks a dish, and binding a key from the picture list.
#include "hall/adding/menu_fixture.h"

#include "hall/adding/add_dish.h"
#include "hall/adding/function_keys.h"
#include "hall/dialogs/modifier_dialog.h"
#include "hall/menu/picture_list.h"
#include "hall/orderview/order_view.h"

#include <QApplication>
#include <QGroupBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

namespace {

class DialogsInsideActions : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        TheSettings().IspDanBO = true;
        TheSettings().IspCvOfPar = true;
        TheAccessState().WaiterLoggedOut = false;
        TheAccessState().LogWorkerId = 7;
        showMenu();
        TheMenuWidgets()->ListBox2->setCurrentRow(0); // Борщ
    }
    // What the automatic log-out leaves: nobody logged in, orders locked.
    static void LogOutMeanwhile() {
        TheAccessState().WaiterLoggedOut = true;
        TheDialogExchange().ZakazLocked = true;
    }
};

TEST_F(DialogsInsideActions, NoDishIsAddedOnceTheWorkerWasLoggedOutDuringADialog) {
    // The quantity prompt and the modifier dialog, each logging out while open.
    struct Case {
        const char* name;
        bool quantity;
    };
    for (const Case c : {Case{"quantity", true}, Case{"modifier", false}}) {
        SCOPED_TRACE(c.name);
        TheAccessState().WaiterLoggedOut = false;
        TheDialogExchange().ZakazLocked = false;
        lines().clear();
        borsch->ObzModif = !c.quantity;
        TheSettings().DobBlKol = c.quantity;
        if (c.quantity) {
            // The prompt answers "2" after the log-out happened.
            struct LoggingOut : ScriptedDialogService {
                bool inputQuery(const QString& caption, const QString&, QString& value) override {
                    LogOutMeanwhile();
                    value = QStringLiteral("2");
                    prompts << caption;
                    return true;
                }
            };
            {
                LoggingOut service;
                EXPECT_FALSE(AddSelectedDish(false));
                EXPECT_EQ(service.prompts.size(), 1);
            }
            SetDialogService(dialogs.get()); // the fixture's service again
        } else {
            addModifier(4, "Без сметаны");
            dialogs->dialogHandlers.push_back([](QDialog& d) {
                auto& f = dynamic_cast<TAForm11&>(d);
                LogOutMeanwhile();
                f.selectRow(0);
                f.Button_Modif_VstavClick();
                return d.result();
            });
            EXPECT_FALSE(AddSelectedDish(false));
        }
        EXPECT_TRUE(lines().empty());
    }
}

TEST_F(DialogsInsideActions, LogOutTimerRunsOnlyWhileSomebodyIsLoggedIn) {
    TheSettings().AutVihStols = true;
    form->Timer_AutVihStolsI->setInterval(1000);
    ASSERT_TRUE(AddDishToOrder(*tea, true, nullptr, true, 1)); // a table with lines is shown
    ShowTableOrder(false, true);
    EXPECT_TRUE(form->Timer_AutVihStolsI->isActive());
    TheAccessState().WaiterLoggedOut = true;
    ShowTableOrder(false, true);
    EXPECT_FALSE(form->Timer_AutVihStolsI->isActive());
    // Fired while nobody is logged in (started before): no log-in prompt opens.
    form->Timer_AutVihStolsI->start();
    AutoLogOutTimer();
    EXPECT_TRUE(dialogs->prompts.isEmpty());
    EXPECT_FALSE(form->Timer_AutVihStolsI->isActive());
}

TEST_F(DialogsInsideActions, OnlyThePrimaryButtonOnTheDishListAddsAPortion) {
    TheSettings().KolKlik = true;
    form->show();
    form->PageControl1->setCurrentIndex(TAForm1::PageHall);
    QApplication::processEvents();
    QListWidget* list = TheMenuWidgets()->ListBox2;
    const QPoint onItem = list->visualItemRect(list->item(0)).center();
    for (const auto& [button, adds] :
         {std::pair{Qt::RightButton, false}, std::pair{Qt::MiddleButton, false}, std::pair{Qt::LeftButton, true}}) {
        lines().clear();
        QTest::mousePress(list->viewport(), button, {}, onItem);
        QTest::mouseRelease(list->viewport(), button, {}, onItem);
        EXPECT_EQ(!lines().empty(), adds) << int(button);
    }
}

TEST_F(DialogsInsideActions, KeyIsBoundToTheDishSelectedInThePictureList) {
    TheSettings().IspFotoBl = true;
    MenuWidgets* w = TheMenuWidgets();
    w->ListBox2->hide();
    w->GroupBoxPicList->show();
    w->PictureList->clear();
    for (int i = 0; i < 2; ++i)
        w->PictureList->addItem(QString::number(i));
    w->PictureList->setCurrentRow(1); // Солянка; the name list still says Борщ
    w->ListBox2->setCurrentRow(0);
    EXPECT_TRUE(BindDishToKey(3));
    EXPECT_EQ(TheModel().ListBlF[2]->ID, 12);
}

} // namespace
