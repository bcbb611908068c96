// The cook stations written to KUH: a new station takes the key of its own
// insert (and its dishes follow), a change and the positions are updated in
// place with the template blob, a removal sets UDAL_DT and frees the dishes,
// and another workstation's load reads the list back in its order.
#include "db_fixture.h"

#include "core/db/station_db.h"

#include <QFile>

using dbtest::DbTest;

class StationDb : public DbTest {
protected:
    void SetUpDatabase() override {
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Ромашка')");
        Sql("insert into IZMEN (ID, DAT) values (1, 0)");
        // Keys other workstations took already.
        Sql("alter sequence GEN_KUH_ID restart with 40");
    }
    AListKuh& add(const QString& name, qint32 id) {
        auto k = std::make_unique<AListKuh>();
        k->ID = id;
        k->Povar = name;
        k->Color = 0x00FF8000;
        k->Parol = "123";
        k->Printr = "Kitchen";
        TheModel().ListKuh.push_back(std::move(k));
        return *TheModel().ListKuh.back();
    }
};

TEST_F(StationDb, InsertReturningUpdateRemoveAndReload) {
    QDir().mkpath(ThePaths().FotoDir);
    QFile t(ThePaths().FotoDirBS + "pizza.fr3");
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("<kavio-report/>");
    t.close();

    // A dish given the station before it was stored follows its new key.
    auto tip = std::make_unique<AListTip>();
    auto d = std::make_unique<AListBl>();
    d->OtvKuh = 5;
    tip->Bludi.push_back(std::move(d));
    TheModel().ListTip.push_back(std::move(tip));

    AListKuh& pizza = add("Пицца", 5);
    pizza.FilChk = "pizza.fr3";
    StoreStationRow(pizza, 1);
    EXPECT_EQ(pizza.IDbd, 41);
    EXPECT_EQ(pizza.ID, 41);
    EXPECT_FALSE(pizza.Izm);
    EXPECT_EQ(TheModel().ListTip[0]->Bludi[0]->OtvKuh, 41);
    AListKuh& cold = add("Холодный цех", 46);
    StoreStationRow(cold, 2);
    EXPECT_EQ(cold.ID, 42);

    EXPECT_EQ(One("select NAME, COL, PASW, PRINTER, NCHEK, POZ, ID_ZAV from KUH where ID=41", "NAME"), "Пицца");
    EXPECT_EQ(One("select COL from KUH where ID=41", "COL"), QString::number(0x00FF8000));
    EXPECT_EQ(One("select NCHEK from KUH where ID=41", "NCHEK"), "pizza.fr3");
    EXPECT_EQ(One("select ID_ZAV from KUH where ID=41", "ID_ZAV"), "1");
    {
        DbQuery q("select FCHEK, DCHEK from KUH where ID=41");
        ASSERT_TRUE(q.execFirst());
        EXPECT_GT(q.realField("DCHEK"), 40000);
    }
    EXPECT_GT(One("select DAT from IZMEN where ID=1", "DAT").toDouble(), 40000);

    // A change, then the order swapped: rows are updated, not added.
    cold.Povar = "Холодный";
    cold.Parol.clear();
    StoreStationRow(cold, 2);
    std::swap(TheModel().ListKuh[0], TheModel().ListKuh[1]);
    StoreStationPositions();
    EXPECT_EQ(Count("select count(*) from KUH"), 2);
    EXPECT_EQ(One("select PASW from KUH where ID=42", "PASW"), "");
    EXPECT_EQ(One("select POZ from KUH where ID=42", "POZ"), "1");

    // Another workstation reads them in list order with their templates.
    TheModel().ListKuh.clear();
    QFile::remove(ThePaths().FotoDirBS + "pizza.fr3");
    ASSERT_TRUE(LoadReferenceData(false, false));
    ASSERT_EQ(TheModel().ListKuh.size(), 2u);
    EXPECT_EQ(TheModel().ListKuh[0]->Povar, "Холодный");
    EXPECT_EQ(TheModel().ListKuh[1]->Povar, "Пицца");
    EXPECT_EQ(TheModel().ListKuh[1]->IDbd, 41);
    EXPECT_TRUE(QFile::exists(ThePaths().FotoDirBS + "pizza.fr3"));

    // A removal: the row is marked, its dishes lose it.
    Sql("insert into BLUDO (ID, NAZVA, OTVKUH) values (7, 'Маргарита', 41)");
    RemoveStationRow(*TheModel().ListKuh[1]);
    EXPECT_NE(One("select UDAL_DT from KUH where ID=41", "UDAL_DT"), "");
    EXPECT_EQ(One("select OTVKUH from BLUDO where ID=7", "OTVKUH"), "");
    TheModel().ListKuh.clear();
    ASSERT_TRUE(LoadReferenceData(false, false));
    ASSERT_EQ(TheModel().ListKuh.size(), 1u);
    EXPECT_EQ(TheModel().ListKuh[0]->Povar, "Холодный");
}

TEST_F(StationDb, NothingWrittenOutsideNetworkMode) {
    TheSettings().DbMode = 0;
    AListKuh& k = add("Бар", 5);
    StoreStationRow(k, 1);
    RemoveStationRow(k);
    EXPECT_EQ(k.IDbd, 0);
    TheSettings().DbMode = 2;
    EXPECT_EQ(Count("select count(*) from KUH"), 0);
}
