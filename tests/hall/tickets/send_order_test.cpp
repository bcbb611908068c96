// The store of an order before its bill, in network mode on the test
// server: an order without lines or without its required worker is not
// stored; a stored one is marked stored with its guest count.
#include "core/db/db_fixture.h"

#include "core/db/network_start.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "hall/tickets/kitchen_tickets.h"
#include "platform/dialogs/scripted_dialogs.h"

using dbtest::DbTest;

class SendOrder : public DbTest {
protected:
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        SetUiLineProvider([](int n) { return n == 94 ? QStringLiteral("Укажите работника") : QString(); });
        Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
        TheModel().CurStol = 3;
        TheModel().CurZak = 0;
    }
    void TearDown() override {
        SetUiLineProvider({});
        ResetStorageHooks();
        DbTest::TearDown();
    }
    AListStol& order() { return *TheModel().ListStolK[3]->PLStol[0]; }

    ScriptedDialogService dialogs;
};

TEST_F(SendOrder, StoresTheCurrentOrderOnlyWhenItMay) {
    EXPECT_FALSE(SendOrderToDb()); // no lines
    auto line = std::make_unique<AListStolB>();
    InitOrderLine(*line);
    line->ID = 100;
    line->Kol = 2;
    line->Cena = 150;
    order().PLStol.push_back(std::move(line));
    order().ZapBD = false;

    TheSettings().IspDanBO = true; // the worker comes from the order panel, and none is chosen
    EXPECT_FALSE(SendOrderToDb());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains("Укажите работника"));
    EXPECT_EQ(Count("select count(*) from STOL"), 0);

    TheSettings().IspDanBO = false;
    order().Naim_OB = "Анна";
    EXPECT_TRUE(SendOrderToDb());
    EXPECT_TRUE(order().ZapBD);
    EXPECT_TRUE(order().Naim_OB.isEmpty());
    EXPECT_GT(order().IDZAK, 0);
    EXPECT_EQ(Count("select count(*) from STOL where NOM=3"), 1);
    EXPECT_EQ(Count("select count(*) from STOLB"), 1);
}
