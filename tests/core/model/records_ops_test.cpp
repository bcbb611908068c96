// The shared operations on records.
#include "core/base/program_state.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"

#include <gtest/gtest.h>

namespace {

class RecordsOpsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    void TearDown() override { ResetProgramState(); }
    // The list holds unique_ptrs, so the returned pointer stays valid when later dishes are added.
    static AListBl* AddDish(AListTip& tip, qint32 id, const char* name) {
        auto dish = std::make_unique<AListBl>();
        dish->ID = id;
        dish->Naim_Bl = name;
        tip.Bludi.push_back(std::move(dish));
        return tip.Bludi.back().get();
    }
    // Later pushes may move the unique_ptrs in ListTip but not the types they own, so the returned
    // reference stays valid.
    static AListTip& AddType() {
        TheModel().ListTip.push_back(std::make_unique<AListTip>());
        return *TheModel().ListTip.back();
    }
    // Only the ID, quantity and price are set; every other field keeps its default.
    static std::unique_ptr<AListStolB> Line(qint32 id, double kol, double cena) {
        auto line = std::make_unique<AListStolB>();
        line->ID = id;
        line->Kol = kol;
        line->Cena = cena;
        return line;
    }
};

TEST_F(RecordsOpsTest, CheckNumbersRunFrom1To1000000AndStartAgain) {
    Model& m = TheModel();
    AListStol a, b, c;
    // From 999999 the next number is 1000000 and the one after is 1 again; NomCheta follows each
    // number handed out.
    m.NomCheta = 999999;
    AssignCheckNumber(a);
    EXPECT_EQ(a.NChek, 1000000);
    AssignCheckNumber(b);
    EXPECT_EQ(b.NChek, 1);
    EXPECT_EQ(m.NomCheta, 1);

    // A check that already has a positive number keeps it and does not advance the counter.
    c.NChek = 17;
    AssignCheckNumber(c);
    EXPECT_EQ(c.NChek, 17);
    EXPECT_EQ(m.NomCheta, 1);
    AssignCheckNumber(a); // keeps its number
    EXPECT_EQ(a.NChek, 1000000);

    AListStol d, e;
    // From a negative counter the next number is 1, and a negative NChek counts as no number, so e
    // gets the next one, 2.
    m.NomCheta = -5;
    AssignCheckNumber(d);
    EXPECT_EQ(d.NChek, 1);
    e.NChek = -3;
    AssignCheckNumber(e);
    EXPECT_EQ(e.NChek, 2);
}

TEST_F(RecordsOpsTest, LineSumWithDiscounts) {
    struct Case {
        double kol, cena;
        bool notSkid;
        quint8 postSkid;
        qint32 orderDiscount;
        double expected;
    } const cases[] = {
        {3, 10, false, 0, 10, 27.0}, // the order's discount
        {3, 10, true, 0, 10, 30.0},  // no discount on this line
        {3, 10, false, 5, 10, 28.5}, // the permanent discount replaces the order's
        {3, 10, true, 5, 10, 28.5},      {3, 10, false, 0, 0, 30.0},
        {3, 10, false, 0, -5, 30.0},     {0.333, 10.01, false, 0, 0, 3.33}, // the sum is rounded first
        {1, 10.01, false, 0, 50, 5.005},                                    // the discounted sum is not rounded again
        {2, 10, false, 100, 0, 0.0},
    };
    // Worked cases: 3 x 10 = 30, and a 10% order discount gives 27; PostSkid 5 gives 28.5 with or
    // without NotSkid; a zero or negative order discount leaves 30; 0.333 x 10.01 = 3.33333 is
    // rounded to 3.33; 10.01 at 50% stays 5.005; PostSkid 100 gives 0.
    for (const auto& c : cases) {
        AListStolB line;
        line.Kol = c.kol;
        line.Cena = c.cena;
        line.NotSkid = c.notSkid;
        line.PostSkid = c.postSkid;
        EXPECT_DOUBLE_EQ(LineSumWithDiscount(line, c.orderDiscount), c.expected)
            << c.kol << "x" << c.cena << " notSkid " << c.notSkid << " post " << int(c.postSkid);
    }
    // The 10% order discount then applies to the rounded 31, not to 31.2: 31 x 0.9 = 27.9.
    TheSettings().RoundingMode = 3; // to whole units first: 31.2 -> 31
    AListStolB line;
    line.Kol = 3;
    line.Cena = 10.4;
    line.NotSkid = false;
    EXPECT_DOUBLE_EQ(LineSumWithDiscount(line, 10), 27.9);
}

TEST_F(RecordsOpsTest, FindDishAndNextDishId) {
    // With no dishes the next id is 0 + 3 = 3; once the largest id is 12 it becomes 15.
    MaxDishIdPlus3();
    EXPECT_EQ(TheModel().NextDishId, 3);
    AListTip& first = AddType();
    AListTip& second = AddType();
    AddDish(first, 4, "a");
    AListBl* seven1 = AddDish(first, 7, "b");
    AddDish(second, 7, "c");
    AddDish(second, 12, "d");
    // Two dishes share id 7, and the search returns the first in list order, the one in the first
    // type.
    EXPECT_EQ(FindDishById(7), seven1);
    EXPECT_EQ(FindDishById(12)->Naim_Bl, "d");
    EXPECT_EQ(FindDishById(99), nullptr);
    MaxDishIdPlus3();
    EXPECT_EQ(TheModel().NextDishId, 15);
}

TEST_F(RecordsOpsTest, NewDishTakesTheLastUsedValues) {
    Model& m = TheModel();
    AListBl dish;
    dish.ID = 9;
    dish.Cena = 5;
    dish.Strih = "123";
    dish.Beskon = true;
    dish.PostSkid = 10;
    // The reset gives id 0, the default name, a portion of 100, and clears price, barcode, Beskon
    // and PostSkid; the second argument sets Blud_Izm.
    InitNewDish(dish, true);
    EXPECT_EQ(dish.ID, 0);
    EXPECT_TRUE(dish.Blud_Izm);
    EXPECT_TRUE(dish.Blud_Isp);
    EXPECT_EQ(dish.Naim_Bl, QStringLiteral(u"Новое блюдо"));
    EXPECT_EQ(dish.Naim_nBl, QStringLiteral(u"Новое блюдо"));
    EXPECT_EQ(dish.Porciy, 100);
    EXPECT_EQ(dish.Cena, 0);
    EXPECT_TRUE(dish.Strih.isEmpty());
    EXPECT_FALSE(dish.Beskon);
    EXPECT_EQ(dish.PostSkid, 0);

    // A new dish takes its portion, Otvets and unit from the NewBl values, so it repeats the
    // values used last.
    m.NewBlPorciy = 250;
    m.NewBlOtvets = 1;
    m.NewBlEdIzm = QStringLiteral(u"г");
    SetUiLineProvider([](int n) { return n == 88 ? QStringLiteral("  New dish ") : QString(); });
    InitNewDish(dish, false);
    EXPECT_FALSE(dish.Blud_Izm);
    EXPECT_EQ(dish.Naim_Bl, "New dish");
    EXPECT_EQ(dish.Porciy, 250);
    EXPECT_EQ(dish.Otvets, 1);
    EXPECT_EQ(dish.Naim_ED, QStringLiteral(u"г"));

    AListBl copy;
    CopyDish(copy, dish);
    EXPECT_EQ(copy.Naim_Bl, "New dish");
    EXPECT_EQ(copy.Porciy, 250);
}

TEST_F(RecordsOpsTest, OrderLineFromDishCopiesOnlyTheDishFields) {
    AListBl dish;
    dish.ID = 42;
    dish.Naim_Bl = "shown";
    dish.Naim_nBl = "base";
    dish.Porciy = 250;
    dish.Naim_ED = "g";
    dish.Cena = 12.5;
    dish.CenaKalk = 4;
    dish.Otvets = 1;
    dish.OtvKuh = 5;
    dish.NotSkid = false;
    dish.PostSkid = 7;
    dish.KolSL = 99;
    AListStolB line;
    line.Kol = 2.5;
    line.PrimK = "no salt";
    line.BilPet = 1;
    line.Modif = "hot";
    // The dish fields overwrite the line's, while the line keeps its own quantity, PrimK, BilPet
    // and Modif.
    OrderLineFromDish(line, dish);
    EXPECT_EQ(line.ID, 42);
    EXPECT_EQ(line.Naim, "shown");
    EXPECT_EQ(line.Naim_nBl, "base");
    EXPECT_EQ(line.Porc, 250);
    EXPECT_EQ(line.EdIzm, "g");
    EXPECT_EQ(line.Cena, 12.5);
    EXPECT_EQ(line.CenaKalk, 4);
    EXPECT_EQ(line.Otvets, 1);
    EXPECT_EQ(line.OtvKuh, 5);
    EXPECT_FALSE(line.NotSkid);
    EXPECT_EQ(line.PostSkid, 7);
    EXPECT_EQ(line.Kol, 2.5);
    EXPECT_EQ(line.PrimK, "no salt");
    EXPECT_EQ(line.BilPet, 1);
    EXPECT_EQ(line.Modif, "hot");

    AListStolB other;
    CopyOrderLine(other, line);
    EXPECT_EQ(other.PrimK, "no salt");
    EXPECT_EQ(other.ID, 42);
    // After the copy, InitOrderLine puts the line back to id 0, quantity 1, portion 100, NotSkid
    // set and empty texts.
    InitOrderLine(other);
    EXPECT_EQ(other.ID, 0);
    EXPECT_EQ(other.Kol, 1);
    EXPECT_EQ(other.Porc, 100);
    EXPECT_TRUE(other.NotSkid);
    EXPECT_TRUE(other.PrimK.isEmpty() && other.Modif.isEmpty() && other.Naim.isEmpty());
}

// Every field that InitOrder resets gets a non-default value here, and one more line is added on
// each call.
void Dirty(AListStol& order) {
    order.DAT_SOZD = 45000;
    order.DAT_IZM = 45001;
    order.ZapBD = false;
    order.IDZAK = 77;
    order.ID_OB = 3;
    order.Naim_OB = "Anna";
    order.Otvets = 2;
    order.BPChek = order.BPChekR = order.IzmObsl = true;
    order.NChek = 12;
    order.Skidka = 10;
    order.Obsluz = order.Avans = order.Nalich = order.Sdacha = 1.5;
    order.Klient = 4;
    order.IDKL = 8;
    order.Kod = "123";
    order.ID_Dost = 2;
    order.PLStol.push_back(std::make_unique<AListStolB>());
}

TEST_F(RecordsOpsTest, InitOrderClearsOrKeepsTheWorker) {
    AListStol order;
    Dirty(order);
    InitOrder(order, false, false); // settings off: the worker goes
    EXPECT_EQ(order.DAT_SOZD, 0);
    EXPECT_EQ(order.DAT_IZM, 0);
    EXPECT_TRUE(order.ZapBD);
    EXPECT_EQ(order.IDZAK, 0);
    EXPECT_EQ(order.ID_OB, 0);
    EXPECT_TRUE(order.Naim_OB.isEmpty());
    EXPECT_EQ(order.Otvets, 0);
    EXPECT_FALSE(order.BPChek || order.BPChekR || order.IzmObsl);
    EXPECT_EQ(order.NChek, 0);
    EXPECT_EQ(order.Skidka, 0);
    EXPECT_EQ(order.Obsluz + order.Avans + order.Nalich + order.Sdacha, 0);
    EXPECT_EQ(order.Klient, 1);
    EXPECT_EQ(order.IDKL, 0);
    EXPECT_TRUE(order.Kod.isEmpty());
    EXPECT_EQ(order.ID_Dost, 0);
    EXPECT_EQ(order.PLStol.size(), 1u); // lines left alone

    Settings& s = TheSettings();
    // With IspDanBO and NeOchRab on, any one of the three flags alone keeps ID_OB, Naim_OB and
    // Otvets, while the check number and client are still reset.
    s.IspDanBO = s.NeOchRab = true;
    for (bool* one : {&s.IspCvOfPar, &s.ZapOBStol, &s.IspDopStol}) {
        s.IspCvOfPar = s.ZapOBStol = s.IspDopStol = false;
        *one = true;
        Dirty(order);
        InitOrder(order, false, false);
        EXPECT_EQ(order.ID_OB, 3);
        EXPECT_EQ(order.Naim_OB, "Anna");
        EXPECT_EQ(order.Otvets, 2);
        EXPECT_EQ(order.NChek, 0);
        EXPECT_EQ(order.Klient, 1);
    }
    // One line comes from the first Dirty call and one from each of the three loop passes, and
    // InitOrder with a false third argument keeps them all.
    const size_t lines = order.PLStol.size();
    EXPECT_EQ(lines, 4u);

    Dirty(order);
    InitOrder(order, true, false); // the caller asks to clear it
    EXPECT_EQ(order.ID_OB, 0);

    // With NeOchRab off and the third argument true, the worker is cleared and the lines are freed
    // as well.
    s.NeOchRab = false;
    Dirty(order);
    InitOrder(order, false, true);
    EXPECT_EQ(order.ID_OB, 0);
    EXPECT_TRUE(order.PLStol.empty());
}

TEST_F(RecordsOpsTest, CopiedCheckOwnsItsOwnLines) {
    auto source = std::make_unique<AListKas>();
    source->ID = 5;
    source->NChek = 31;
    source->Naim_OB = "Ivan";
    source->Sum_Itg = 99.5;
    source->ID_Dost = 3;
    source->Udal = 1;
    source->PLStol.push_back(Line(1, 2, 10));
    source->PLStol.push_back(Line(2, 1, 4.5));
    AListKas copy;
    copy.PLStol.push_back(Line(9, 9, 9)); // replaced by the copy
    // The lines are copied into new objects, so changing or freeing the source leaves the copy
    // whole, and the copy's old line is dropped.
    CopyCashRecord(copy, *source);
    EXPECT_EQ(copy.ID, 5);
    EXPECT_EQ(copy.NChek, 31);
    EXPECT_EQ(copy.Naim_OB, "Ivan");
    EXPECT_EQ(copy.Sum_Itg, 99.5);
    EXPECT_EQ(copy.ID_Dost, 3);
    EXPECT_EQ(copy.Udal, 1);
    ASSERT_EQ(copy.PLStol.size(), 2u);
    EXPECT_NE(copy.PLStol[0].get(), source->PLStol[0].get());
    EXPECT_EQ(copy.PLStol[1]->Cena, 4.5);
    copy.PLStol[0]->Kol = 7;
    EXPECT_EQ(source->PLStol[0]->Kol, 2);
    source.reset(); // freeing the source leaves the copy whole
    EXPECT_EQ(copy.PLStol[1]->ID, 2);
    // Copying a record onto itself keeps its two lines rather than losing them.
    CopyCashRecord(copy, copy);
    EXPECT_EQ(copy.PLStol.size(), 2u);
}

TEST_F(RecordsOpsTest, FreeingListsOfChecksAndDeliveries) {
    Model& m = TheModel();
    // FreeRecordList empties any owned list, here the preallocated function-key lines.
    FreeRecordList(m.ListBlF);
    EXPECT_TRUE(m.ListBlF.empty());

    for (int i = 0; i < 3; ++i) {
        auto check = std::make_unique<AListKas>();
        check->PLStol.push_back(Line(i, 1, 1));
        m.ListKas.push_back(std::move(check));
    }
    FreeCashList();
    EXPECT_TRUE(m.ListKas.empty());

    // Deliveries 5, 5 and 6 get Prim values 0, 1 and 2 from their positions, so the ones left can
    // be told apart.
    for (qint32 id : {5, 5, 6}) {
        auto d = std::make_unique<AListDost>();
        d->ID = id;
        d->Prim = QString::number(m.ListDost.size());
        m.ListDost.push_back(std::move(d));
    }
    // CurDost points at the first delivery 5, the one that gets freed.
    m.CurDost = m.ListDost[0].get();
    OwnedList<AListKas> checks;
    for (qint32 dost : {5, 0, 7}) {
        auto check = std::make_unique<AListKas>();
        check->ID_Dost = dost;
        check->PLStol.push_back(Line(1, 1, 1));
        checks.push_back(std::move(check));
    }
    // Of the checks' ID_Dost values 5, 0 and 7, only 5 matches a delivery, and only its first
    // occurrence is removed; Prim "1" at index 0 shows the second 5 stayed.
    FreeCashRecords(checks);
    EXPECT_TRUE(checks.empty());
    ASSERT_EQ(m.ListDost.size(), 2u); // only the first delivery 5 goes
    EXPECT_EQ(m.ListDost[0]->ID, 5);
    EXPECT_EQ(m.ListDost[0]->Prim, "1");
    EXPECT_EQ(m.ListDost[1]->ID, 6);
    EXPECT_EQ(m.CurDost, nullptr); // it pointed at the freed delivery
}

TEST_F(RecordsOpsTest, FreeKitchenListRunsThePanelReset) {
    Model& m = TheModel();
    FreeKitchenList(); // without a kitchen screen: just the list
    for (int i = 0; i < 3; ++i) {
        auto k = std::make_unique<AListKuhn>();
        k->PLBlud.push_back(Line(i, 1, 1));
        m.ListKuhn.push_back(std::move(k));
    }
    int calls = 0;
    bool emptyWhenCalled = false;
    // The hook records how often it ran and whether ListKuhn was already empty, which shows the
    // reset runs once, after the list is freed.
    SetKitchenPanelResetHook([&] {
        ++calls;
        emptyWhenCalled = TheModel().ListKuhn.empty();
    });
    FreeKitchenList();
    EXPECT_TRUE(m.ListKuhn.empty());
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(emptyWhenCalled);
}

TEST_F(RecordsOpsTest, OrderFingerprint) {
    AListStol order;
    order.DAT_SOZD = 1;
    order.Klient = 1;
    // With no lines and every other field zero, DAT_SOZD 1 plus Klient 1 gives 2.
    EXPECT_DOUBLE_EQ(OrderFingerprint(order), 2);
    order.PLStol.push_back(Line(3, 2, 10)); // 3 x 2 + 2 + 0 + 0 + 100 + 10 + 0
    EXPECT_DOUBLE_EQ(OrderFingerprint(order), 118);

    // With these dates the value is only compared with itself: the same order gives the same
    // value, and a change to a line's quantity or Prim or to the client count changes it.
    order.DAT_SOZD = 45640.5;
    order.DAT_IZM = 45640.61234;
    const double before = OrderFingerprint(order);
    EXPECT_EQ(OrderFingerprint(order), before);
    order.PLStol[0]->Kol = 3;
    EXPECT_NE(OrderFingerprint(order), before);
    order.PLStol[0]->Kol = 2;
    EXPECT_EQ(OrderFingerprint(order), before);
    order.PLStol[0]->Prim = 4;
    EXPECT_NE(OrderFingerprint(order), before);
    order.PLStol[0]->Prim = 0;
    order.Klient = 2;
    EXPECT_NE(OrderFingerprint(order), before);
}

} // namespace
