// Orders written to and read from the database, on the test server.
#include "db_fixture.h"

#include "core/db/line_clash.h"
#include "core/db/network_start.h"
#include "core/db/order_db.h"
#include "core/db/stored_line_columns.h"
#include "core/model/records_ops.h"
#include "core/storage/storage_hooks.h"

using namespace dbtest;

namespace {

// Each test in this fixture starts from the installed database layer plus a few seed rows.
// TearDown clears the storage, order-lock and panel-worker hooks before DbTest::TearDown runs, so
// a hook one test sets cannot reach the next test.
class OrderDb : public DbTest {
protected:
    // Dish 100 gets unit 3 and portion 300, while dish 101 has neither. Read-back can then show
    // both a joined unit name and an absent one. Modifier 8 gives a line's IDModif a name to
    // resolve when the lines are loaded.
    void SetUpDatabase() override {
        InstallDatabaseLayer();
        Sql("insert into EDIZM (IDED, NAME) values (3, 'гр')");
        Sql("insert into BLUDO (ID, NAZVA, EDIZM, PORC) values (100, 'Борщ', 3, 300)");
        Sql("insert into BLUDO (ID, NAZVA) values (101, 'Чай')");
        Sql("insert into MODIFT (ID, MODIF) values (8, 'без сметаны')");
    }
    void TearDown() override {
        ResetStorageHooks();
        SetOrderLockHook({});
        SetOrderPanelWorkerHook({});
        DbTest::TearDown();
    }

    // Only a plain save counts. The status must be Saved and movedTo must be below zero, so a
    // result with movedTo of zero or more does not pass.
    static bool Saved(const OrderSaveResult& r) { return r.status == SaveStatus::Saved && r.movedTo < 0; }

    // Returns a reference into the live model. Tests edit the order through it and then call
    // SaveOrderToDb with the same table and order numbers.
    static AListStol& Order(qint32 table, qint32 order) { return *TheModel().ListStolK[table]->PLStol[order]; }

    // InitOrderLine fills the defaults first; the dish, quantity and price are then set over them.
    // NotSkid is false, so the order's discount applies. DAT_IZM is fixed at 45640.25, the value
    // the typed-quantity test later expects in DAT_ISPR. The returned reference points at the heap
    // line owned by the unique_ptr, so it stays valid when later push_backs grow PLStol.
    static AListStolB& AddLine(AListStol& order, qint32 dish, double kol, double cena) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = dish;
        line->Kol = kol;
        line->Cena = cena;
        line->NotSkid = false;
        line->DAT_IZM = 45640.25;
        order.PLStol.push_back(std::move(line));
        return *order.PLStol.back();
    }

    // Counts the stored STOLB rows that belong to one order key.
    static qint64 Lines(qint32 key) { return Count("select count(*) from STOLB where ID_STOL=" + SqlInt(key)); }
};

// Klient and IspDanBO are both on, so the order must carry guests and a worker; here it has both.
// NomCheta is 41 and the new order is expected to receive bill number 42. The name " Анна " with
// spaces is expected to resolve to worker 7.
TEST_F(OrderDb, ANewOrderIsStoredWithEveryFieldAndReadsBack) {
    Settings& s = TheSettings();
    s.Klient = true;
    s.IspDanBO = true;
    TheDbGlobals().CompId = 9;
    TheModel().NomCheta = 41;
    auto anna = std::make_unique<AListOB>();
    anna->ID = 7;
    anna->Naim_OB = QStringLiteral("Анна");
    TheModel().ListOB.push_back(std::move(anna));

    AListStol& o = Order(4, 2);
    o.Naim_OB = QStringLiteral(" Анна ");
    o.Otvets = RoleWaiter;
    o.Klient = 3;
    o.Skidka = 10;
    o.IDKL = 42;
    o.Avans = 5.5;
    o.ZapBD = false;
    AListStolB& full = AddLine(o, 100, 2, 120.5);
    full.Porc = 250;
    full.Otvets = RoleBar;
    full.OtvKuh = 3;
    full.Prim = 5;
    full.IDModif = 8;
    full.BilPet = 1;
    full.GotBl = 2;
    full.DAT_OTM = 45640.5;
    full.PostSkid = 15;
    full.CenaKalk = 60.25;
    AListStolB& bare = AddLine(o, 101, 1.5, 30);
    bare.GotBl = 0.5;
    bare.DAT_OTM = 45640.6; // not all of it is ready: no ready time
    bare.Porc = 0.0004;     // below the quantity threshold: NULL
    bare.CenaKalk = 0.004;  // below the money threshold: NULL

    // The true flag is passed for this first save of a new order. After the save the order's key,
    // bill number and creation and change times are written back into the in-memory order.
    ASSERT_TRUE(Saved(SaveOrderToDb(4, 2, true)));
    const qint32 key = o.IDZAK;
    ASSERT_GT(key, 0);
    EXPECT_EQ(o.NChek, 42);
    EXPECT_GT(o.DAT_SOZD, 40000);
    EXPECT_EQ(o.DAT_IZM, o.DAT_SOZD);

    // Sums traced: 2 × 120.5 = 241 and 1.5 × 30 = 45, so SUMMA is 286. The first line's PostSkid
    // of 15 replaces the order's 10 percent: 36.15 + 4.5 = 40.65 discount, leaving 245.35. AVANS
    // is kept apart from that total.
    DbQuery r(QStringLiteral("select * from STOL where ID=") + SqlInt(key));
    ASSERT_TRUE(r.execFirst());
    EXPECT_EQ(r.intField("ID_ZAV"), 1);
    EXPECT_EQ(r.intField("COMP"), 9);
    EXPECT_EQ(r.intField("NOM"), 4);
    EXPECT_EQ(r.intField("ZAK"), 2);
    EXPECT_EQ(r.intField("NCHET"), 42);
    EXPECT_EQ(r.intField("KLIENT"), 3);
    EXPECT_EQ(r.intField("ID_OB"), 7);
    EXPECT_EQ(r.realField("DAT_SOZD"), o.DAT_SOZD);
    EXPECT_EQ(r.realField("DAT_IZM"), o.DAT_IZM);
    EXPECT_DOUBLE_EQ(r.realField("SUMMA"), 286); // 241 + 45
    EXPECT_EQ(r.intField("IDKL"), 42);
    EXPECT_EQ(r.intField("SKIDKA"), 10);
    EXPECT_DOUBLE_EQ(r.realField("SUM_SKID"), 40.65); // 15% of 241, 10% of 45
    EXPECT_TRUE(r.isNull("OBSLUZ"));
    EXPECT_DOUBLE_EQ(r.realField("SUM_ITOGO"), 245.35);
    EXPECT_DOUBLE_EQ(r.realField("AVANS"), 5.5);
    EXPECT_TRUE(r.isNull("DAT_OPL"));
    EXPECT_TRUE(r.isNull("UDAL_DT"));
    r.finish();

    // The lines come back ordered by POZ, which follows their order in PLStol starting at 0.
    DbQuery l(QStringLiteral("select * from STOLB where ID_STOL=") + SqlInt(key) + " order by POZ");
    ASSERT_TRUE(l.execFirst());
    EXPECT_EQ(l.intField("POZ"), 0);
    EXPECT_EQ(l.realField("DAT_OTM"), 45640.5);
    EXPECT_EQ(l.intField("PRIM"), 5);
    EXPECT_EQ(l.intField("NOTSKID"), 0);
    ASSERT_TRUE(l.next());
    EXPECT_EQ(l.intField("POZ"), 1);
    // Each zero, unset or below-threshold value of the bare line is stored as NULL rather than as
    // a zero.
    for (const char* column :
         {"DAT_OTM", "PORC", "CENAZAKUP", "PRIM", "OTV", "OTVKUH", "NOTSKID", "POSTSKID", "IDMOD", "KOLBR"})
        EXPECT_TRUE(l.isNull(column)) << column;
    EXPECT_DOUBLE_EQ(l.realField("GOTBL"), 0.5);
    EXPECT_FALSE(l.next());
    l.finish();

    // Adding an order writes exactly one log row, carrying the new key and the workstation number
    // set in CompId.
    DbQuery j(QStringLiteral("select * from LOG"));
    ASSERT_TRUE(j.execFirst());
    EXPECT_EQ(j.intField("DEYSTV"), 52); // LogEvent::OrderAdded
    EXPECT_EQ(j.intField("NTAB"), 9);
    EXPECT_EQ(j.intField("IDIZM"), key);
    EXPECT_EQ(j.intField("COMP"), 9);
    j.finish();

    // LoadOrderLines joins the dish, unit and modifier names back onto each line. A column stored
    // as NULL comes back as zero or an empty string.
    StolBList back;
    LoadOrderLines(QStringLiteral("STOLB"), back, key);
    ASSERT_EQ(back.size(), 2u);
    const AListStolB& a = *back[0];
    EXPECT_EQ(a.ID, 100);
    EXPECT_EQ(a.Naim, QStringLiteral("Борщ"));
    EXPECT_EQ(a.Naim_nBl, QStringLiteral("Борщ"));
    EXPECT_EQ(a.EdIzm, QStringLiteral("гр"));
    EXPECT_EQ(a.Porc, 250); // the line's own portion, not the dish's
    EXPECT_EQ(a.Kol, 2);
    EXPECT_EQ(a.Cena, 120.5);
    EXPECT_EQ(a.CenaKalk, 60.25);
    EXPECT_EQ(a.Otvets, RoleBar);
    EXPECT_EQ(a.OtvKuh, 3);
    EXPECT_EQ(a.Prim, 5);
    EXPECT_EQ(a.Modif, QStringLiteral("без сметаны"));
    EXPECT_EQ(a.IDModif, 8);
    EXPECT_EQ(a.BilPet, 1);
    EXPECT_EQ(a.GotBl, 2);
    EXPECT_EQ(a.DAT_OTM, 45640.5);
    EXPECT_EQ(a.DAT_IZM, 45640.25);
    EXPECT_FALSE(a.NotSkid);
    EXPECT_EQ(a.PostSkid, 15);
    const AListStolB& b = *back[1];
    EXPECT_EQ(b.ID, 101);
    EXPECT_EQ(b.Kol, 1.5);
    EXPECT_EQ(b.Porc, 0);
    EXPECT_EQ(b.DAT_OTM, 0);
    EXPECT_EQ(b.GotBl, 0.5);
    EXPECT_EQ(b.Modif, QString());
    // A table name carrying a second statement is rejected with DbError instead of being run.
    EXPECT_THROW(LoadOrderLines(QStringLiteral("STOL; drop table STOL"), back, key), DbError);
}

TEST_F(OrderDb, ARewriteWithFewerAndMoreLinesNeverTouchesAnotherOrdersLines) {
    AListStol& o = Order(0, 0);
    AddLine(o, 100, 1, 10);
    AddLine(o, 101, 1, 20);
    // The first save creates the key. Every later save of the same table and order rewrites that
    // row and its lines in place.
    ASSERT_TRUE(Saved(SaveOrderToDb(0, 0, false)));
    const qint32 key = o.IDZAK;
    // Another order whose key is exactly where old versions parked lines.
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK) values (" + SqlInt(key + 10000) + ", 1, 7, 0)");
    Sql("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA) values (" + SqlInt(key + 10000) + ", 0, 101, 4, 20)");
    // A bill mark stored on the server lets the test check that the rewrite clears it.
    Sql("update STOL set DAT_CHEK=45640.9 where ID=" + SqlInt(key));

    // The rewrite drops the second line. DAT_IZM is moved forward so the local order is newer than
    // the stored one and the stored one is replaced.
    o.PLStol.pop_back();
    o.DAT_IZM += 0.001;
    o.NChek = 99;
    o.IDKL = 55;
    o.Avans = 7.25;
    ASSERT_TRUE(Saved(SaveOrderToDb(0, 0, false)));
    EXPECT_EQ(o.IDZAK, key);
    EXPECT_EQ(Lines(key), 1);
    EXPECT_EQ(One("select POZ from STOLB where ID_STOL=" + SqlInt(key), "POZ"), "0");
    EXPECT_EQ(Lines(key + 10000), 1);
    EXPECT_EQ(One("select KOLR from STOLB where ID_STOL=" + SqlInt(key + 10000), "KOLR").toDouble(), 4);
    EXPECT_EQ(One("select NCHET from STOL where ID=" + SqlInt(key), "NCHET"), "99");
    EXPECT_EQ(One("select IDKL from STOL where ID=" + SqlInt(key), "IDKL"), "55");
    EXPECT_EQ(One("select AVANS from STOL where ID=" + SqlInt(key), "AVANS").toDouble(), 7.25);
    EXPECT_EQ(One("select DAT_CHEK from STOL where ID=" + SqlInt(key), "DAT_CHEK"), ""); // bill mark off: cleared
    // With only one line of 1 × 10 left, SUM_ITOGO is 10.
    EXPECT_EQ(One("select SUM_ITOGO from STOL where ID=" + SqlInt(key), "SUM_ITOGO").toDouble(), 10);

    // The lines grow from one to three. POZ is reassigned from memory order, and the lines are
    // read back in that order as 100, 101, 100.
    AddLine(o, 101, 2, 20);
    AddLine(o, 100, 3, 10);
    o.DAT_IZM += 0.001;
    ASSERT_TRUE(Saved(SaveOrderToDb(0, 0, false)));
    StolBList back;
    LoadOrderLines(QStringLiteral("STOLB"), back, key);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0]->ID, 100);
    EXPECT_EQ(back[1]->ID, 101);
    EXPECT_EQ(back[1]->Kol, 2);
    EXPECT_EQ(back[2]->Kol, 3);
    // Two STOL rows exist: the rewritten order and the foreign one. A rewrite never adds an order
    // row, and the foreign line keeps its single row throughout.
    EXPECT_EQ(Count("select count(*) from STOL"), 2);
    EXPECT_EQ(Lines(key + 10000), 1);
}

TEST_F(OrderDb, ANewerStoredOrderKeepsItsChangesAndTakesOnlyThoseMadeHere) {
    AListStol& o = Order(1, 0);
    AddLine(o, 100, 1, 10);
    ASSERT_TRUE(Saved(SaveOrderToDb(1, 0, false)));
    const qint32 key = o.IDZAK;
    // Elsewhere the soup was raised to 2, stored later than anything here.
    Sql("update STOLB set KOLR=2 where ID_STOL=" + SqlInt(key));
    // The stored change time is set one day ahead of memory, so the stored order counts as newer
    // than anything here.
    Sql("update STOL set DAT_IZM=" + SqlReal(o.DAT_IZM + 1) + " where ID=" + SqlInt(key));
    // Nothing changed here: the newer stored order is not overwritten.
    o.DAT_IZM += 0.5;
    // A save that leaves a newer stored order alone still reports Saved.
    EXPECT_TRUE(Saved(SaveOrderToDb(1, 0, false)));
    EXPECT_EQ(One("select KOLR from STOLB where ID_STOL=" + SqlInt(key), "KOLR").toDouble(), 2);
    // A dish added here joins the stored lines, which stay as they are.
    AddLine(o, 101, 1, 5);
    // Local time is now 0.6 days ahead against the stored 1 day, so the stored order is still
    // newer. Only the added dish is merged in. The in-memory soup line takes the stored quantity
    // of 2.
    o.DAT_IZM += 0.1;
    EXPECT_TRUE(Saved(SaveOrderToDb(1, 0, false)));
    StolBList back;
    LoadOrderLines(QStringLiteral("STOLB"), back, key);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0]->ID, 100);
    EXPECT_EQ(back[0]->Kol, 2);
    EXPECT_EQ(back[1]->ID, 101);
    ASSERT_EQ(o.PLStol.size(), 2u);
    EXPECT_EQ(o.PLStol[0]->Kol, 2);
}

// An older program's database, whose STOLB lacks the correction mark: its
// lines are stored and read as before, without the mark, until the column is
// added as the connection start adds it; a quantity typed in is then stored
// with the time of the correction.
TEST_F(OrderDb, ATypedQuantityIsStoredMarkedOnceTheDatabaseHasTheColumn) {
    // Dropping DAT_ISPR imitates the older schema. The loop runs first without the column on order
    // (1,1), then after EnsureStoredLineColumns on order (1,0), so each pass stores a fresh order.
    Sql("alter table STOLB drop DAT_ISPR");
    for (const bool column : {false, true}) {
        SCOPED_TRACE(column ? "with the column" : "without the column");
        if (column) {
            ASSERT_TRUE(EnsureStoredLineColumns());
        }
        AListStol& o = Order(1, column ? 0 : 1);
        AListStolB& soup = AddLine(o, 100, 2, 10);
        NoteQuantityTyped(soup);
        AddLine(o, 101, 1, 5);
        ASSERT_TRUE(Saved(SaveOrderToDb(1, column ? 0 : 1, false)));
        StolBList back;
        LoadOrderLines(QStringLiteral("STOLB"), back, o.IDZAK);
        ASSERT_EQ(back.size(), 2u);
        EXPECT_EQ(back[0]->Kol, 2);
        // The marked line's DAT_ISPR comes back as the line's DAT_IZM of 45640.25, but only once
        // the column exists. The unmarked line always reads 0.
        EXPECT_EQ(back[0]->DAT_ISPR, column ? 45640.25 : 0);
        EXPECT_EQ(back[1]->DAT_ISPR, 0);
    }
}

// Each case stores a two-portion order, then plays the kitchen writing GOTBL with a ready time of
// 45641.5. The save then merges those kitchen values into the local rewrite.
TEST_F(OrderDb, KitchenReadyMarksAreMergedIntoTheRewrite) {
    struct Case {
        double stored;        // GOTBL the kitchen reported
        TDateTime localMark;  // DAT_OTM in memory (1.0: changed since stored)
        bool expectReadyTime; // DAT_OTM stored after the rewrite
        double expectGot;
    };
    const Case cases[] = {
        {2, 0, true, 2},                 // all ready: keeps the kitchen's time
        {1.5, 0, false, 1.5},            // partly ready: no time
        {2, kLineChangedMark, false, 2}, // changed here: written without a time, keeps the larger count
    };
    // Every case clears the in-memory lines, the key and both tables, so each one starts from a
    // fresh insert of the order.
    for (const Case& c : cases) {
        AListStol& o = Order(2, 0);
        FreeRecordList(o.PLStol);
        o.IDZAK = 0;
        Sql("delete from STOLB");
        Sql("delete from STOL");
        AddLine(o, 100, 2, 10);
        ASSERT_TRUE(Saved(SaveOrderToDb(2, 0, false)));
        const qint32 key = o.IDZAK;
        Sql("update STOLB set GOTBL=" + SqlReal(c.stored) + ", DAT_OTM=45641.5 where ID_STOL=" + SqlInt(key));
        // A mark of 0 means the line is unchanged here. kLineChangedMark makes the rewrite treat
        // the line as changed locally.
        o.PLStol[0]->DAT_OTM = c.localMark;
        o.DAT_IZM += 0.001;
        ASSERT_TRUE(Saved(SaveOrderToDb(2, 0, false)));
        EXPECT_EQ(One("select DAT_OTM from STOLB where ID_STOL=" + SqlInt(key), "DAT_OTM").isEmpty(),
                  !c.expectReadyTime)
            << c.stored << " " << c.localMark;
        EXPECT_EQ(One("select GOTBL from STOLB where ID_STOL=" + SqlInt(key), "GOTBL").toDouble(), c.expectGot);
        EXPECT_EQ(o.PLStol[0]->GotBl, c.expectGot);
        // The merge also updates memory. The kitchen's count is taken, and its ready time is kept
        // only when the whole quantity is ready.
        EXPECT_EQ(o.PLStol[0]->DAT_OTM, c.expectReadyTime ? 45641.5 : 0);
    }
}

// The one line goes on order (3,0) with Klient 0. The guest rule therefore fails whenever
// TheSettings().Klient is switched on.
TEST_F(OrderDb, OrdersThatMustNotBeWrittenAreNotAndTheResultSaysWhy) {
    AddLine(Order(3, 0), 100, 1, 10);
    Order(3, 0).Klient = 0;
    struct Case {
        const char* what;
        std::function<void()> arrange;
        qint32 table, order;
        SaveStatus expect;
        const char* reasonHas;
    };
    const Case cases[] = {
        {"no guests", [] { TheSettings().Klient = true; }, 3, 0, SaveStatus::Failed, "гостей"},
        {"no worker", [] { TheSettings().IspDanBO = true; }, 3, 0, SaveStatus::Failed, "официант"},
        {"locked", [] { SetOrderLockHook([](qint32 t, qint32 z) { return t == 3 && z == 0; }); }, 3, 0,
         SaveStatus::RefusedByServer, "нельзя"},
        {"no lines", [] {}, 3, 1, SaveStatus::NothingToSave, ""},
        {"no such table", [] {}, 301, 0, SaveStatus::Failed, "нет"},
        {"local mode", [] { TheSettings().DbMode = 0; }, 3, 0, SaveStatus::NothingToSave, ""},
    };
    // Each case first restores Klient and IspDanBO off, DbMode 2 and no lock hook, then sets up
    // one condition. A refusal is therefore caused by that one condition alone. The empty
    // reasonHas always matches.
    for (const Case& c : cases) {
        TheSettings().Klient = false;
        TheSettings().IspDanBO = false;
        TheSettings().DbMode = 2;
        SetOrderLockHook({});
        c.arrange();
        const OrderSaveResult r = SaveOrderToDb(c.table, c.order, false);
        EXPECT_EQ(r.status, c.expect) << c.what;
        EXPECT_TRUE(r.reason.contains(QString::fromUtf8(c.reasonHas))) << c.what << ": " << r.reason.toStdString();
        EXPECT_EQ(r.movedTo, -1) << c.what;
    }
    // After every refusal nothing has been stored and the key is still 0. The same order then
    // saves once the defaults are back, so the refusals came only from the arranged conditions.
    TheSettings().DbMode = 2;
    SetOrderLockHook({});
    EXPECT_EQ(Count("select count(*) from STOL"), 0);
    EXPECT_EQ(Order(3, 0).IDZAK, 0);
    EXPECT_TRUE(Saved(SaveOrderToDb(3, 0, false)));
}

TEST_F(OrderDb, AFailedSaveLeavesNothingHalfWritten) {
    // The trigger makes the server refuse any STOLB insert of dish 666. This fails a save partway
    // through its statements.
    Sql("create exception E_REFUSED 'refused'");
    Sql("create trigger T_REFUSE for STOLB active before insert position 5 as begin "
        "if (new.ID_BL = 666) then exception E_REFUSED; end");

    AListStol& o = Order(5, 1);
    AddLine(o, 100, 1, 10);
    AddLine(o, 666, 1, 10);
    // The first save of a new order fails on its second line. The order row, the first line and
    // the log row are all rolled back together.
    const OrderSaveResult refused = SaveOrderToDb(5, 1, true);
    EXPECT_EQ(refused.status, SaveStatus::RefusedByServer);
    // Staff read what failed, never the statement or the driver's text.
    EXPECT_TRUE(refused.reason.contains(QStringLiteral("стола 6"))) << refused.reason.toStdString();
    for (const char* hidden : {"insert", "STOLB", "E_REFUSED", "SQL"})
        EXPECT_FALSE(refused.reason.contains(QLatin1String(hidden), Qt::CaseInsensitive)) << hidden;
    EXPECT_EQ(o.IDZAK, 0); // no key of a row that does not exist
    EXPECT_EQ(Count("select count(*) from STOL"), 0);
    EXPECT_EQ(Count("select count(*) from STOLB"), 0);
    EXPECT_EQ(Count("select count(*) from LOG"), 0);

    // Without dish 666 the order is stored. The next rewrite adds 666 again and raises the soup to
    // 9, so that rewrite fails after the old lines were already in play.
    o.PLStol.pop_back();
    ASSERT_TRUE(Saved(SaveOrderToDb(5, 1, false)));
    const qint32 key = o.IDZAK;
    AddLine(o, 666, 1, 10);
    o.PLStol[0]->Kol = 9;
    o.DAT_IZM += 0.001;
    // The refused rewrite keeps the key, and the stored order stays exactly as before: one line of
    // quantity 1 and SUMMA 10.
    EXPECT_EQ(SaveOrderToDb(5, 1, false).status, SaveStatus::RefusedByServer);
    EXPECT_EQ(o.IDZAK, key);
    EXPECT_EQ(Lines(key), 1);
    EXPECT_EQ(One("select KOLR from STOLB where ID_STOL=" + SqlInt(key), "KOLR").toDouble(), 1);
    EXPECT_EQ(One("select SUMMA from STOL where ID=" + SqlInt(key), "SUMMA").toDouble(), 10);

    // The connection is usable again at once.
    o.PLStol.pop_back();
    EXPECT_TRUE(Saved(SaveOrderToDb(5, 1, false)));
    EXPECT_EQ(One("select KOLR from STOLB where ID_STOL=" + SqlInt(key), "KOLR").toDouble(), 9);
}

// Two workers are listed. The panel hook reports "Борис " with a trailing space as a waiter, and
// table 0, order 0 is made the current order.
TEST_F(OrderDb, ThePanelsWorkerGoesToTheCurrentOrderOnly) {
    TheSettings().IspDanBO = true;
    for (auto [id, name] : {std::pair{7, "Анна"}, std::pair{8, "Борис"}}) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = id;
        ob->Naim_OB = QString::fromUtf8(name);
        TheModel().ListOB.push_back(std::move(ob));
    }
    SetOrderPanelWorkerHook([] {
        return std::optional<PanelWorker>(PanelWorker{QStringLiteral("Борис "), RoleWaiter});
    });
    TheModel().CurStol = 0;
    TheModel().CurZak = 0;
    for (auto [t, z] : {std::pair{0, 0}, std::pair{6, 3}}) {
        AListStol& o = Order(t, z);
        o.Naim_OB = QStringLiteral("Анна");
        AddLine(o, 100, 1, 10);
        ASSERT_TRUE(Saved(SaveOrderToDb(t, z, false)));
    }
    // Only the current order (0,0) takes the panel's worker 8. Order (6,3) keeps worker 7, both in
    // the database and in its in-memory name.
    EXPECT_EQ(One("select ID_OB from STOL where NOM=0", "ID_OB"), "8");
    EXPECT_EQ(One("select ID_OB from STOL where NOM=6", "ID_OB"), "7");
    EXPECT_EQ(Order(6, 3).Naim_OB, QStringLiteral("Анна"));
}

// Rows 50 and 51 belong to place 1, and 51 is paid. Rows 52 and 53 belong to place 2, and 53 has a
// printed bill.
TEST_F(OrderDb, OrderLookUpsFindOnlyOpenOrdersOfTheirPlace) {
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK) values (50, 1, 9, 1)");
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK, DAT_OPL) values (51, 1, 9, 2, 45640)");
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK) values (52, 2, 9, 1)");
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK, DAT_CHEK) values (53, 2, 9, 3, 45640)");
    // GetOrderDbId finds only the open order of place 1. For table 9 it returns 50, and it returns
    // 0 for the paid order 2.
    EXPECT_EQ(GetOrderDbId(9, 1), 50);
    EXPECT_EQ(GetOrderDbId(9, 2), 0);
    // The kitchen lookup names its place. Table 9 order 1 at place 2 gives 52, not 50, and 53 is
    // found despite its bill until ZakRZakK is 1.
    EXPECT_EQ(GetKitchenOrderDbId(9, 1, 2), 52);
    EXPECT_EQ(GetKitchenOrderDbId(9, 3, 2), 53);
    TheSettings().ZakRZakK = 1; // leaves the kitchen screen when its bill is printed
    EXPECT_EQ(GetKitchenOrderDbId(9, 3, 2), 0);

    auto k = std::make_unique<AListKuhn>();
    k->ID_ZAV = 2;
    k->Stol = 9;
    k->Zakaz = 3;
    AListKuhn* raw = k.get();
    TheModel().ListKuhn.push_back(std::move(k));
    // The in-memory kitchen list is also matched on place, table and order. The same table and
    // order at place 1 gives nullptr.
    EXPECT_EQ(FindKitchenOrder(9, 3, 2), raw);
    EXPECT_EQ(FindKitchenOrder(9, 3, 1), nullptr);
}

TEST_F(OrderDb, PaidOrderLinesGoToTheArchiveWithoutKitchenCounts) {
    AListStol& o = Order(0, 1);
    AListStolB& line = AddLine(o, 100, 2, 10);
    line.BilPet = 2;
    line.GotBl = 2;
    // The same line goes to order 77 with the first argument 12 and to order 78 with 10. KOLBR is
    // left NULL only for 12, and is stored as 2 for 10.
    InsertOrderLine(12, line, 77, 0);
    InsertOrderLine(10, line, 78, 0);
    EXPECT_EQ(One("select KOLBR from STOLBARH where ID_STOL=77", "KOLBR"), "");
    EXPECT_EQ(One("select KOLBR from STOLBARH where ID_STOL=78", "KOLBR").toDouble(), 2);
    StolBList back;
    LoadOrderLines(QStringLiteral("STOLBARH"), back, 78);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->GotBl, 2);
}

TEST_F(OrderDb, ADeletedOrderLosesItsLinesAndItsPlaceForEveryWorkstation) {
    AListStol& gone = Order(2, 0);
    AddLine(gone, 100, 1, 10);
    AddLine(gone, 101, 2, 20);
    ASSERT_TRUE(Saved(SaveOrderToDb(2, 0, false)));
    AListStol& kept = Order(3, 0);
    AddLine(kept, 101, 1, 20);
    ASSERT_TRUE(Saved(SaveOrderToDb(3, 0, false)));
    const QString goneRow = " from STOL where ID=" + SqlInt(gone.IDZAK);
    ASSERT_EQ(Lines(gone.IDZAK), 2);

    // A key of 0 leaves every row as it was.
    MarkOrderDeletedInDb(0, 45641.5); // an order never stored: nothing to mark
    EXPECT_EQ(Lines(gone.IDZAK), 2);
    EXPECT_EQ(One("select UDAL_DT" + goneRow, "UDAL_DT"), "");

    // Deleting a stored order removes its STOLB lines. It stamps the given time into both UDAL_DT
    // and DAT_IZM, so other workstations' refreshes pick the change up.
    MarkOrderDeletedInDb(gone.IDZAK, 45641.5);
    EXPECT_EQ(Lines(gone.IDZAK), 0);
    EXPECT_DOUBLE_EQ(One("select UDAL_DT" + goneRow, "UDAL_DT").toDouble(), 45641.5);
    EXPECT_DOUBLE_EQ(One("select DAT_IZM" + goneRow, "DAT_IZM").toDouble(), 45641.5);
    // Another workstation no longer finds an order at that place.
    gone.IDZAK = 0;
    EXPECT_EQ(GetOrderDbId(2, 0), 0);
    // The other order is untouched.
    EXPECT_EQ(Lines(kept.IDZAK), 1);
    EXPECT_EQ(One("select UDAL_DT from STOL where ID=" + SqlInt(kept.IDZAK), "UDAL_DT"), "");
    EXPECT_EQ(GetOrderDbId(3, 0), kept.IDZAK);
}

} // namespace
