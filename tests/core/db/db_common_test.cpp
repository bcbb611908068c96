// The rules of statements and values that need no server, and the helpers
// that do.
#include "db_fixture.h"

#include "core/db/order_db.h"
#include "core/model/records_ops.h"

#include <QDateTime>
#include <QTimer>

#include <cmath>
#include <ctime>

using namespace dbtest;

namespace {

// Tests of this fixture need no server. ResetAll runs before and after each one, so settings
// changed by one test don't reach the next.
class DbRules : public ::testing::Test {
protected:
    void SetUp() override { ResetAll(); }
    void TearDown() override { ResetAll(); }
};

// Every value must come out with a dot as the decimal sign and parse back to exactly the same
// double. For 0.1 + 0.2 that needs the full set of significant digits, not a short rounded form.
TEST_F(DbRules, RealsGoIntoSqlWithADotAndReadBackExactly) {
    for (const double x : {45640.53, 0.1 + 0.2, 45640.123456789012, -12.5, 1e-05, 100.0, 0.0}) {
        const QString text = SqlReal(x);
        EXPECT_FALSE(text.contains(u',')) << text.toStdString();
        EXPECT_EQ(text.toDouble(), x) << text.toStdString();
    }
    EXPECT_EQ(SqlReal(45640.53), "45640.53");
    // Whole numbers carry no fractional part, and NaN is written as 0.
    EXPECT_EQ(SqlReal(100.0), "100");
    EXPECT_EQ(SqlReal(std::nan("")), "0");
}

// In both modes surrounding spaces are trimmed and every quote removed. Only DbMode 2 also drops
// the exclamation mark.
TEST_F(DbRules, SanitizeSqlTextTrimsAndDropsQuotesAndInNetworkModeExclamationMarks) {
    TheSettings().DbMode = 0;
    EXPECT_EQ(SanitizeSqlText(QStringLiteral("  O'Bri'en! ")), "OBrien!");
    TheSettings().DbMode = 2;
    EXPECT_EQ(SanitizeSqlText(QStringLiteral("  O'Bri'en! ")), "OBrien");
}

TEST_F(DbRules, EstablishmentFiltersMakeValidConditions) {
    TheSettings().CurZavedId = 3;
    // CurZavedId is set before UpdateZavedFilter runs, and the filters are read after it.
    UpdateZavedFilter();
    TheSettings().IspEdinMenu = false;
    // The filter fits between "where" and a condition. It is " ID_ZAV=3 and " when IspEdinMenu is
    // false, and a bare space when it is true.
    EXPECT_EQ("where" + EstablishmentFilter() + "(UDAL_DT is null)", "where ID_ZAV=3 and (UDAL_DT is null)");
    TheSettings().IspEdinMenu = true;
    EXPECT_EQ("where" + EstablishmentFilter() + "(UDAL_DT is null)", "where (UDAL_DT is null)");
    TheSettings().EdinBDDK = false;
    // This filter uses the ID_ZAVED column and depends on EdinBDDK, not IspEdinMenu.
    EXPECT_EQ(EstablishmentIdFilter(), " ID_ZAVED=3 and ");
    TheSettings().EdinBDDK = true;
    EXPECT_EQ(EstablishmentIdFilter(), " ");
}

TEST_F(DbRules, RefreshRunsOnlyInTheHallAndTheKitchenOfNetworkMode) {
    struct Case {
        quint8 dbMode, workMode;
        bool avtoDobav, avtoObovK, expected;
    };
    // Sync is on only in DbMode 2, in WorkMode 1 with AvtoDobav or WorkMode 2 with AvtoObovK.
    // WorkModes 0, 3 and 4 stay off even with both flags set, and DbMode 0 is off.
    const Case cases[] = {
        {2, 1, true, false, true}, {2, 1, false, true, false}, {2, 2, false, true, true}, {2, 2, true, false, false},
        {2, 0, true, true, false}, {2, 3, true, true, false},  {2, 4, true, true, false}, {0, 1, true, true, false},
    };
    for (const Case& c : cases) {
        TheSettings().DbMode = c.dbMode;
        TheSettings().WorkMode = c.workMode;
        TheSettings().AvtoDobav = c.avtoDobav;
        TheSettings().AvtoObovK = c.avtoObovK;
        EXPECT_EQ(IsNetworkSync(), c.expected) << int(c.dbMode) << " " << int(c.workMode);
    }
}

TEST_F(DbRules, RefreshTimerRestartsOnlyWhenSyncingAndWithAnInterval) {
    QTimer timer;
    SetRefreshTimer(&timer);
    int ticks = 0;
    // The hook stands in for the refresh. It throws so the test can check that the timer is
    // restarted after a failure too.
    SetSyncTickHook([&] {
        ++ticks;
        EXPECT_FALSE(timer.isActive()); // never runs under a live timer
        throw std::runtime_error("refresh failed");
    });
    TheSettings().DbMode = 2;
    TheSettings().WorkMode = 1;
    timer.setInterval(10000);
    EXPECT_THROW(RefreshTimerTick(), std::runtime_error);
    EXPECT_EQ(ticks, 1);
    EXPECT_TRUE(timer.isActive()); // restarted even after a failed refresh

    timer.setInterval(0);
    // With an interval of 0, RestartRefreshTimer leaves the timer stopped.
    RestartRefreshTimer();
    EXPECT_FALSE(timer.isActive()); // an interval of 0 would fire without pause

    timer.setInterval(1000);
    // WorkMode 3 turns sync off, so the timer is not restarted despite a usable interval.
    TheSettings().WorkMode = 3;
    RestartRefreshTimer();
    EXPECT_FALSE(timer.isActive());
    // Detaches the local timer before it is destroyed, so no global keeps pointing at it.
    SetRefreshTimer(nullptr);
}

TEST_F(DbRules, OrderLineWhereFindsOneStoredLine) {
    AListStolB line;
    line.ID = 17;
    // With IDModif and Prim at 0, the condition accepts either 0 or NULL in those columns, and
    // without the third argument set no POZ is added. The second call shows exact values plus
    // POZ=2.
    EXPECT_EQ(OrderLineWhere(line, 5, false, 0),
              " where ID_STOL=5 and ID_BL=17 and (IDMOD=0 or (IDMOD is null)) and (PRIM=0 or (PRIM is null))");
    line.IDModif = 4;
    line.Prim = 3;
    EXPECT_EQ(OrderLineWhere(line, 5, true, 2), " where ID_STOL=5 and ID_BL=17 and IDMOD=4 and PRIM=3 and POZ=2");
}

TEST_F(DbRules, ServiceChargeByPercentLeavesTakeAwayLinesOut) {
    Settings& s = TheSettings();
    s.NadbObsluz = true;
    s.NadbRub = 1;
    s.NadbObsluzVel = 10;
    s.NadbObslu_NV = true;
    s.MetdRashObs = true;
    AListStol order;
    for (int i = 0; i < 2; ++i) {
        auto line = std::make_unique<AListStolB>();
        line->Kol = 1;
        line->Cena = 100;
        line->NotSkid = false;
        // The second line has Prim 2 and is left out of the percentage. 10% of the first line's
        // 100 gives a charge of 10, on a sum of 200 and a total of 210.
        line->Prim = i == 1 ? 2 : 0;
        order.PLStol.push_back(std::move(line));
    }
    const OrderTotals t = ComputeOrderTotals(order);
    EXPECT_DOUBLE_EQ(t.Sum, 200);
    EXPECT_DOUBLE_EQ(t.Service, 10);
    EXPECT_DOUBLE_EQ(t.Total, 210);

    // Without the service-charge option an order's own charge that rounds to
    // nothing gives no charge; one set by hand counts.
    s.NadbObsluz = false;
    // 0.004 rounds to nothing and leaves 200, while 15 adds in full to 215.
    order.Obsluz = 0.004;
    EXPECT_DOUBLE_EQ(ComputeOrderTotals(order).Total, 200);
    order.Obsluz = 15;
    EXPECT_DOUBLE_EQ(ComputeOrderTotals(order).Total, 215);
}

TEST_F(DbRules, NoStatementIsSentOutsideNetworkMode) {
    TheSettings().DbMode = 0;
    // Outside DbMode 2 the save reports NothingToSave, and ServerNow is the local clock within two
    // seconds (2/86400 of a day).
    EXPECT_EQ(SaveOrderToDb(0, 0, true).status, SaveStatus::NothingToSave);
    const TDateTime before = NowDateTime();
    EXPECT_NEAR(ServerNow(), before, 1.0 / 86400 * 2);
}

// ---------------------------------------------------------------- server

class DbHelpers : public DbTest {};

TEST_F(DbHelpers, ServerNowAsksTheServerUnlessTheHostIsExactlyTheLoopbackText) {
    // The test server keeps UTC; this process pretends to be three hours
    // east, so the two clocks are easy to tell apart.
    const QByteArray oldTz = qgetenv("TZ");
    // POSIX "UTC-3" means three hours east of UTC. tzset makes the C library read the new TZ.
    qputenv("TZ", "UTC-3");
    tzset();
    const TDateTime local = NowDateTime();
    const double hour = 1.0 / 24;

    // Only this exact text skips the server and uses the local clock.
    TheSettings().ServerHost = QStringLiteral("127.0.0.1");
    EXPECT_NEAR(ServerNow(), local, hour / 60);

    TheSettings().ServerHost = QStringLiteral("localhost"); // the same machine, but another text: ask the server
    // The server keeps UTC, so its time is three hours behind the local one.
    EXPECT_NEAR(ServerNow(), local - 3 * hour, hour / 60);

    // With no connection ServerNow falls back to the local clock instead of throwing.
    CloseDatabase(); // the server is gone: the workstation clock, no error
    EXPECT_NEAR(ServerNow(), local, hour / 60);

    // Restores TZ, removing it when it was unset, so later tests see the old zone.
    if (oldTz.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

TEST_F(DbHelpers, StampChangeWritesTheEstablishmentsRowAndRefusesOtherColumns) {
    StampChange(QStringLiteral("DATTU"), 45640.53);
    StampChange(QStringLiteral("DAT"), 45641.25);
    // Each call writes only its named column in IZMEN row 1. DATDK, never stamped, stays NULL and
    // reads as empty.
    EXPECT_EQ(One("select DATTU, DAT, DATDK from IZMEN where ID=1", "DATTU").toDouble(), 45640.53);
    EXPECT_EQ(One("select DAT from IZMEN where ID=1", "DAT").toDouble(), 45641.25);
    EXPECT_EQ(One("select DATDK from IZMEN where ID=1", "DATDK"), "");
    // A column text that is not a single column name is refused with DbError.
    EXPECT_THROW(StampChange(QStringLiteral("DAT=0, ID"), 1), DbError);
}

TEST_F(DbHelpers, TwoConnectionsInsertingAtOnceEachGetTheirOwnKey) {
    QSqlDatabase other = QSqlDatabase::cloneDatabase(KavioDb(), QStringLiteral("other"));
    other.setPassword(DbPassword());
    ASSERT_TRUE(other.open());
    {
        DbTransaction mine;
        DbQuery a(QStringLiteral("insert into STOL (ID_ZAV, NOM) values (1, 11) returning ID"));
        a.exec();
        const qint32 keyA = a.intField(QStringLiteral("ID"));
        // finish releases the statement while the transaction stays open.
        a.finish();

        ASSERT_TRUE(other.transaction());
        qint32 keyB = 0;
        {
            DbQuery b(QStringLiteral("insert into STOL (ID_ZAV, NOM) values (1, 22) returning ID"),
                      QStringLiteral("other"));
            b.exec();
            keyB = b.intField(QStringLiteral("ID"));
        }
        // The generator has moved on behind the first insert's back.
        qint32 current = 0;
        {
            // A step of 0 reads the generator's current value without moving it.
            DbQuery g(QStringLiteral("select GEN_ID(GEN_STOL_ID,0) as G from RDB$DATABASE"));
            g.execFirst();
            current = g.intField(QStringLiteral("G"));
        }
        EXPECT_NE(keyA, keyB);
        // The later insert leaves the generator at its own key. keyA differing from that value
        // shows the first insert's key came from its own RETURNING, not a later read of the
        // generator.
        EXPECT_EQ(current, std::max(keyA, keyB));
        EXPECT_NE(current, keyA);
        ASSERT_TRUE(other.commit());
        mine.commit();
        EXPECT_EQ(One("select NOM from STOL where ID=" + SqlInt(keyA), "NOM"), "11");
        EXPECT_EQ(One("select NOM from STOL where ID=" + SqlInt(keyB), "NOM"), "22");
    }
    // The handle is dropped before removeDatabase so Qt no longer sees the connection in use.
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("other"));
}

TEST_F(DbHelpers, WorkstationGetsItsNumberOnceAndKeepsItAcrossStarts) {
    WorkstationIdHook();
    const qint32 id = TheDbGlobals().CompId;
    EXPECT_GT(id, 0);
    EXPECT_EQ(One("select NAMECOMP from COMPI where ID=" + SqlInt(id), "NAMECOMP"), WorkstationName());
    EXPECT_EQ(One("select VERS from COMPI where ID=" + SqlInt(id), "VERS"), "209");
    // A zeroed CompId stands for a new start. The hook must find the existing COMPI row, leaving
    // one row and the same number.
    TheDbGlobals().CompId = 0; // the next start
    WorkstationIdHook();
    EXPECT_EQ(TheDbGlobals().CompId, id);
    EXPECT_EQ(Count("select count(*) from COMPI"), 1);
}

TEST_F(DbHelpers, AReturningInsertOutsideTheTransactionIsCommittedAtOnce) {
    QSqlDatabase other = QSqlDatabase::cloneDatabase(KavioDb(), QStringLiteral("watcher"));
    other.setPassword(DbPassword());
    ASSERT_TRUE(other.open());
    qint32 key = 0;
    {
        // No DbTransaction is open here, so the insert must be committed by the time the watcher
        // connection reads it. The bound text keeps its quotes intact.
        DbQuery q(QStringLiteral("insert into SOOB (ID_ZAV, TEXT) values (:f0, :f1) returning ID"));
        q.setInt(0, 1);
        q.setText(1, QStringLiteral("Стол 5: 'готово'"));
        q.exec();
        key = q.intField(QStringLiteral("ID"));
        q.finish();
    }
    {
        DbQuery w(QStringLiteral("select TEXT, NAPRV from SOOB where ID=") + SqlInt(key), QStringLiteral("watcher"));
        ASSERT_TRUE(w.execFirst());
        EXPECT_EQ(w.textField(QStringLiteral("TEXT")), QStringLiteral("Стол 5: 'готово'"));
        // NAPRV was not set by the insert and stays NULL.
        EXPECT_TRUE(w.isNull(QStringLiteral("NAPRV")));
    }
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("watcher"));
}

TEST_F(DbHelpers, ALostConnectionIsOpenedAgainBeforeTheNextStatement) {
    CloseDatabase();
    EXPECT_FALSE(IsDatabaseOpen());
    // Opens the connection again after the close.
    PrepareServerAccess();
    EXPECT_TRUE(IsDatabaseOpen());
    // Port 1 makes the reconnect fail. The error text must be set, must not reveal the password,
    // and the database must be left closed.
    TheSettings().ServerPort = 1; // nothing listens there
    EXPECT_FALSE(ReconnectDatabaseFromSettings());
    EXPECT_FALSE(IsDatabaseOpen());
    EXPECT_FALSE(LastDatabaseError().isEmpty());
    EXPECT_FALSE(LastDatabaseError().contains(Env("KAVIO_FB_PASSWORD")));
}

} // namespace
