// A barcode scanned while an amount box is open types its thirteen digits
// there. No order line, service charge or cash movement takes that number:
// the next start reads the hall and the shift as they were, instead of
// setting the whole state file aside.
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/hall_widgets.h"
#include "hall/tables/table_buttons.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "support/program_session.h"

#include <QAbstractButton>
#include <QAction>
#include <QItemSelectionModel>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

const QString kScanned = QStringLiteral("4600000000013");

class ScannedIntoAmount : public ProgramSession {
protected:
    void WriteRestaurant() {
        Settings& s = StartsInTheHall();
        s.Pok_Predupr = false;
        s.HranKas = true;
        s.RazrIzyt_Deneg = true; // cash in and out before the day is closed
        s.NadbObsluz = true;
        s.IzmNadbObsluz = true;
        s.NadbRub = 0;
        s.COb = s.COb2 = false;
        AddMenuDish(AddMenuType(1, QStringLiteral("Горячее")), 3, "Борщ", 250);
        SaveRestaurant();
    }
    static void SelectRow(int row) {
        QTreeView* view = TheHallWidgets()->ListView3;
        view->selectionModel()->clearSelection();
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    void Trigger(const char* action, const QString& typed) {
        QAction* a = form->findChild<QAction*>(QString::fromLatin1(action));
        ASSERT_NE(a, nullptr) << action;
        dialogs->inputs = {typed};
        a->trigger();
    }
    void Click(const char* button, const QString& typed) {
        auto* b = form->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        dialogs->inputs = {typed};
        b->click();
    }
};

TEST_F(ScannedIntoAmount, NoAmountTakesTheCodeAndTheNextStartReadsTheHallAndTheShift) {
    WriteRestaurant();
    Start();
    SelectTableByIndex(2);
    ASSERT_TRUE(Order(0));
    const AListStol& order = *TheModel().ListStolK[2]->PLStol[0];

    SelectRow(0);
    Trigger("Vvod_Kol", kScanned);
    EXPECT_DOUBLE_EQ(order.PLStol.at(0)->Kol, 1);
    Trigger("Vvod_Kol", QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(order.PLStol.at(0)->Kol, 2);
    Trigger("ObsluzhM", kScanned);
    EXPECT_DOUBLE_EQ(order.Obsluz, 0);
    EXPECT_FALSE(order.IzmObsl);

    EnterCashMode(false);
    Click("Vnesen_DenegSredstv", kScanned);
    EXPECT_TRUE(TheModel().ListKas.empty());
    Click("Vnesen_DenegSredstv", QStringLiteral("100"));
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    Close();

    Start();
    const AListStol& stored = *TheModel().ListStolK[2]->PLStol[0];
    ASSERT_EQ(stored.PLStol.size(), 1u);
    EXPECT_DOUBLE_EQ(stored.PLStol[0]->Kol, 2);
    ASSERT_EQ(TheModel().ListKas.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, 100);
}

} // namespace
