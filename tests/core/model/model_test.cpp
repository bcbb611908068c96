// The preallocated hall, the current selection and the exchange values.
#include "core/base/program_state.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"

#include <gtest/gtest.h>

namespace {

class ModelTest : public ::testing::Test {
protected:
    // Resetting before and after each test keeps the shared program state reached through TheModel
    // and TheDialogExchange from carrying over between tests.
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
};

TEST_F(ModelTest, FreshHallHas301TablesOf10NewOrders) {
    const Model& m = TheModel();
    // The hall holds TableCount + 1 tables, so indexes 0 to 300 are valid; LocateOrder below
    // accepts 300 and rejects 301.
    ASSERT_EQ(m.ListStolK.size(), size_t(TableCount + 1));
    ASSERT_EQ(TableCount, 300);
    for (const auto& table : m.ListStolK) {
        ASSERT_TRUE(table);
        EXPECT_EQ(table->PozZak, 0);
        EXPECT_EQ(table->ID_Bron, 0);
        EXPECT_EQ(table->Left, 0);
        EXPECT_EQ(table->Top, 0);
        EXPECT_EQ(table->Width, 50);
        EXPECT_EQ(table->Height, 50);
        EXPECT_EQ(table->Color, 0u);
        EXPECT_EQ(table->ID_OB, 0);
        EXPECT_TRUE(table->NameStol.isEmpty() && table->Prim.isEmpty() && table->PrimT.isEmpty() &&
                    table->PrimV.isEmpty());
        // Every table starts with all its order slots allocated; LocateOrder accepts slot 9 and
        // rejects 10.
        ASSERT_EQ(table->PLStol.size(), size_t(OrdersPerTable));
        for (const auto& order : table->PLStol) {
            ASSERT_TRUE(order);
            EXPECT_EQ(order->Klient, 1);
            EXPECT_TRUE(order->ZapBD);
            EXPECT_EQ(order->IDZAK, 0);
            EXPECT_EQ(order->NChek, 0);
            EXPECT_EQ(order->ID_OB, 0);
            EXPECT_TRUE(order->PLStol.empty());
        }
    }
}

TEST_F(ModelTest, StartValuesOfListsAndCounters) {
    const Model& m = TheModel();
    ASSERT_EQ(m.ListBlF.size(), size_t(FunctionKeyCount));
    for (const auto& line : m.ListBlF) {
        EXPECT_EQ(line->Kol, 1);
        EXPECT_EQ(line->Porc, 100);
        EXPECT_TRUE(line->NotSkid);
        EXPECT_EQ(line->ID, 0);
    }
    // Only the first, second and last of the 39 kitchen colours are pinned here.
    ASSERT_EQ(m.ListKuhnColor.size(), 39u);
    EXPECT_EQ(m.ListKuhnColor.front()->Color, 0xFFFFFFu);
    EXPECT_EQ(m.ListKuhnColor[1]->Color, 0x888EFFu);
    EXPECT_EQ(m.ListKuhnColor.back()->Color, 0xC8FFDEu);
    for (const auto& c : m.ListKuhnColor)
        EXPECT_EQ(c->LastUse, 0);
    ASSERT_TRUE(m.CurBl);
    ASSERT_TRUE(m.CurOB);
    EXPECT_TRUE(m.ListTip.empty() && m.ListKas.empty() && m.ListKuhn.empty() && m.ListOB.empty());
    EXPECT_EQ(m.NomCheta, 0);
    EXPECT_EQ(m.NewBlPorciy, 100);
    EXPECT_EQ(m.NewBlOtvets, 0);
    EXPECT_TRUE(m.NewBlEdIzm.isEmpty());
    EXPECT_TRUE(m.StolChanged);
    EXPECT_FALSE(m.PoslChanged);
    EXPECT_FALSE(m.SettingsChanged);
    EXPECT_EQ(m.RoleNames[0], QStringLiteral(u"Кухня"));
    EXPECT_EQ(m.RoleNames[3], QStringLiteral(u"Кассир"));
    // The selection points at table 0, order 0.
    EXPECT_EQ(m.CurStol, 0);
    EXPECT_EQ(m.CurZak, 0);
    EXPECT_EQ(m.CurStolK, m.ListStolK[0].get());
    EXPECT_EQ(m.CurPLStol, &m.ListStolK[0]->PLStol);
    EXPECT_EQ(m.CurZakaz, m.ListStolK[0]->PLStol[0].get());
    EXPECT_EQ(m.CurPLZak, &m.CurZakaz->PLStol);
}

TEST_F(ModelTest, ResetPutsEverythingBack) {
    Model& m = TheModel();
    // The changes reach an order deep in the hall and drop the last table, so ResetModel must
    // rebuild all 301 tables and their orders, not only reset top-level values.
    m.ListStolK[7]->PLStol[2]->PLStol.push_back(std::make_unique<AListStolB>());
    m.ListStolK[7]->PLStol[2]->Klient = 4;
    m.ListStolK.pop_back();
    m.ListTip.push_back(std::make_unique<AListTip>());
    m.NomCheta = 55;
    m.StolChanged = false;
    m.CurStol = 9;
    ResetModel();
    EXPECT_EQ(m.ListStolK.size(), 301u);
    EXPECT_TRUE(m.ListStolK[7]->PLStol[2]->PLStol.empty());
    EXPECT_EQ(m.ListStolK[7]->PLStol[2]->Klient, 1);
    EXPECT_TRUE(m.ListTip.empty());
    EXPECT_EQ(m.NomCheta, 0);
    EXPECT_TRUE(m.StolChanged);
    EXPECT_EQ(m.CurStol, 0);
}

TEST_F(ModelTest, LocateOrderFindsTheFourRecords) {
    Model& m = TheModel();
    AListStolK* stolK = nullptr;
    StolBList* plZak = nullptr;
    AListStol* zakaz = nullptr;
    StolList* plStol = nullptr;
    // Table 300 and order 9 are the last valid indexes; the four outputs are filled from table
    // down to the order's line list.
    ASSERT_TRUE(LocateOrder(300, 9, stolK, plZak, zakaz, plStol));
    EXPECT_EQ(stolK, m.ListStolK[300].get());
    EXPECT_EQ(plStol, &m.ListStolK[300]->PLStol);
    EXPECT_EQ(zakaz, m.ListStolK[300]->PLStol[9].get());
    EXPECT_EQ(plZak, &zakaz->PLStol);

    m.CurStol = 12;
    m.CurZak = 3;
    ASSERT_TRUE(LocateCurrentOrder());
    EXPECT_EQ(m.CurZakaz, m.ListStolK[12]->PLStol[3].get());
    EXPECT_EQ(m.CurStolK, m.ListStolK[12].get());
}

TEST_F(ModelTest, LocateOrderOutOfRangeChangesNothing) {
    Model& m = TheModel();
    AListStolK* const stolK0 = m.ListStolK[5].get();
    StolBList* const plZak0 = &m.ListStolK[5]->PLStol[1]->PLStol;
    AListStol* const zakaz0 = m.ListStolK[5]->PLStol[1].get();
    StolList* const plStol0 = &m.ListStolK[5]->PLStol;
    // The cases cover each bound: a negative table, table 301 just past the end, order 10 just
    // past the end, a negative order, and both far out.
    const std::pair<int, int> bad[] = {{-1, 0}, {301, 0}, {0, 10}, {0, -1}, {1000, 50}};
    for (const auto& [t, z] : bad) {
        // The outputs start at known non-null values, so any write made on failure shows in the
        // checks below.
        AListStolK* stolK = stolK0;
        StolBList* plZak = plZak0;
        AListStol* zakaz = zakaz0;
        StolList* plStol = plStol0;
        EXPECT_FALSE(LocateOrder(t, z, stolK, plZak, zakaz, plStol)) << t << "/" << z;
        EXPECT_EQ(stolK, stolK0);
        EXPECT_EQ(plZak, plZak0);
        EXPECT_EQ(zakaz, zakaz0);
        EXPECT_EQ(plStol, plStol0);
    }
    // With CurStol out of range, LocateCurrentOrder fails and the selection stays on table 0,
    // order 0.
    m.CurStol = 301;
    EXPECT_FALSE(LocateCurrentOrder());
    EXPECT_EQ(m.CurZakaz, m.ListStolK[0]->PLStol[0].get());
}

TEST_F(ModelTest, ExchangeStartValues) {
    DialogExchange& d = TheDialogExchange();
    // Each field is first set away from its start value, so the reset of each one is visible.
    d.DialogOk = true;
    d.PechFiskal = false;
    d.ScanReady = false;
    d.ZakazLocked = true;
    d.DialogValue = 3.5;
    d.ChekKontakt = "a@b";
    ResetExchange();
    EXPECT_FALSE(d.DialogOk);
    EXPECT_TRUE(d.PechFiskal);
    EXPECT_TRUE(d.ScanReady);
    EXPECT_FALSE(d.ZakazLocked);
    EXPECT_EQ(d.DialogValue, 0);
    EXPECT_TRUE(d.ChekKontakt.isEmpty());
    EXPECT_EQ(d.LangError, 0);
}

} // namespace
