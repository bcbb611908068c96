// The fixed start of the check numbers: with "set the check number at every
// start" on, the first order after a start takes the number set in the
// settings, and an order still open from before keeps the numbers apart.
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/tables/table_buttons.h"
#include "support/program_session.h"

#include <gtest/gtest.h>

namespace {

class FixedCheckNumber : public ProgramSession {
protected:
    void WriteRestaurant(qint32 startNumber) {
        Settings& s = StartsInTheHall();
        s.NNomChetaB = true;
        s.NNomCheta = startNumber;
        AListTip& type = AddMenuType(1, QStringLiteral("Горячее"));
        AddMenuDish(type, 3, "Борщ", 250);
        SaveRestaurant();
    }
    // The number the order of `table` takes when its first dish is added.
    qint32 OrderAt(qint32 table) {
        SelectTableByIndex(table);
        EXPECT_EQ(TheModel().CurStol, table);
        EXPECT_TRUE(Order(0));
        return TheModel().CurZakaz ? TheModel().CurZakaz->NChek : -1;
    }
};

TEST_F(FixedCheckNumber, TheFirstOrderAfterAStartTakesTheSetNumberAndOpenOrdersAreNotNumberedTwice) {
    WriteRestaurant(500);

    Start();
    EXPECT_EQ(OrderAt(2), 500);
    EXPECT_EQ(OrderAt(3), 501);
    Close();

    // Both orders are still open: the next one follows them.
    Start();
    EXPECT_EQ(TheModel().ListStolK[3]->PLStol[0]->NChek, 501);
    EXPECT_EQ(OrderAt(4), 502);
}

} // namespace
