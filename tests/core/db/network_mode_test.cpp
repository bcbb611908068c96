// Network mode as several workstations and a restarting server see it, on
// real Firebird servers: the shared test server and, where a test stops and
// starts a server, a private one of its own.
#include "db_fixture.h"

#include "core/db/order_db.h"
#include "core/model/records_ops.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSaveFile>
#include <QSqlError>
#include <QThread>

#include <ctime>

using namespace dbtest;

namespace {

// Returns the order at a table index and a place index of the model's table list. No bounds are
// checked here, so both indices must exist in the model.
AListStol& Order(qint32 table, qint32 order) { return *TheModel().ListStolK[table]->PLStol[order]; }

// InitOrderLine runs first so the line gets its defaults, and only then are the dish, quantity and
// price set. The line is owned by the order's list, and the reference returned stays valid while
// the line stays in that list. The change stamp is the same fixed value for every line.
AListStolB& AddLine(AListStol& order, qint32 dish, double kol, double cena) {
    auto line = std::make_unique<AListStolB>();
    InitOrderLine(*line);
    line->ID = dish;
    line->Kol = kol;
    line->Cena = cena;
    line->DAT_IZM = 45640.25;
    order.PLStol.push_back(std::move(line));
    return *order.PLStol.back();
}

// Runs `body` in bash after the project's Firebird script is sourced, with
// `vars` exported; answers the KAVIO_FB_* lines it prints, or an empty map.
QMap<QString, QString> FirebirdScript(const QString& body, const QMap<QString, QString>& vars, bool* ok = nullptr) {
    // The runner inherits the whole system environment, so the shared server's KAVIO_FB_*
    // variables reach the script unless `vars` or the body overrides or unsets them.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Entries of `vars` replace variables of the same name. This is how a private server's values
    // take the place of the shared one's.
    for (auto it = vars.begin(); it != vars.end(); ++it)
        env.insert(it.key(), it.value());
    p.setProcessEnvironment(env);
    const QString src = QStringLiteral(KAVIO_SOURCE_DIR);
    // The body runs only when both scripts were sourced without error, because of the `&&` chain.
    // It is pasted into the command unquoted, so it is read as shell code.
    p.start(QStringLiteral("bash"),
            {QStringLiteral("-c"),
             QStringLiteral("source '%1/scripts/common.sh' && source '%1/scripts/firebird.sh' && %2").arg(src, body)});
    // Waits at most 60 seconds. On a timeout `ok` becomes false, but the map is still built from
    // whatever the process has printed by then.
    const bool finished = p.waitForFinished(60000);
    // Success needs three things: the process finished, it was not killed or crashed, and it
    // exited with code 0. The map is returned either way.
    if (ok)
        *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    QMap<QString, QString> out;
    // Keeps only lines that start with KAVIO_FB_ and have an '=' after the name. The value is
    // everything after the first '=', so "KAVIO_FB_X=a=b" gives "a=b". A repeated name keeps its
    // last value.
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        if (line.startsWith(QLatin1String("KAVIO_FB_")) && eq > 0)
            out.insert(line.left(eq), line.mid(eq + 1));
    }
    return out;
}

// A Firebird server of this test alone, made by the same steps as the shared
// one, so it can be stopped and started without disturbing other tests.
class PrivateServer {
public:
    // The inherited PID and folder are unset so the shared server's values do not reach the start
    // function. Its own output is discarded, so only the `env` lines are parsed. Success means the
    // PID and DB names were printed, whatever the exit code. The earlier vars_ are replaced.
    bool start() {
        vars_ =
            FirebirdScript(QStringLiteral("unset KAVIO_FB_PID KAVIO_FB_DIR; kavio_firebird_start >/dev/null 2>&1 && "
                                          "env | grep '^KAVIO_FB_'"),
                           {});
        return vars_.contains(QStringLiteral("KAVIO_FB_PID")) && vars_.contains(QStringLiteral("KAVIO_FB_DB"));
    }
    // Passes this server's own variables so the script acts on it. The result is the script's exit
    // status only.
    bool halt() {
        bool ok = false;
        FirebirdScript(QStringLiteral("kavio_fb_halt"), vars_, &ok);
        return ok;
    }
    // Only the PID is taken from the relaunch; the port, database and credentials in vars_ stay as
    // they were. The result follows the exit status even when no PID line was printed.
    bool launch() {
        bool ok = false;
        const auto fresh =
            FirebirdScript(QStringLiteral("kavio_fb_launch >/dev/null 2>&1 && env | grep '^KAVIO_FB_PID'"), vars_, &ok);
        if (fresh.contains(QStringLiteral("KAVIO_FB_PID")))
            vars_[QStringLiteral("KAVIO_FB_PID")] = fresh[QStringLiteral("KAVIO_FB_PID")];
        return ok;
    }
    // vars_ is cleared, so a second call, such as the destructor's after an explicit stop, runs no
    // script.
    void stop() {
        if (!vars_.isEmpty())
            FirebirdScript(QStringLiteral("kavio_firebird_stop"), vars_);
        vars_.clear();
    }
    ~PrivateServer() { stop(); }
    // An unknown name gives an empty string.
    QString operator[](const char* name) const { return vars_.value(QString::fromLatin1(name)); }

private:
    QMap<QString, QString> vars_;
};

// The process pretends to be three hours east of the servers, which keep UTC.
class EastOfTheServer {
public:
    // A POSIX TZ of "UTC-3" means three hours ahead of UTC; the sign is inverted in POSIX. tzset()
    // makes the C library read the new value.
    EastOfTheServer() : old_(qgetenv("TZ")) {
        qputenv("TZ", "UTC-3");
        tzset();
    }
    ~EastOfTheServer() {
        // qgetenv gives the same empty value for an unset TZ and an empty one, so both come back
        // as unset.
        if (old_.isEmpty())
            qunsetenv("TZ");
        else
            qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

// Each case pairs a server code with the server's text. Code -902 always maps to Connection here,
// but -901 gives Conflict or Other depending on the text. So the classification must read the text
// as well as the code.
TEST(DbErrors, KindsFollowTheServersCodeAndStaffNeverSeeTheStatement) {
    struct Case {
        const char* code;
        const char* text;
        DbErrorKind kind;
    };
    const Case cases[] = {
        {"-902", "Error reading data from the connection.", DbErrorKind::Connection},
        {"-902", "Unable to complete network request to host", DbErrorKind::Connection},
        {"-913", "deadlock - update conflicts with concurrent update", DbErrorKind::Conflict},
        {"-803", "violation of PRIMARY or UNIQUE KEY constraint", DbErrorKind::Duplicate},
        {"-901", "lock conflict on no wait transaction", DbErrorKind::Conflict},
        {"-901", "invalid transaction handle", DbErrorKind::Other},
        {"-551", "no permission for INSERT access to TABLE STOL", DbErrorKind::Refused},
        {"-836", "exception 1 - E_REFUSED", DbErrorKind::Refused},
        {"-204", "Table unknown - NOSUCH", DbErrorKind::Other},
    };
    for (const Case& c : cases) {
        // Built like a driver error: driver text, then the database text, the error type and the
        // server code as native code.
        const QSqlError e(QStringLiteral("Unable to execute query"), QString::fromLatin1(c.text),
                          QSqlError::StatementError, QString::fromLatin1(c.code));
        EXPECT_EQ(ClassifyDbError(e), c.kind) << c.code << " " << c.text;
        // The statement is passed along so the checks below can find it in detail(). what() must
        // stay the staff text of the kind, with no statement in it.
        const DbError error(e, QStringLiteral("insert into STOL (ID) values (1)"));
        EXPECT_EQ(error.kind(), c.kind);
        EXPECT_EQ(QString::fromStdString(error.what()), DbErrorStaffText(c.kind));
        EXPECT_TRUE(error.detail().contains(QLatin1String("insert into STOL"))) << error.detail().toStdString();
        EXPECT_TRUE(error.detail().contains(QString::fromLatin1(c.code)));
    }
    CloseDatabase(); // forgets the lost link the first cases noted
}

// One hour in days, since NowDateTime and ServerNow count in days. kHour / 60 is the one-minute
// tolerance used below.
constexpr double kHour = 1.0 / 24;

TEST(ServerRestart, SavesAndTheServerClockComeBackAfterTheServerRestarts) {
    // Only skips; unlike the fixture's macro, it does not fail on CI.
    if (!ServerConfigured())
        GTEST_SKIP() << "no Firebird test server (run through scripts/firebird.sh)";
    QTemporaryDir dir;
    ResetAll();
    SetExeDir(dir.path());
    // Declared after `dir`, so its destructor stops the server before the folder goes. An early
    // ASSERT return still stops the server.
    PrivateServer server;
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(SetDbCredentials(server["KAVIO_FB_USER"], server["KAVIO_FB_PASSWORD"]));
    Settings& s = TheSettings();
    s.DbMode = 2;
    s.ServerHost = QStringLiteral("localhost"); // not the loopback text: the clock comes from the server
    s.ServerPort = server["KAVIO_FB_PORT"].toInt();
    s.DbFile = server["KAVIO_FB_DB"];
    UpdateZavedFilter();
    ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
    DbExec(QStringLiteral("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')"));
    // Set after the connection and the first insert. From here the workstation clock reads three
    // hours ahead of the servers, so ServerNow equal to NowDateTime minus 3 h shows the time came
    // from the server.
    EastOfTheServer east;

    AListStol& o = Order(0, 0);
    AddLine(o, 100, 1, 10);
    // Table 0, place 0, with `false` as the last argument, as in every save of these tests.
    ASSERT_EQ(SaveOrderToDb(0, 0, false).status, SaveStatus::Saved);
    // The stored key is read after the first save. Later saves must keep writing lines under this
    // same STOL row.
    const qint32 key = o.IDZAK;
    EXPECT_NEAR(ServerNow(), NowDateTime() - 3 * kHour, kHour / 60);

    // The server is down: the save fails and says why, in words.
    ASSERT_TRUE(server.halt());
    AddLine(o, 100, 2, 10);
    // Moves the change stamp forward by 0.001 day, about 86 seconds.
    o.DAT_IZM += 0.001;
    QElapsedTimer t;
    t.start();
    const OrderSaveResult down = SaveOrderToDb(0, 0, false);
    EXPECT_EQ(down.status, SaveStatus::Failed);
    EXPECT_TRUE(down.reason.contains(QStringLiteral("нет связи"), Qt::CaseInsensitive)) << down.reason.toStdString();
    EXPECT_FALSE(down.reason.contains(QLatin1String("STOL"), Qt::CaseInsensitive));
    // The failing save must answer within 10 seconds rather than wait out a long network timeout.
    EXPECT_LT(t.elapsed(), 10000);
    // With no server reachable, ServerNow falls back to the local clock, so the three-hour offset
    // disappears.
    EXPECT_NEAR(ServerNow(), NowDateTime(), kHour / 60); // no server: the workstation clock

    // Up again: the next save reconnects and succeeds, the clock is the
    // server's again.
    ASSERT_TRUE(server.launch());
    EXPECT_EQ(SaveOrderToDb(0, 0, false).status, SaveStatus::Saved);
    EXPECT_NEAR(ServerNow(), NowDateTime() - 3 * kHour, kHour / 60);
    // Two lines: the one added while the server was down was kept in memory and written by this
    // reconnecting save.
    EXPECT_EQ(CountRows("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 2);

    // A restart between two saves: the first save after it already succeeds.
    ASSERT_TRUE(server.halt());
    ASSERT_TRUE(server.launch());
    AddLine(o, 100, 3, 10);
    o.DAT_IZM += 0.001;
    const OrderSaveResult after = SaveOrderToDb(0, 0, false);
    EXPECT_EQ(after.status, SaveStatus::Saved) << after.reason.toStdString();
    EXPECT_EQ(CountRows("select count(*) from STOLB where ID_STOL=" + SqlInt(key)), 3);
    // Still one STOL row after all the saves and restarts: each save rewrote the order instead of
    // creating a new one.
    EXPECT_EQ(CountRows("select count(*) from STOL"), 1);
    EXPECT_NEAR(ServerNow(), NowDateTime() - 3 * kHour, kHour / 60);
    // Closes the connection while the private server still runs; the server stops when `server`
    // goes out of scope.
    ResetAll();
}

// ---- two workstations creating one table's order at the same instant

constexpr int kRaceRuns = 30;

// Creates an empty file, or truncates an existing one, as a mark. Whether the open succeeded is
// not checked.
QString Touch(const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    return path;
}

// Polls every 200 µs. The deadline is checked only after a failed existence test, so a file that
// is already there returns true even for ms = 0. Otherwise it returns false once ms milliseconds
// have passed.
bool WaitForFile(const QString& path, int ms) {
    QElapsedTimer t;
    t.start();
    while (!QFileInfo::exists(path)) {
        if (t.elapsed() > ms)
            return false;
        QThread::usleep(200);
    }
    return true;
}

// One workstation of the race, run as a process of its own by the test below
// (skipped when run on its own). For every run it prepares a new order of
// table <run> at the first place with a line of its own dish, says it is
// ready, waits for the signal and saves; the results go into a file.
TEST(WorkstationChild, SavesAtTheSignal) {
    // Both come from the parent test. A normal run of the whole binary has neither, so this test
    // skips there.
    const QString barrier = qEnvironmentVariable("KAVIO_RACE_DIR");
    const int comp = qEnvironmentVariableIntValue("KAVIO_RACE_COMP");
    if (barrier.isEmpty() || comp <= 0)
        GTEST_SKIP() << "a workstation of the two-workstation race only";
    QTemporaryDir dir;
    ResetAll();
    SetExeDir(dir.path());
    ASSERT_TRUE(SetDbCredentials(Env("KAVIO_FB_USER"), Env("KAVIO_FB_PASSWORD")));
    Settings& s = TheSettings();
    s.DbMode = 2;
    s.ServerHost = Env("KAVIO_FB_HOST");
    s.ServerPort = Env("KAVIO_FB_PORT").toInt();
    s.DbFile = qEnvironmentVariable("KAVIO_RACE_DB");
    UpdateZavedFilter();
    ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
    // Each child registers under its own number (1 or 2). The parent later finds it in STOL.COMP
    // to see which workstation stored the moved order.
    TheDbGlobals().CompId = comp;
    QString results;
    for (int run = 0; run < kRaceRuns; ++run) {
        // The run number doubles as the table index, always at place 0. The dish is 101 or 102 and
        // the quantity is 1 or 2, so each child's line can be told apart.
        AddLine(Order(run, 0), 100 + comp, comp, 10);
        (void)ServerNow();
        // ready_<run>_<comp> tells the parent this child is prepared. The child then waits up to
        // 20 s for go_<run>.
        Touch(barrier + QStringLiteral("/ready_%1_%2").arg(run).arg(comp));
        ASSERT_TRUE(WaitForFile(barrier + QStringLiteral("/go_%1").arg(run), 20000));
        const OrderSaveResult r = SaveOrderToDb(run, 0, false);
        // One line per run: "run status movedTo told". `told` is 1 when the save gave a reason,
        // e.g. "3 0 1 1" for a run-3 save moved to place 1.
        results +=
            QStringLiteral("%1 %2 %3 %4\n").arg(run).arg(int(r.status)).arg(r.movedTo).arg(r.reason.isEmpty() ? 0 : 1);
    }
    // QSaveFile writes to a temporary file and puts it in place only on commit, so a result file
    // never appears half written.
    QSaveFile out(barrier + QStringLiteral("/result_%1").arg(comp));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(results.toUtf8());
    ASSERT_TRUE(out.commit());
    ResetAll();
}

// A fresh database file per test, shared with both child processes through KAVIO_RACE_DB.
class TwoWorkstations : public DbTest {};

TEST_F(TwoWorkstations, OnePlaceNeverHoldsTwoOpenOrdersAndTheSecondOrdersLinesAreKept) {
    // The children's lines name dishes 101 and 102, so these rows must exist before they start.
    Sql("insert into BLUDO (ID, NAZVA) values (101, 'Первый')");
    Sql("insert into BLUDO (ID, NAZVA) values (102, 'Второй')");
    QTemporaryDir barrier;
    std::vector<std::unique_ptr<QProcess>> children;
    // Starts this same test binary twice, filtered to the child test. Each copy gets the barrier
    // folder, its workstation number and this test's database file.
    for (int comp : {1, 2}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KAVIO_RACE_DIR"), barrier.path());
        env.insert(QStringLiteral("KAVIO_RACE_COMP"), QString::number(comp));
        env.insert(QStringLiteral("KAVIO_RACE_DB"), dbFile);
        p->setProcessEnvironment(env);
        // The children's stderr goes to the console. Their stdout is kept for the exit-code
        // failure message below.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=WorkstationChild.*")});
        children.push_back(std::move(p));
    }
    // The go mark for a run is made only after both ready marks exist, so both saves of that run
    // start together. 30 s per mark is longer than the child's 20 s wait for go.
    for (int run = 0; run < kRaceRuns; ++run) {
        ASSERT_TRUE(WaitForFile(barrier.path() + QStringLiteral("/ready_%1_1").arg(run), 30000)) << run;
        ASSERT_TRUE(WaitForFile(barrier.path() + QStringLiteral("/ready_%1_2").arg(run), 30000)) << run;
        Touch(barrier.path() + QStringLiteral("/go_%1").arg(run));
    }
    for (auto& p : children) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardOutput().toStdString();
    }

    // results[comp][run] = {status, movedTo, told}
    std::map<int, std::map<int, std::array<int, 3>>> results;
    for (int comp : {1, 2}) {
        QFile f(barrier.path() + QStringLiteral("/result_%1").arg(comp));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // Splits each result line at spaces into run, status, movedTo and told. The fields follow
        // the child's line format.
        for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList v = line.split(u' ');
            results[comp][v[0].toInt()] = {v[1].toInt(), v[2].toInt(), v[3].toInt()};
        }
    }
    int movedTotal = 0;
    for (int run = 0; run < kRaceRuns; ++run) {
        SCOPED_TRACE(run);
        const QString table = SqlInt(run);
        // Per table there must be exactly one row at place 0 and one at place 1: never two open
        // orders at one place.
        EXPECT_EQ(Count("select count(*) from STOL where NOM=" + table + " and ZAK=0"), 1);
        EXPECT_EQ(Count("select count(*) from STOL where NOM=" + table + " and ZAK=1"), 1);
        // Each dish appears once across the table's orders, so neither workstation's line was lost
        // or written twice.
        for (int dish : {101, 102})
            EXPECT_EQ(Count("select count(*) from STOLB join STOL on STOLB.ID_STOL=STOL.ID where STOL.NOM=" + table +
                            " and STOLB.ID_BL=" + SqlInt(dish)),
                      1)
                << dish;
        const auto& a = results[1][run];
        const auto& b = results[2][run];
        EXPECT_EQ(a[0], int(SaveStatus::Saved));
        EXPECT_EQ(b[0], int(SaveStatus::Saved));
        // Exactly one of the two was moved to the next place, and told so.
        EXPECT_EQ((a[1] == 1) + (b[1] == 1), 1);
        // A workstation gave a reason exactly when its order was moved.
        EXPECT_EQ(a[1] == 1, a[2] == 1);
        EXPECT_EQ(b[1] == 1, b[2] == 1);
        movedTotal += (a[1] == 1) + (b[1] == 1);
        // The moved order is stored by its own workstation at the second place.
        const int loser = a[1] == 1 ? 1 : 2;
        EXPECT_EQ(One("select COMP from STOL where NOM=" + table + " and ZAK=1", "COMP"), SqlInt(loser));
    }
    // One move per run in total, across all runs.
    EXPECT_EQ(movedTotal, kRaceRuns);
}

TEST_F(TwoWorkstations, AnOrderNeverStoredMovesWhenItsPlaceWasTakenMeanwhile) {
    Sql("insert into BLUDO (ID, NAZVA) values (101, 'Чай')");
    // Another workstation stored an order at table 4, place 1, and one at
    // place 2 is still in this workstation's memory: the next free place is 3.
    Sql("insert into STOL (ID, ID_ZAV, COMP, NOM, ZAK) values (900, 1, 2, 4, 0)");
    Sql("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, CENA) values (900, 0, 101, 1, 5)");
    // In memory, place index 1 (number 2) holds an order and index 0 is unsaved. The only free
    // index is 2, which staff see as "заказ 3".
    AddLine(Order(4, 1), 101, 1, 5);
    AddLine(Order(4, 0), 101, 7, 5);
    // The current table and place are set so the test can check that the view follows the moved
    // order.
    TheModel().CurStol = 4;
    TheModel().CurZak = 0;
    const OrderSaveResult r = SaveOrderToDb(4, 0, false);
    EXPECT_EQ(r.status, SaveStatus::Saved);
    // movedTo is the place index 2; the reason shows it to staff as number 3.
    EXPECT_EQ(r.movedTo, 2);
    EXPECT_TRUE(r.reason.contains(QStringLiteral("заказ 3"))) << r.reason.toStdString();
    EXPECT_EQ(Order(4, 2).PLStol.size(), 1u);
    EXPECT_EQ(Order(4, 2).PLStol[0]->Kol, 7);
    // The lines left place 0 in memory, as well as appearing at place 2.
    EXPECT_TRUE(Order(4, 0).PLStol.empty());
    EXPECT_EQ(TheModel().CurZak, 2); // the waiter keeps his order in view
    EXPECT_EQ(TheModel().CurZakaz, &Order(4, 2));
    EXPECT_EQ(Count("select count(*) from STOLB where ID_STOL=900"), 1); // the other's lines untouched
    EXPECT_EQ(One("select ZAK from STOL where ID=" + SqlInt(Order(4, 2).IDZAK), "ZAK"), "2");

    // A table whose every place is taken refuses, and keeps the order.
    for (int z = 1; z < 10; ++z)
        Sql("insert into STOL (ID_ZAV, NOM, ZAK) values (1, 5, " + SqlInt(z) + ")");
    Sql("insert into STOL (ID_ZAV, NOM, ZAK) values (1, 5, 0)");
    AddLine(Order(5, 0), 101, 1, 5);
    const OrderSaveResult full = SaveOrderToDb(5, 0, false);
    // A refused save keeps the lines in memory, and IDZAK stays 0 since the order was never
    // stored.
    EXPECT_EQ(full.status, SaveStatus::RefusedByServer);
    EXPECT_FALSE(full.reason.isEmpty());
    EXPECT_EQ(Order(5, 0).PLStol.size(), 1u);
    EXPECT_EQ(Order(5, 0).IDZAK, 0);
}

// ---- what a rewrite, the stop list and the menu load write and read

class NetworkWrites : public DbTest {};

// What the server itself answers to a key stored already: a duplicate, told
// as such, never as another workstation's change; a workstation that registers
// under a name stored already still takes that row.
TEST_F(NetworkWrites, AKeyStoredAlreadyIsADuplicateAndNoLockConflict) {
    // The workstation name as an SQL literal, with each single quote doubled.
    const QString name = u'\'' + WorkstationName().replace(u'\'', QStringLiteral("''")) + u'\'';
    Sql("insert into ZAVED (ID, ZAVED) values (5, 'Бар')");
    Sql("insert into COMPI (NAMECOMP) values (" + name + ")");
    for (const QString& sql : {QStringLiteral("insert into ZAVED (ID, ZAVED) values (5, 'Кафе')"),
                               "insert into COMPI (NAMECOMP) values (" + name + ")"}) {
        try {
            DbExec(sql);
            // Reached only if the duplicate insert did not throw.
            ADD_FAILURE() << sql.toStdString();
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbErrorKind::Duplicate) << e.detail().toStdString();
            EXPECT_EQ(QString::fromStdString(e.what()), DbErrorStaffText(DbErrorKind::Duplicate));
            // The staff must be able to tell a duplicate key from a concurrent change.
            EXPECT_NE(DbErrorStaffText(DbErrorKind::Duplicate), DbErrorStaffText(DbErrorKind::Conflict));
        }
    }
    const qint32 stored = One("select ID from COMPI where NAMECOMP=" + name, "ID").toInt();
    // Zeroed so the hook has to find the number in COMPI. It must take the existing row of this
    // name rather than insert a second one.
    TheDbGlobals().CompId = 0;
    WorkstationIdHook();
    EXPECT_EQ(TheDbGlobals().CompId, stored);
    EXPECT_EQ(Count("select count(*) from COMPI where NAMECOMP=" + name), 1);
}

TEST_F(NetworkWrites, ARewriteKeepsTheCheckCardHolderAndAdvanceOthersSet) {
    Sql("insert into BLUDO (ID, NAZVA) values (100, 'Борщ')");
    AListStol& o = Order(0, 0);
    AddLine(o, 100, 1, 10);
    ASSERT_EQ(SaveOrderToDb(0, 0, false).status, SaveStatus::Saved);
    const QString key = SqlInt(o.IDZAK);
    // Another workstation set them; this one holds none of them.
    Sql("update STOL set NCHET=77, IDKL=5, AVANS=12.5 where ID=" + key);
    // Zero means this workstation holds no value, so the rewrite must leave the server's three
    // values alone.
    o.NChek = 0;
    o.IDKL = 0;
    o.Avans = 0;
    o.DAT_IZM += 0.001;
    ASSERT_EQ(SaveOrderToDb(0, 0, false).status, SaveStatus::Saved);
    EXPECT_EQ(One("select NCHET from STOL where ID=" + key, "NCHET"), "77");
    EXPECT_EQ(One("select IDKL from STOL where ID=" + key, "IDKL"), "5");
    EXPECT_EQ(One("select AVANS from STOL where ID=" + key, "AVANS").toDouble(), 12.5);
    // A value held here is written.
    o.NChek = 78;
    o.Avans = 3;
    o.DAT_IZM += 0.001;
    ASSERT_EQ(SaveOrderToDb(0, 0, false).status, SaveStatus::Saved);
    EXPECT_EQ(One("select NCHET from STOL where ID=" + key, "NCHET"), "78");
    EXPECT_EQ(One("select IDKL from STOL where ID=" + key, "IDKL"), "5");
    EXPECT_EQ(One("select AVANS from STOL where ID=" + key, "AVANS").toDouble(), 3);
}

class MenuRows : public DbTest {
protected:
    // Runs once the fresh database is open: establishment 1 and one enabled type 1 for the dishes
    // of each test.
    void SetUpDatabase() override {
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        Sql("insert into TIP (ID, ID_ZAV, POZ, NAZVA, VKL, DAT_IZM) values (1, 1, 1, 'Супы', 1, 45600)");
    }
};

TEST_F(MenuRows, AStopListSwitchOffReachesTheOtherWorkstationsRefresh) {
    Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, VKL, DAT_IZM) values (100, 1, 1, 'Борщ', 1, 45600)");
    LoadMenu();
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    ASSERT_TRUE(TheModel().ListTip[0]->Bludi[0]->Blud_Isp);
    // The stamp from the load above. The refresh must pick up rows changed after it.
    const TDateTime since = TheDbGlobals().MenuStamp;
    TakeDishOffSaleInDb(100); // the switch of one workstation ...
    RefreshMenuSince(since);  // ... seen by the refresh of another
    EXPECT_FALSE(TheModel().ListTip[0]->Bludi[0]->Blud_Isp);
    // The switched-off dish's VKL reads back as empty text.
    EXPECT_EQ(One("select VKL from BLUDO where ID=100", "VKL"), "");
}

TEST_F(MenuRows, ASoftDeletedDishLeavesItsFunctionKey) {
    Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, CENA, VKL) values (100, 1, 1, 'Борщ', 50, 1)");
    // Dish 101 carries a UDAL_DT, so it is soft-deleted.
    Sql("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, CENA, VKL, UDAL_DT) values (101, 1, 2, 'Старое', 60, 1, 45600)");
    // Function-key slots 0 and 1 point at the live dish and the deleted one before the load.
    TheModel().ListBlF[0]->ID = 100;
    TheModel().ListBlF[1]->ID = 101;
    TheModel().ListBlF[1]->Naim = QStringLiteral("Старое");
    LoadReferenceData(false, false);
    EXPECT_EQ(TheModel().ListBlF[0]->Naim, QStringLiteral("Борщ"));
    // The slot of the deleted dish is emptied entirely: ID 0 and no name.
    EXPECT_EQ(TheModel().ListBlF[1]->ID, 0);
    EXPECT_TRUE(TheModel().ListBlF[1]->Naim.isEmpty());
}

// Pages of the database this connection has fetched so far.
qint64 PageFetches() {
    // Joins this attachment to its I/O statistics through MON$STAT_ID. The counter is cumulative
    // for the connection, so a difference of two readings measures one step.
    DbQuery q(QStringLiteral("select i.MON$PAGE_FETCHES as F from MON$ATTACHMENTS a join MON$IO_STATS i on "
                             "a.MON$STAT_ID=i.MON$STAT_ID where a.MON$ATTACHMENT_ID=CURRENT_CONNECTION"));
    q.execFirst();
    return q.int64Field(QStringLiteral("F"));
}

TEST_F(MenuRows, AMenuLoadWithAFilledPictureFolderReadsNoPictureBlob) {
    constexpr int kDishes = 300;
    // 50 × 1024 = 51200 bytes per picture. For 300 dishes that is 15,360,000 bytes, which the
    // `bytes` check below expects.
    constexpr int kPicture = 50 * 1024;
    const QByteArray picture = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(kPicture - 4, 'p');
    QDir().mkpath(ThePaths().FotoDir);
    {
        // All 300 inserts run in one transaction with one prepared statement. :f0 appears twice,
        // so setInt(0) fills both ID and POZ.
        DbTransaction tx;
        DbQuery q(QStringLiteral("insert into BLUDO (ID, ID_TIP, POZ, NAZVA, VKL, FOTOS, SIZES, RASSH) "
                                 "values (:f0, 1, :f0, 'Блюдо', 1, :f1, :f2, '.jpg')"));
        for (int id = 1; id <= kDishes; ++id) {
            q.setInt(0, id);
            q.setBlob(1, picture);
            q.setInt(2, picture.size());
            q.exec();
        }
        // The statement is finished before the commit.
        q.finish();
        tx.commit();
    }
    // The cache as a workstation that has run before holds it.
    for (int id = 1; id <= kDishes; ++id) {
        // Cache files named foto<ID>_S.jpg, holding the same bytes, and so the same size, as SIZES
        // records.
        QFile f(ThePaths().FotoDirBS + QStringLiteral("foto%1_S.jpg").arg(id));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(picture);
    }
    int blobsRead = 0;
    // The cached path is used when the file's size equals the stored size. Otherwise one blob read
    // is counted and the 'S' picture is read from the database. An empty path comes back if that
    // read's size differs too.
    RefHooks().dishPhoto = [&](const AListBl& dish, qint64 size, const QString& ext) {
        const QString name = ThePaths().FotoDirBS + QStringLiteral("foto%1_S").arg(dish.ID) + ext;
        if (QFileInfo(name).size() == size)
            return name;
        ++blobsRead;
        return ReadDishPicture(dish.ID, u'S').size() == size ? name : QString();
    };

    // What reading every dish row with its pictures costs, for comparison.
    QElapsedTimer t;
    const qint64 f0 = PageFetches();
    t.start();
    qint64 bytes = 0;
    {
        // The baseline reads every dish row with its FOTOS blob, the cost the menu load must
        // avoid.
        DbQuery all(
            QStringLiteral("select BLUDO.*, EDIZM.NAME, EDIZM.IDED from BLUDO left join EDIZM on "
                           "BLUDO.EDIZM=EDIZM.IDED where ID_TIP=1 and (BLUDO.UDAL_DT is null) order by BLUDO.POZ"));
        all.exec();
        while (all.next())
            bytes += all.blobField(QStringLiteral("FOTOS")).size();
    }
    const qint64 withBlobsMs = t.elapsed();
    const qint64 withBlobs = PageFetches() - f0;

    const qint64 f1 = PageFetches();
    t.restart();
    LoadMenu();
    const qint64 loadMs = t.elapsed();
    const qint64 load = PageFetches() - f1;

    ASSERT_EQ(TheModel().ListTip[0]->Bludi.size(), size_t(kDishes));
    EXPECT_EQ(TheModel().ListTip[0]->Bludi[0]->Foto, ThePaths().FotoDirBS + QStringLiteral("foto1_S.jpg"));
    EXPECT_EQ(blobsRead, 0);
    EXPECT_EQ(bytes, qint64(kDishes) * kPicture);
    // The menu load must fetch fewer than a third of the baseline's pages. For example, 3000
    // baseline fetches allow at most 999.
    EXPECT_LT(load * 3, withBlobs) << "page fetches: menu load " << load << ", rows with pictures " << withBlobs;
    std::printf("menu load, %d dishes with %d-byte pictures cached: %lld page fetches, %lld ms; "
                "rows with their pictures: %lld page fetches, %lld bytes of pictures, %lld ms\n",
                kDishes, kPicture, static_cast<long long>(load), static_cast<long long>(loadMs),
                static_cast<long long>(withBlobs), static_cast<long long>(bytes), static_cast<long long>(withBlobsMs));

    // A missing or different cache file is fetched, once.
    QFile::remove(ThePaths().FotoDirBS + QStringLiteral("foto7_S.jpg"));
    LoadMenu();
    EXPECT_EQ(blobsRead, 1);
}

TEST_F(NetworkWrites, ReadsOutsideTheOrderTransactionRunReadOnlyAndReadEveryType) {
    const QString mine = QStringLiteral("select MON$READ_ONLY as R from MON$TRANSACTIONS where "
                                        "MON$TRANSACTION_ID=CURRENT_TRANSACTION");
    // A lone read runs in a read-only transaction (1). Inside DbTransaction the flag reads 0.
    EXPECT_EQ(One(mine, "R"), "1");
    {
        DbTransaction tx; // the order transaction writes, and its reads see it
        EXPECT_EQ(One(mine, "R"), "0");
    }
    Sql("insert into EDIZM (IDED, NAME) values (1, 'шт')"); // writes still commit on their own
    EXPECT_EQ(One("select NAME from EDIZM where IDED=1", "NAME"), QStringLiteral("шт"));

    // One value of each column type in a single row. count(*) makes the query an aggregate, so it
    // yields exactly one row.
    DbQuery q(QStringLiteral(
        "select cast(5 as smallint) as S, cast(-7 as integer) as I, cast(9000000000 as bigint) as B, "
        "cast(12.25 as numeric(10,2)) as N, cast(2.5 as double precision) as D, cast('Щи' as varchar(10)) as V, "
        "cast('xy' as char(4)) as C, cast('2026-12-15 10:11:12.345' as timestamp) as T, null as Z, "
        "count(*) as CNT from RDB$DATABASE"));
    ASSERT_TRUE(q.execFirst());
    EXPECT_EQ(q.intField("S"), 5);
    EXPECT_EQ(q.intField("I"), -7);
    EXPECT_EQ(q.int64Field("B"), 9000000000LL);
    EXPECT_DOUBLE_EQ(q.realField("N"), 12.25);
    EXPECT_DOUBLE_EQ(q.realField("D"), 2.5);
    EXPECT_EQ(q.textField("V"), QStringLiteral("Щи"));
    // The char(4) value comes back without its padding blanks.
    EXPECT_EQ(q.textField("C"), QStringLiteral("xy"));
    EXPECT_EQ(q.field("T").toDateTime(), QDateTime(QDate(2026, 12, 15), QTime(10, 11, 12, 345)));
    EXPECT_TRUE(q.isNull("Z"));
    // Field names are matched without regard to case: "cnt" finds CNT and "v" finds V.
    EXPECT_EQ(q.int64Field("cnt"), 1);
    EXPECT_TRUE(q.hasField("v"));
    EXPECT_FALSE(q.hasField("NOPE"));
    EXPECT_FALSE(q.next());
    q.finish();
    // An unknown column makes the statement throw DbError rather than return an empty result.
    EXPECT_THROW(DbQuery(QStringLiteral("select NOPE from EDIZM")).exec(), DbError);
}

// ---- the character set and the workstation's name

TEST_F(NetworkWrites, ALongCyrillicNameSurvivesADatabaseWithoutADefaultCharacterSet) {
    // A second database file in the same server folder as the fixture's copy, under a unique name.
    const QString path = QFileInfo(dbFile).absolutePath() + QStringLiteral("/nodefault_") +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
    // Firebird's remote form "host/port:path".
    const QString remote = Env("KAVIO_FB_HOST") + u'/' + Env("KAVIO_FB_PORT") + u':' + path;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), Env("KAVIO_FB_USER"));
    env.insert(QStringLiteral("ISC_PASSWORD"), Env("KAVIO_FB_PASSWORD"));
    // isql takes the user and password from ISC_USER and ISC_PASSWORD. The lambda returns an empty
    // string when isql exits with 0, otherwise its stderr followed by stdout.
    auto isql = [&](const QStringList& args, const QByteArray& input) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("isql-fb"), args);
        p.write(input);
        p.closeWriteChannel();
        p.waitForFinished(60000);
        return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput());
    };
    // No "default character set": the database's default is NONE.
    ASSERT_EQ(isql({QStringLiteral("-q")}, "create database '" + remote.toUtf8() + "' page_size 8192;\n"), QString());
    // The schema is loaded over a UTF8 connection, and -bail stops at the first failing statement.
    ASSERT_EQ(isql({QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-ch"), QStringLiteral("UTF8"),
                    QStringLiteral("-i"), QStringLiteral(KAVIO_SOURCE_DIR "/db/schema.sql"), remote},
                   {}),
              QString());
    // Only the file changes; network mode, host and port stay as the fixture set them.
    TheSettings().DbFile = path;
    ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
    QString name;
    // Appends the character at position size % 10 of the ten-letter string, so the name repeats it
    // ten times to reach 100 characters.
    while (name.size() < 100)
        name += QStringLiteral("Щукабвгдеж").at(name.size() % 10);
    {
        DbQuery q(QStringLiteral("insert into TIP (ID, ID_ZAV, POZ, NAZVA) values (1, 1, 1, :f0)"));
        q.setText(0, name);
        q.exec();
    }
    EXPECT_EQ(One("select NAZVA from TIP where ID=1", "NAZVA"), name);
    // One letter more than the column holds is an error, never a silent cut.
    DbQuery longer(QStringLiteral("insert into TIP (ID, NAZVA) values (2, :f0)"));
    longer.setText(0, name + u'я');
    EXPECT_THROW(longer.exec(), DbError);
    longer.finish();
    // The connection is closed before the file it uses is removed.
    CloseDatabase();
    QFile::remove(path);
}

TEST_F(NetworkWrites, EachProgramFolderNamedInItsConfigurationGetsItsOwnNumber) {
    EXPECT_EQ(WorkstationName(), QSysInfo::machineHostName().trimmed().left(100)); // nothing set: the computer's name
    // Writes kavio.conf with the test credentials and a name, points the program's folder there,
    // and clears CompId. The hook must then find or register the number for that name.
    auto numberIn = [](const QString& folder, const QString& name) {
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/kavio.conf"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("DbUser=" + Env("KAVIO_FB_USER") + "\nDbPassword=" + Env("KAVIO_FB_PASSWORD") +
                 "\nWorkstationName=" + name + "\n")
                    .toUtf8());
        f.close();
        SetExeDir(folder);
        EXPECT_EQ(WorkstationName(), name.trimmed());
        TheDbGlobals().CompId = 0;
        WorkstationIdHook();
        return TheDbGlobals().CompId;
    };
    // The spaces around the name are trimmed before it is used.
    const qint32 first = numberIn(dir.path() + QStringLiteral("/till1"), QStringLiteral(" Касса 1 "));
    const qint32 second = numberIn(dir.path() + QStringLiteral("/till2"), QStringLiteral("Касса 2"));
    EXPECT_GT(first, 0);
    EXPECT_GT(second, 0);
    EXPECT_NE(first, second);
    // The same folder and name give the same number again, so the stored row is reused.
    EXPECT_EQ(numberIn(dir.path() + QStringLiteral("/till1"), QStringLiteral(" Касса 1 ")), first);
    // The name survives the file being written again.
    ASSERT_TRUE(SetDbCredentials(Env("KAVIO_FB_USER"), Env("KAVIO_FB_PASSWORD")));
    ResetLocalConfig();
    EXPECT_EQ(WorkstationName(), QStringLiteral("Касса 1"));
}

} // namespace
