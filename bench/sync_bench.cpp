// One hall refresh with a full hall: 300 open orders of 10 lines written by
// 8 workstations, against the loopback test server (run through
// scripts/firebird.sh: source scripts/common.sh scripts/firebird.sh, then
// kavio_firebird_start). Budgets: under 50 ms when nothing changed, under
// 200 ms when 30 orders changed since the last pass.
#include "bench/bench_app.h"
#include "bench/bench_support.h"
#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/db/order_db.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/sync/sync_tick.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

constexpr int kOrders = 300;
constexpr int kLines = 10;
constexpr int kWorkstations = 8;
constexpr int kOrdersPerTable = 5;

// The hall of one workstation on a fresh copy of the test database, its
// first pass already made (every order copied in).
class FullHall {
public:
    bool ready() const { return ready_; }
    const QString& problem() const { return problem_; }

    static FullHall& get() {
        static FullHall hall;
        return hall;
    }

    // The next n orders changed by their workstations just now.
    void changeOrders(int n) { bench::ChangeOrders(keys_, next_, n); }

private:
    FullHall() {
        EnsureApp();
        problem_ = db_.open(folder_.path(), QStringLiteral("bench_"), 1, [](Settings& s) {
            s.KolStolik = kOrders / kOrdersPerTable;
            s.ObnovDanBO = true;
            s.OtmKuh = true;
            s.IspDanBO = false;
        });
        if (!problem_.isEmpty())
            return;
        try {
            fill();
            // The first pass copies every order in; later passes see only changes.
            SyncTick();
            // The orders were written a minute ago: outside the next passes' window.
            ready_ = SG().FailedPasses == 0;
            if (!ready_)
                problem_ = QStringLiteral("the first pass failed");
        } catch (const std::exception& e) {
            problem_ = QString::fromUtf8(e.what());
        }
    }

    void fill() {
        bench::InsertBenchDishes(kLines);
        const TDateTime t0 = ServerNow() - 60.0 / 86400;
        DbTransaction tx;
        for (int i = 0; i < kOrders; ++i) {
            DbQuery q(
                QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, DAT_SOZD, DAT_IZM, SUMMA, "
                               "SUM_ITOGO) values (1, :f0, :f1, :f2, :f3, 2, :f4, :f4, 1200, 1200) returning ID"));
            q.setInt(0, 1 + i % kWorkstations);
            q.setInt(1, i / kOrdersPerTable);
            q.setInt(2, i % kOrdersPerTable);
            q.setInt(3, i + 1);
            q.setReal(4, t0);
            q.exec();
            keys_.push_back(q.intField(QStringLiteral("ID")));
            q.finish();
            for (int l = 0; l < kLines; ++l) {
                DbQuery line(QStringLiteral("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, PORC, CENA, DAT_IZM) values "
                                            "(:f0, :f1, :f2, 1, 250, 120, :f3)"));
                line.setInt(0, keys_.back());
                line.setInt(1, l);
                line.setInt(2, 100 + l);
                line.setReal(3, t0);
                line.exec();
                line.finish();
            }
        }
        tx.commit();
    }

    QTemporaryDir folder_;
    bench::BenchDatabase db_;
    std::vector<qint32> keys_;
    int next_ = 0;
    bool ready_ = false;
    QString problem_;
};

void BM_HallTickUnchanged(benchmark::State& state) {
    FullHall& hall = FullHall::get();
    if (!hall.ready()) {
        state.SkipWithError(qPrintable(hall.problem()));
        return;
    }
    S().OtmKuh = state.range(0) != 0;
    for (auto _ : state)
        SyncTick();
    if (SG().FailedPasses)
        state.SkipWithError("a pass failed");
}

void BM_HallTick30Changed(benchmark::State& state) {
    FullHall& hall = FullHall::get();
    if (!hall.ready()) {
        state.SkipWithError(qPrintable(hall.problem()));
        return;
    }
    S().OtmKuh = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        hall.changeOrders(30);
        state.ResumeTiming();
        SyncTick();
    }
    if (SG().FailedPasses)
        state.SkipWithError("a pass failed");
}

// The longest stretch in which the UI thread handled none of its events (a
// 5 ms timer on it) while a pass ran, after `range` orders changed elsewhere:
// the pass's statements run on the refresh's own database thread, and a wait
// for one longer than 40 ms lets the UI thread's timers and paints run.
void BM_HallTickUiStall(benchmark::State& state) {
    FullHall& hall = FullHall::get();
    if (!hall.ready()) {
        state.SkipWithError(qPrintable(hall.problem()));
        return;
    }
    S().OtmKuh = true;
    QTimer pulse;
    QElapsedTimer clock;
    qint64 longest = 0;
    pulse.setInterval(5);
    QObject::connect(&pulse, &QTimer::timeout, [&] { longest = std::max(longest, clock.restart()); });
    ResetLongestBlockedWait();
    for (auto _ : state) {
        state.PauseTiming();
        hall.changeOrders(int(state.range(0)));
        pulse.start();
        clock.start();
        state.ResumeTiming();
        SyncTick();
        state.PauseTiming();
        longest = std::max(longest, clock.elapsed());
        pulse.stop();
        state.ResumeTiming();
    }
    state.counters["ui_stall_ms"] = double(longest);
    state.counters["blocked_wait_ms"] = LongestBlockedWaitMs();
    if (SG().FailedPasses)
        state.SkipWithError("a pass failed");
}

} // namespace

BENCHMARK(BM_HallTickUiStall)->Arg(0)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

// The argument: the kitchen's ready marks followed (OtmKuh) or not.
BENCHMARK(BM_HallTickUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HallTick30Changed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The parts of a pass: one order's lines, one line's ready mark.
void BM_LoadOrderLinesOnce(benchmark::State& state) {
    FullHall& hall = FullHall::get();
    if (!hall.ready()) {
        state.SkipWithError(qPrintable(hall.problem()));
        return;
    }
    const qint32 key = M().ListStolK[0]->PLStol[0]->IDZAK;
    StolBList lines;
    for (auto _ : state)
        LoadOrderLines(QStringLiteral("STOLB"), lines, key);
}
void BM_ReadyMarkOnce(benchmark::State& state) {
    FullHall& hall = FullHall::get();
    if (!hall.ready()) {
        state.SkipWithError(qPrintable(hall.problem()));
        return;
    }
    const AListStol& o = *M().ListStolK[0]->PLStol[0];
    for (auto _ : state) {
        DbQuery q(QStringLiteral("select DAT_OTM, GOTBL from STOLB") + OrderLineWhere(*o.PLStol[3], o.IDZAK, true, 3));
        q.execFirst();
        q.finish();
    }
}
BENCHMARK(BM_LoadOrderLinesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadyMarkOnce)->Unit(benchmark::kMillisecond);
