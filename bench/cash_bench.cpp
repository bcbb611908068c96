// The cash desk's loads on the UI thread: the closed checks of a period
// (30,000 checks of 5 lines) from the history file in local mode and from
// the database in network mode, and the day-close totals of a busy shift.
// Budget: under 1 s each. The database case needs the loopback test server
// (source scripts/common.sh scripts/firebird.sh, then kavio_firebird_start).
#include "bench/bench_app.h"
#include "bench/bench_support.h"
#include "cashdesk/cash/closed_checks.h"
#include "cashdesk/cash/day_close.h"
#include "core/base/paths.h"
#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/historyfile.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <ibase.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kChecks = 30000;
constexpr int kLines = 5;

// Each check gets number i+1 and table i%300. Every third check gets discount 10 and every fifth a
// service charge of 25, with twelve waiter names in turn. Its five lines use dish IDs 100..104 and
// prices 120..180, and only the last line is NotSkid. The totals stay 900 whatever the lines add
// up to.
std::unique_ptr<AListKas> MakeCheck(int i, TDateTime dat) {
    auto k = std::make_unique<AListKas>();
    k->NChek = i + 1;
    k->NStol = i % 300;
    k->Dat = dat;
    k->Skidka = quint8(i % 3 == 0 ? 10 : 0);
    k->Obsluz = i % 5 == 0 ? 25 : 0;
    k->Naim_OB = QStringLiteral("Официант %1").arg(i % 12);
    for (int l = 0; l < kLines; ++l) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 100 + l;
        line->Naim = line->Naim_nBl = QStringLiteral("Блюдо номер %1").arg(l);
        line->Kol = 1 + l % 2;
        line->Cena = 120 + l * 15;
        line->Otvets = quint8(l % 4);
        line->NotSkid = l == 4;
        k->PLStol.push_back(std::move(line));
    }
    k->Sum_Itg = 900;
    k->Nalich = 900;
    return k;
}

// 30,000 checks of the history (within its retention of 10 days), saved.
struct HistoryFixture {
    QTemporaryDir dir;
    TDateTime now = NowDateTime();
    HistoryFixture() {
        EnsureApp();
        SetExeDir(dir.path());
        ResetSettings();
        ResetModel();
        TheSettings().IstorZakz = true;
        for (int i = 0; i < kChecks; ++i)
            TheModel().ListKasIstr.push_back(MakeCheck(i, now - 9.5 + 9.4 * i / kChecks));
        SaveHistoryFile();
    }
};

void BM_PeriodFromHistoryFile(benchmark::State& state) {
    // The fixture is static, so the history file is written once per process while every iteration
    // reloads it.
    static HistoryFixture f;
    // The folder and the settings are set again because the other fixtures call ResetSettings.
    SetExeDir(f.dir.path());
    TheSettings().DbMode = 0;
    TheSettings().IstorZakz = true;
    for (auto _ : state) {
        LoadHistoryFile();
        // A 31-day window takes in every saved check, so the counter should read 30,000.
        CopyChecksForPeriod(HistoryChecks(), f.now - 31, f.now, true, QString());
        benchmark::DoNotOptimize(TheModel().ListKasPeriod.size());
    }
    state.counters["checks"] = double(TheModel().ListKasPeriod.size());
}
BENCHMARK(BM_PeriodFromHistoryFile)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same checks as paid orders on a fresh copy of the test database.
struct DbFixture {
    QString dbFile;
    QString problem;
    TDateTime now = NowDateTime();
    // Any failure is recorded in `problem` rather than thrown, and each benchmark using the
    // fixture then skips with that text.
    DbFixture() {
        EnsureApp();
        const QString tmpl = qEnvironmentVariable("KAVIO_FB_TEMPLATE");
        if (qEnvironmentVariable("KAVIO_FB_HOST").isEmpty() || !QFile::exists(tmpl)) {
            problem = QStringLiteral("no Firebird test server");
            return;
        }
        const QString dir = QFileInfo(tmpl).absolutePath() + QStringLiteral("/db");
        QDir().mkpath(dir);
        // A UUID in the name gives each process its own database copy.
        dbFile = dir + QStringLiteral("/bench_") + QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".fdb");
        QFile::copy(tmpl, dbFile);
        QFile::setPermissions(dbFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        SetDbCredentials(qEnvironmentVariable("KAVIO_FB_USER"), qEnvironmentVariable("KAVIO_FB_PASSWORD"));
        ResetSettings();
        Settings& s = TheSettings();
        s.DbMode = 2;
        s.ServerHost = qEnvironmentVariable("KAVIO_FB_HOST");
        s.ServerPort = qEnvironmentVariable("KAVIO_FB_PORT").toInt();
        s.DbFile = dbFile;
        UpdateZavedFilter();
        if (!ReconnectDatabaseFromSettings()) {
            problem = LastDatabaseError();
            return;
        }
        // Dishes 100..104 match the dish IDs of the lines inserted below.
        for (int l = 0; l < kLines; ++l)
            DbExec(QStringLiteral("insert into BLUDO (ID, NAZVA) values (%1, 'Блюдо номер %2')").arg(100 + l).arg(l));
        // The checks and their lines made by the server in two statements
        // (one insert a row took minutes): numbers 0..99999 from digits.
        const QString digit = QStringLiteral(
            "(select 0 as D from RDB$DATABASE union all select 1 from RDB$DATABASE union all select 2 from "
            "RDB$DATABASE union all select 3 from RDB$DATABASE union all select 4 from RDB$DATABASE union all "
            "select 5 from RDB$DATABASE union all select 6 from RDB$DATABASE union all select 7 from RDB$DATABASE "
            "union all select 8 from RDB$DATABASE union all select 9 from RDB$DATABASE)");
        // The main channel's call bound is raised to 600,000 ms for the two bulk inserts and
        // restored after them.
        const int bound = DbCallBoundMs(DbChannel::Main);
        SetDbCallBoundMs(DbChannel::Main, 600000);
        // N runs 0..99999 from five digit tables and is kept below 30,000. Paid dates step
        // 29.9/30000 days from now−30: N=0 gives now−30 and N=29999 gives about now−0.1. The table
        // is N mod 300 and the check number is N+1.
        DbExec(
            QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, DAT_OPL, SUMMA, SUM_ITOGO, NAL) "
                           "select 1, 1, mod(N, 300), 0, N + 1, 2, %1 + cast(N as double precision) * 29.9 / %2, "
                           "900, 900, 900 from (select A.D + 10 * B.D + 100 * C.D + 1000 * E.D + 10000 * F.D as N "
                           "from %3 A cross join %3 B cross join %3 C cross join %3 E cross join %3 F) "
                           "where N < %2 order by N")
                .arg(SqlReal(now - 30))
                .arg(kChecks)
                .arg(digit));
        // Each STOL row crossed with digits 0..4 gives lines POZ 0..4 with dish 100+D, quantity 1
        // or 2 and price 120+15·D, matching MakeCheck.
        DbExec(QStringLiteral("insert into STOLBARH (ID_STOL, POZ, ID_BL, KOLR, CENA, OTV) "
                              "select S.ID, L.D, 100 + L.D, 1 + mod(L.D, 2), 120 + L.D * 15, mod(L.D, 4) "
                              "from STOL S cross join %1 L where L.D < %2 order by S.ID, L.D")
                   .arg(digit)
                   .arg(kLines));
        SetDbCallBoundMs(DbChannel::Main, bound);
    }
    // CloseDatabase runs even when the fixture never connected. The file is removed only when a
    // copy was named.
    ~DbFixture() {
        CloseDatabase();
        if (!dbFile.isEmpty())
            QFile::remove(dbFile);
    }
};

void BM_PeriodFromDatabase(benchmark::State& state) {
    // This static fixture is separate from the one in BM_PeriodAgainstBareFetch, so the two
    // benchmarks read different database copies.
    static DbFixture f;
    if (!f.problem.isEmpty()) {
        state.SkipWithError(f.problem.toStdString().c_str());
        return;
    }
    size_t n = 0;
    // CPU readings are taken around the whole loop and divided by the iteration count below.
    // server_ms stays 0 when KAVIO_FB_PID is unset.
    const double server0 = bench::ServerCpuMs();
    const double process0 = bench::ProcessCpuMs();
    for (auto _ : state) {
        OwnedList<AListKas> list;
        PaidChecksQuery q;
        q.start = f.now - 31;
        q.end = f.now;
        q.withLines = state.range(0) != 0;
        LoadPaidChecksFromDb(list, q);
        n = list.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["checks"] = double(n);
    state.counters["server_ms"] = (bench::ServerCpuMs() - server0) / double(state.iterations());
    state.counters["process_ms"] = (bench::ProcessCpuMs() - process0) / double(state.iterations());
}
// Arg: 1 with the lines, 0 the checks alone.
BENCHMARK(BM_PeriodFromDatabase)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(1)->Arg(0);

// The floor of that read: the same statements on the same server through the
// client library alone, every column of every row fetched and nothing made of
// it. The two reads run by turns in this one process, so that a busy moment
// weighs on both; the benchmark's time is the program's read, `bare_ms` the
// median of the bare fetches and `ratio` the median of the pairs' ratios.
// Arg: the checks of the period (out of the 30,000 spread over 30 days).
class BareFetch {
public:
    // The attach path is "host/port:file", built from the settings the fixture set. Each parameter
    // block item is a tag, a one-byte length, then the bytes.
    explicit BareFetch(const DbFixture& f) {
        const QByteArray path =
            (TheSettings().ServerHost + u'/' + QString::number(TheSettings().ServerPort) + u':' + f.dbFile).toUtf8();
        const QByteArray user = qEnvironmentVariable("KAVIO_FB_USER").toUtf8();
        const QByteArray password = qEnvironmentVariable("KAVIO_FB_PASSWORD").toUtf8();
        std::vector<char> dpb{isc_dpb_version1};
        auto add = [&dpb](char tag, const QByteArray& v) {
            dpb.push_back(tag);
            dpb.push_back(char(v.size()));
            dpb.insert(dpb.end(), v.begin(), v.end());
        };
        add(isc_dpb_user_name, user);
        add(isc_dpb_password, password);
        add(isc_dpb_lc_ctype, QByteArrayLiteral("UTF8"));
        isc_attach_database(status_, 0, path.constData(), &db_, short(dpb.size()), dpb.data());
        // The attach counts as failed only when the status vector starts with 1 followed by a
        // nonzero code.
        ok_ = status_[0] != 1 || status_[1] == 0;
    }
    ~BareFetch() {
        if (db_)
            isc_detach_database(status_, &db_);
    }
    bool ok() const { return ok_; }

    // Runs each statement in one read-only transaction and fetches every row;
    // false on any error.
    bool run(const std::vector<QByteArray>& statements) {
        // The transaction is read-only, read-committed with record versions, and waits on lock
        // conflicts.
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_wait};
        bool good = true;
        for (const QByteArray& sql : statements) {
            isc_tr_handle tr = 0;
            isc_stmt_handle st = 0;
            if (isc_start_transaction(status_, &tr, 1, &db_, short(sizeof tpb), tpb) ||
                isc_dsql_allocate_statement(status_, &db_, &st))
                return false;
            // The descriptor holds up to 40 columns, and the widest statement below has 16.
            XSQLDA* out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(40)));
            out->version = SQLDA_VERSION1;
            out->sqln = 40;
            std::vector<std::vector<char>> buffers;
            std::vector<short> nulls(40);
            good = !isc_dsql_prepare(status_, &tr, &st, 0, sql.constData(), SQL_DIALECT_V6, out);
            for (int i = 0; good && i < out->sqld; ++i) {
                XSQLVAR& v = out->sqlvar[i];
                // Two extra bytes per column leave room for the length prefix of VARCHAR data.
                buffers.emplace_back(size_t(v.sqllen) + sizeof(short));
                v.sqldata = buffers.back().data();
                v.sqlind = &nulls[size_t(i)];
            }
            good = good && !isc_dsql_execute(status_, &tr, &st, SQLDA_VERSION1, nullptr);
            while (good) {
                // Fetch returns 100 after the last row, and any other nonzero value is an error.
                const ISC_STATUS rc = isc_dsql_fetch(status_, &st, SQLDA_VERSION1, out);
                if (rc == 100)
                    break;
                good = rc == 0;
                for (int i = 0; good && i < out->sqld; ++i)
                    benchmark::DoNotOptimize(out->sqlvar[i].sqldata[0]);
            }
            std::free(out);
            // A separate status array keeps the results of freeing the statement and committing
            // out of status_. Those results are not checked.
            ISC_STATUS_ARRAY s{};
            isc_dsql_free_statement(s, &st, DSQL_drop);
            isc_commit_transaction(s, &tr);
            if (!good)
                return false;
        }
        return true;
    }

private:
    ISC_STATUS_ARRAY status_{};
    isc_db_handle db_ = 0;
    bool ok_ = false;
};

// For an even count the upper middle is taken, so {1,2,3,4} gives 3. An empty list gives 0.
double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

void BM_PeriodAgainstBareFetch(benchmark::State& state) {
    static DbFixture f;
    if (!f.problem.isEmpty()) {
        state.SkipWithError(f.problem.toStdString().c_str());
        return;
    }
    // The static connection is attached once and reused by every argument.
    static BareFetch bare(f);
    if (!bare.ok()) {
        state.SkipWithError("the client library did not attach");
        return;
    }
    PaidChecksQuery q;
    q.start = f.now - 30;
    // Checks are spaced 29.9/30000 days apart, so this window holds about range(0) of them. Arg
    // 1000 gives about 0.997 days.
    q.end = q.start + 29.9 * double(state.range(0)) / kChecks;
    // What the program's read sends, by the same words.
    const QString where = QStringLiteral("(STOL.UDAL_DT is null) and (STOL.DAT_OPL is not null) and STOL.ID_ZAV=") +
                          SqlInt(TheSettings().CurZavedId) + QStringLiteral(" and STOL.DAT_OPL>=") + SqlReal(q.start) +
                          QStringLiteral(" and STOL.DAT_OPL<=") + SqlReal(q.end);
    // The order of the five statements matters only in that the bare fetch runs them one after
    // another, each in its own transaction.
    const std::vector<QByteArray> statements{
        QByteArrayLiteral("select ID, NAME, OTV from OB"),
        (QStringLiteral("select STOL.ID, STOL.ID_OB, STOL.DAT_OPL, STOL.NOM, STOL.NCHET, "
                        "STOL.KLIENT, STOL.SKIDKA, STOL.OBSLUZ, STOL.AVANS, STOL.NAL, STOL.SDACHA, STOL.SUMMA, "
                        "STOL.SUM_SKID, STOL.SUM_ITOGO, KLSKID.KOD, STOL.ID_DOST "
                        "from STOL left join KLSKID on STOL.IDKL=KLSKID.ID where ") +
         where)
            .toUtf8(),
        QByteArrayLiteral(
            "select BLUDO.ID, BLUDO.NAZVA, EDIZM.NAME from BLUDO left join EDIZM on BLUDO.EDIZM=EDIZM.IDED"),
        QByteArrayLiteral("select ID, MODIF from MODIFT"),
        (QStringLiteral("select STOLBARH.ID_STOL, STOLBARH.POZ, STOLBARH.ID_BL, STOLBARH.KOLR, STOLBARH.PORC, "
                        "STOLBARH.CENA, STOLBARH.CENAZAKUP, STOLBARH.PRIM, STOLBARH.OTV, STOLBARH.OTVKUH, "
                        "STOLBARH.NOTSKID, STOLBARH.POSTSKID, STOLBARH.IDMOD, STOLBARH.DAT_IZM "
                        "from STOL join STOLBARH on STOLBARH.ID_STOL=STOL.ID where ") +
         where)
            .toUtf8(),
    };
    std::vector<double> program, floor, ratios;
    size_t n = 0;
    for (auto _ : state) {
        // By turns which goes first.
        const bool bareFirst = program.size() % 2 == 1;
        double bareMs = 0;
        auto fetch = [&] {
            // Timing is paused so the benchmark's own time covers only the program's read, while
            // the monotonic clock still times the bare fetch.
            state.PauseTiming();
            const double t0 = bench::ClockMs(CLOCK_MONOTONIC);
            if (!bare.run(statements))
                state.SkipWithError("the bare fetch failed");
            bareMs = bench::ClockMs(CLOCK_MONOTONIC) - t0;
            state.ResumeTiming();
        };
        if (bareFirst)
            fetch();
        const double t0 = bench::ClockMs(CLOCK_MONOTONIC);
        OwnedList<AListKas> list;
        LoadPaidChecksFromDb(list, q);
        const double programMs = bench::ClockMs(CLOCK_MONOTONIC) - t0;
        n = list.size();
        if (!bareFirst)
            fetch();
        program.push_back(programMs);
        floor.push_back(bareMs);
        // The 1e-3 ms floor keeps the ratio finite if a bare fetch measures zero.
        ratios.push_back(programMs / std::max(bareMs, 1e-3));
    }
    state.counters["checks"] = double(n);
    state.counters["bare_ms"] = Median(floor);
    state.counters["program_ms"] = Median(program);
    state.counters["ratio"] = Median(ratios);
}
// Nine iterations give each median nine samples, and real time is used because the work is mostly
// waiting on the server.
BENCHMARK(BM_PeriodAgainstBareFetch)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(9)
    ->UseRealTime()
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(30000);

// A busy shift: 30,000 checks and cash movements in ListKas.
void BM_DayCloseTotals(benchmark::State& state) {
    // The checks go into ListKas, the current shift, dated from now−0.9 to about now−0.1.
    EnsureApp();
    ResetSettings();
    ResetModel();
    const TDateTime now = NowDateTime();
    for (int i = 0; i < kChecks; ++i)
        TheModel().ListKas.push_back(MakeCheck(i, now - 0.9 + 0.8 * i / kChecks));
    AListZDen z;
    for (auto _ : state) {
        z = ComputeDayClose(now);
        benchmark::DoNotOptimize(z.Summa);
    }
    // The check count is taken from the last computed totals.
    state.counters["checks"] = z.Chekov;
}
BENCHMARK(BM_DayCloseTotals)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
