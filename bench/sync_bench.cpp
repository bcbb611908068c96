// One hall refresh with a full hall: 300 open orders (or as many as
// KAVIO_BENCH_HALL_ORDERS says) of 10 lines written by
// 8 workstations, against the loopback test server (run through
// scripts/firebird.sh: source scripts/common.sh scripts/firebird.sh, then
// kavio_firebird_start), with the hall window shown (the table buttons and
// the order view, painted after each pass). Budgets: under 50 ms when
// nothing changed, under 200 ms when 30 orders changed since the last pass;
// with 300 orders changed elsewhere no stall of the UI thread above 200 ms,
// and under 50 ms of UI-thread time for the pass that takes the kitchen's
// ready marks of all 300.
#include "bench/bench_app.h"
#include "bench/bench_support.h"
#include "app/work_areas.h"
#include "hall/tables/table_buttons.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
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
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// One refresh pass, as the program runs it, to its end (the probe, the reads
// and the slices come from the event loop).
void PassToEnd() {
    SyncTick();
    while (SyncPassPending())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The open orders of the hall: 300, or KAVIO_BENCH_HALL_ORDERS (at most 1,500).
const int kOrders = [] {
    const int n = qEnvironmentVariableIntValue("KAVIO_BENCH_HALL_ORDERS");
    return n > 0 ? std::min(n, 1500) : 300;
}();
constexpr int kLines = 10;
constexpr int kWorkstations = 8;
constexpr int kOrdersPerTable = 5;

// The hall of one workstation on a fresh copy of the test database, its
// first pass already made (every order copied in).
class FullHall {
public:
    bool ready() const { return ready_; }
    const QString& problem() const { return problem_; }

    // The window is left to the end of the process: a shown window cannot be
    // destroyed among the exit handlers, after Qt's per-thread data is gone.
    ~FullHall() { (void)form_.release(); }

    static FullHall& get() {
        static FullHall hall;
        return hall;
    }
    // The hall for a benchmark, or none with the benchmark skipped for why.
    static FullHall* readyFor(benchmark::State& state) {
        FullHall& hall = get();
        if (hall.ready())
            return &hall;
        state.SkipWithError(qPrintable(hall.problem()));
        return nullptr;
    }

    // The next n orders changed by their workstations just now.
    void changeOrders(int n) { bench::ChangeOrders(keys_, next_, n); }

    // The kitchen marks line `position` of every order ready just now.
    void markAllReady(int position) {
        const TDateTime now = ServerNow();
        DbExec(QStringLiteral("update STOLB set GOTBL=KOLR, DAT_OTM=") + SqlReal(now) + QStringLiteral(" where POZ=") +
               SqlInt(position));
        DbExec(QStringLiteral("update STOL set DAT_IZM=") + SqlReal(now));
    }

    // What the pass changed on the window, painted.
    void paint() {
        if (form_)
            QCoreApplication::processEvents();
    }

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
            // The hall window the refresh shows its orders on.
            static const bool registered = [] {
                RegisterWorkAreas();
                return true;
            }();
            (void)registered;
            TheSettings().IspolZvuk = false;
            form_ = std::make_unique<TAForm1>();
            form_->PageControl1->setCurrentIndex(TAForm1::PageHall);
            form_->resize(1280, 800);
            form_->show();
            CreateTableButtons();
            paint();
            // The first pass copies every order in; later passes see only changes.
            PassToEnd();
            paint();
            // The orders were written a minute ago: outside the next passes' window.
            ready_ = TheSyncGlobals().FailedPasses == 0;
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
    ScriptedDialogService dialogs_;
    std::unique_ptr<TAForm1> form_;
    std::vector<qint32> keys_;
    int next_ = 0;
    bool ready_ = false;
    QString problem_;
};

void BM_HallTickUnchanged(benchmark::State& state) {
    if (!FullHall::readyFor(state))
        return;
    TheSettings().OtmKuh = state.range(0) != 0;
    for (auto _ : state)
        PassToEnd();
    if (TheSyncGlobals().FailedPasses)
        state.SkipWithError("a pass failed");
}

void BM_HallTick30Changed(benchmark::State& state) {
    FullHall* ready = FullHall::readyFor(state);
    if (!ready)
        return;
    FullHall& hall = *ready;
    TheSettings().OtmKuh = state.range(0) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        hall.changeOrders(30);
        state.ResumeTiming();
        PassToEnd();
    }
    if (TheSyncGlobals().FailedPasses)
        state.SkipWithError("a pass failed");
}

// One pass and the paint after it, measured on the UI thread: the longest
// stretch in which it handled none of its events (a 5 ms timer on it), and
// its busy time (the pass and the paint less the time its waits for the
// database let it serve events).
struct UiMeasure {
    qint64 longestStall = 0;
    // The longest stall that ended once the pass had applied a slice: the
    // apply, the painting between its slices and the end of the pass,
    // without the pass's start (its writes and the server's time).
    qint64 longestApplyStall = 0;
    double busyMs = 0;
    double maxBusyMs = 0;
    int passes = 0;

    template <class F>
    void pass(F&& run) {
        QTimer pulse;
        QElapsedTimer clock, wall;
        const qint64 slicesBefore = TheSyncGlobals().ApplySlices;
        const auto stalled = [&](qint64 ms) {
            longestStall = std::max(longestStall, ms);
            if (TheSyncGlobals().ApplySlices > slicesBefore)
                longestApplyStall = std::max(longestApplyStall, ms);
        };
        pulse.setInterval(5);
        QObject::connect(&pulse, &QTimer::timeout, [&] { stalled(clock.restart()); });
        pulse.start();
        ResetFreeWait();
        clock.start();
        wall.start();
        run();
        const double busy = double(wall.nsecsElapsed()) / 1e6 - FreeWaitMs();
        stalled(clock.elapsed());
        pulse.stop();
        busyMs += busy;
        maxBusyMs = std::max(maxBusyMs, busy);
        ++passes;
    }
    void report(benchmark::State& state) const {
        state.counters["ui_stall_ms"] = double(longestStall);
        state.counters["apply_stall_ms"] = double(longestApplyStall);
        state.counters["ui_busy_ms"] = passes ? busyMs / passes : 0;
        state.counters["ui_busy_max_ms"] = maxBusyMs;
    }
};

// Passes measured on the UI thread, each after `change` (not measured)
// made its changes elsewhere.
void MeasurePasses(benchmark::State& state, FullHall& hall, const std::function<void()>& change) {
    UiMeasure ui;
    ResetLongestBlockedWait();
    for (auto _ : state) {
        state.PauseTiming();
        change();
        state.ResumeTiming();
        ui.pass([&] {
            PassToEnd();
            hall.paint();
        });
    }
    ui.report(state);
    state.counters["blocked_wait_ms"] = LongestBlockedWaitMs();
    if (TheSyncGlobals().FailedPasses)
        state.SkipWithError("a pass failed");
}

// As the program runs its refresh: the probe first, then the reads not
// waited for and what they bring applied in slices from the event loop.
// Passes measured on the UI thread from the tick to the end of the pass and
// the paint after it; `longest_slice_ms` is the longest slice of the apply.
void MeasurePassesAsProgram(benchmark::State& state, FullHall& hall, const std::function<void()>& change) {
    UiMeasure ui;
    ResetLongestBlockedWait();
    TheSyncGlobals().LongestApplySliceMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        change();
        state.ResumeTiming();
        ui.pass([&] {
            PassToEnd();
            hall.paint();
        });
    }
    ui.report(state);
    state.counters["blocked_wait_ms"] = LongestBlockedWaitMs();
    state.counters["longest_slice_ms"] = TheSyncGlobals().LongestApplySliceMs;
    if (TheSyncGlobals().FailedPasses)
        state.SkipWithError("a pass failed");
}

// After `range` orders changed elsewhere, the pass run as the program runs it.
void BM_HallPassAsProgram(benchmark::State& state) {
    FullHall* ready = FullHall::readyFor(state);
    if (!ready)
        return;
    FullHall& hall = *ready;
    TheSettings().OtmKuh = true;
    const int changed = std::min<int>(int(state.range(0)), kOrders);
    MeasurePassesAsProgram(state, hall, [&] { hall.changeOrders(changed); });
}

// After `range` orders changed elsewhere.
void BM_HallTickUiStall(benchmark::State& state) {
    FullHall* ready = FullHall::readyFor(state);
    if (!ready)
        return;
    FullHall& hall = *ready;
    TheSettings().OtmKuh = true;
    MeasurePasses(state, hall, [&] { hall.changeOrders(int(state.range(0))); });
}

// After the kitchen marked one dish of every open order ready (and the
// hall is told of each).
void BM_HallTickReadyMarks(benchmark::State& state) {
    FullHall* ready = FullHall::readyFor(state);
    if (!ready)
        return;
    FullHall& hall = *ready;
    TheSettings().OtmKuh = true;
    TheSettings().GotBludSoob = state.range(0) != 0;
    int position = 0;
    MeasurePasses(state, hall, [&] { hall.markAllReady(position++ % kLines); });
}

} // namespace

// A fixed count: the orders are changed outside the measured time, and a
// pass that costs the UI thread little would otherwise be run hundreds of times.
BENCHMARK(BM_HallTickUiStall)->Arg(0)->Arg(30)->Arg(300)->Iterations(10)->Unit(benchmark::kMillisecond);
// 1,000 with KAVIO_BENCH_HALL_ORDERS=1000 (else all 300 of the hall).
BENCHMARK(BM_HallPassAsProgram)->Arg(300)->Arg(1000)->Iterations(5)->Unit(benchmark::kMillisecond);
// The argument: the hall is told of each ready dish (GotBludSoob) or not.
BENCHMARK(BM_HallTickReadyMarks)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

// The argument: the kitchen's ready marks followed (OtmKuh) or not.
BENCHMARK(BM_HallTickUnchanged)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HallTick30Changed)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The parts of a pass: one order's lines, one line's ready mark.
void BM_LoadOrderLinesOnce(benchmark::State& state) {
    if (!FullHall::readyFor(state))
        return;
    const qint32 key = TheModel().ListStolK[0]->PLStol[0]->IDZAK;
    StolBList lines;
    for (auto _ : state)
        LoadOrderLines(QStringLiteral("STOLB"), lines, key);
}
void BM_ReadyMarkOnce(benchmark::State& state) {
    if (!FullHall::readyFor(state))
        return;
    const AListStol& o = *TheModel().ListStolK[0]->PLStol[0];
    for (auto _ : state) {
        DbQuery q(QStringLiteral("select DAT_OTM, GOTBL from STOLB") + OrderLineWhere(*o.PLStol[3], o.IDZAK, true, 3));
        q.execFirst();
        q.finish();
    }
}
BENCHMARK(BM_LoadOrderLinesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadyMarkOnce)->Unit(benchmark::kMillisecond);
