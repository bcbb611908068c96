// One kitchen pass with 100 orders on the kitchen screen (5 lines each, ten
// rows of ten panels), against the loopback test server (run through
// scripts/firebird.sh: source scripts/common.sh scripts/firebird.sh, then
// kavio_firebird_start). Run alone: kavio_bench --benchmark_filter=Kitchen
// (the hall benchmarks keep their own program state). Each pass is timed with
// the kitchen screen painted, as the cook sees it: the window's backing store
// repaints what the pass changed, as the screen does after a pass. Budget:
// under 100 ms. BM_KitchenScreenPaint100Panels paints the whole screen, as
// when the window is shown or uncovered; budget 16 ms (the panels at rest
// paint the pictures they keep of themselves).
#include "bench/bench_app.h"
#include "bench/bench_support.h"
#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/sync/kitchen_sync.h"
#include "core/sync/sync_tick.h"
#include "kitchen/kitchen_area.h"
#include "kitchen/kitchen_panel.h"
#include "kitchen/kitchen_screen.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

constexpr int kKitchenOrders = 100;
constexpr int kKitchenLines = 5;

class FullKitchen : public QObject {
public:
    // The window is left to the end of the process: a shown window cannot be
    // destroyed among the exit handlers, after Qt's per-thread data is gone.
    ~FullKitchen() { (void)page_.release(); }

    static FullKitchen& get() {
        static FullKitchen kitchen;
        return kitchen;
    }
    bool ready() const { return ready_; }
    const QString& problem() const { return problem_; }
    int panelsShown() const {
        int n = 0;
        for (const KitchenPanel* p : KitchenPanels())
            n += p && !p->isHidden();
        return n;
    }
    // What the pass changed on the screen, painted into the window's
    // backing store as its next update does (the platform's update timer
    // would send the same request a moment later). The number of widgets
    // painted is counted.
    void paintChanges() {
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(page_.get(), &update);
    }
    // The whole screen: every panel painted into an image of it.
    void paintAll() {
        if (image_.size() != page_->size())
            image_ = QImage(page_->size(), QImage::Format_RGB32);
        page_->render(&image_);
    }
    int widgetsPainted = 0;
    // The next n orders changed in the hall just now: a quantity up.
    void changeOrders(int n) { bench::ChangeOrders(keys_, next_, n); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        widgetsPainted += event->type() == QEvent::Paint;
        return false;
    }

private:
    FullKitchen() {
        // The one application of the program, never destroyed: it outlives
        // this kitchen's widgets at exit.
        EnsureApp();
        problem_ = db_.open(folder_.path(), QStringLiteral("kbench_"), 2, [](Settings& s) {
            s.KolRad = 10;
            s.OtmKuh = true;
            s.ZvukKuh = true;
        });
        if (!problem_.isEmpty())
            return;
        page_ = std::make_unique<QWidget>();
        page_->resize(10 * 302 + 10, 10 * 120);
        InstallKitchenScreen(page_.get());
        page_->show();
        // The window shown on the platform before its updates are painted.
        for (int i = 0; i < 500 && !(page_->windowHandle() && page_->windowHandle()->isExposed()); ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(2);
        }
        try {
            fill();
            SyncTick(); // places every panel
            paintChanges();
            ready_ = TheSyncGlobals().FailedPasses == 0 && panelsShown() == kKitchenOrders;
            if (!ready_)
                problem_ = QStringLiteral("the first pass did not place every order");
            qApp->installEventFilter(this);
        } catch (const std::exception& e) {
            problem_ = QString::fromUtf8(e.what());
        }
    }

    void fill() {
        bench::InsertBenchDishes(kKitchenLines);
        const TDateTime t0 = ServerNow() - 120.0 / 86400;
        DbTransaction tx;
        for (int i = 0; i < kKitchenOrders; ++i) {
            DbQuery q(QStringLiteral("insert into STOL (ID_ZAV, NOM, ZAK, KLIENT, DAT_SOZD, DAT_IZM) values "
                                     "(1, :f0, :f1, 2, :f2, :f2) returning ID"));
            q.setInt(0, i / 2);
            q.setInt(1, i % 2);
            q.setReal(2, t0 + i / 86400.0);
            q.exec();
            keys_.push_back(q.intField(QStringLiteral("ID")));
            q.finish();
            for (int l = 0; l < kKitchenLines; ++l)
                DbExec(QStringLiteral("insert into STOLB (ID_STOL, POZ, ID_BL, KOLR, PORC, CENA, DAT_IZM) values "
                                      "(%1, %2, %3, 1, 250, 120, %4)")
                           .arg(keys_.back())
                           .arg(l)
                           .arg(100 + l)
                           .arg(SqlReal(t0)));
        }
        tx.commit();
    }

    QTemporaryDir folder_;
    bench::BenchDatabase db_;
    std::unique_ptr<QWidget> page_;
    QImage image_;
    std::vector<qint32> keys_;
    int next_ = 0;
    bool ready_ = false;
    QString problem_;
};

// The argument: orders changed in the hall since the last pass.
void BM_KitchenPass100Orders(benchmark::State& state) {
    FullKitchen& kitchen = FullKitchen::get();
    if (!kitchen.ready()) {
        state.SkipWithError(qPrintable(kitchen.problem()));
        return;
    }
    kitchen.widgetsPainted = 0;
    for (auto _ : state) {
        if (state.range(0) > 0) {
            state.PauseTiming();
            kitchen.changeOrders(int(state.range(0)));
            state.ResumeTiming();
        }
        SyncTick();
        kitchen.paintChanges();
    }
    if (TheSyncGlobals().FailedPasses)
        state.SkipWithError("a pass failed");
    state.counters["panels"] = kitchen.panelsShown();
    state.counters["widgets_painted"] = benchmark::Counter(kitchen.widgetsPainted, benchmark::Counter::kAvgIterations);
}

void BM_KitchenScreenPaint100Panels(benchmark::State& state) {
    FullKitchen& kitchen = FullKitchen::get();
    if (!kitchen.ready()) {
        state.SkipWithError(qPrintable(kitchen.problem()));
        return;
    }
    for (auto _ : state)
        kitchen.paintAll();
    state.counters["panels"] = kitchen.panelsShown();
}

} // namespace

BENCHMARK(BM_KitchenPass100Orders)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitchenScreenPaint100Panels)->Unit(benchmark::kMillisecond);
