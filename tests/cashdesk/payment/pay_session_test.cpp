// The hall's "Печать Чека" and "Оплачено" in the running program: a table's
// order billed and paid with the buttons and the keys, and after a restart
// the check is in the shift and the table is free.
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "hall/tables/table_buttons.h"
#include "support/program_session.h"

#include <QAction>
#include <QPushButton>

namespace {

class PaySession : public ProgramSession {
protected:
    void WriteRestaurant() {
        Settings& s = S();
        s.PokPriv = false;
        s.WorkMode = 1;
        s.IspDanBO = false;
        s.COb = s.COb2 = false;
        s.UbrKnOpl = false;
        s.HranKas = true;
        AddMenuDish(AddMenuType(1, QStringLiteral("Горячее")), 3, "Борщ", 250);
        SaveRestaurant();
    }
};

TEST_F(PaySession, AnOrderPaidWithTheHallButtonIsInTheShiftAfterARestart) {
    WriteRestaurant();
    TAForm1& w = Start();
    auto* pay = w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Oplat"));
    ASSERT_NE(pay, nullptr);
    ASSERT_NE(w.findChild<QPushButton*>(QStringLiteral("ButtonLabel_Chek")), nullptr);
    ASSERT_NE(w.findChild<QAction*>(QStringLiteral("ActionShift_C")), nullptr);
    auto* payKeys = w.findChild<QAction*>(QStringLiteral("ActionShift_O"));
    ASSERT_NE(payKeys, nullptr);

    SelectTableByIndex(4);
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(0));
    pay->click();
    ASSERT_EQ(M().ListKas.size(), 1u);
    EXPECT_DOUBLE_EQ(M().ListKas[0]->Sum_Itg, 500);
    EXPECT_EQ(M().ListKas[0]->NStol, 4);
    EXPECT_TRUE(M().ListStolK[4]->PLStol[0]->PLStol.empty());

    // The keys pay the next order the same way.
    ASSERT_TRUE(Order(0));
    payKeys->trigger();
    ASSERT_EQ(M().ListKas.size(), 2u);
    EXPECT_DOUBLE_EQ(M().ListKas[1]->Sum_Itg, 250);
    Close();

    Start();
    EXPECT_EQ(M().ListKas.size(), 2u);
    for (const auto& order : M().ListStolK[4]->PLStol)
        EXPECT_TRUE(order->PLStol.empty());
    Close();
}

} // namespace
