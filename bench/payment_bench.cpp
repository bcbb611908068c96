// One payment on the UI thread in local mode with a busy hall: the sums, the
// cash record, the state file, the history file and the data file written
// before the payment returns.
#include "cashdesk/payment/bill_payment.h"
#include "core/base/clock.h"
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/background_save.h"
#include "core/storage/storage_hooks.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/services.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

namespace {

void FillLines(AListStol& order, int count) {
    for (int i = 0; i < count; ++i) {
        auto line = std::make_unique<AListStolB>();
        InitOrderLine(*line);
        line->ID = 3 * (i % 10 + 1);
        line->Naim = line->Naim_nBl = QStringLiteral("Блюдо %1").arg(i % 10);
        line->Kol = 1 + i % 3;
        line->Cena = 50 + 10 * (i % 10);
        order.PLStol.push_back(std::move(line));
    }
    order.NChek = 1;
}

// `tables` busy tables with three orders of ten lines each, 200 checks in
// the shift and 2000 in the history.
void BusyHall(int tables) {
    ResetModel();
    ResetSettings();
    Model& m = TheModel();
    for (auto& table : m.ListStolK)
        if (tables-- > 0)
            for (int o = 0; o < 3; ++o)
                FillLines(*table->PLStol[size_t(o)], 10);
    for (int k = 0; k < 2200; ++k) {
        auto check = std::make_unique<AListKas>();
        check->NChek = k;
        check->Dat = 46371.5;
        StolBList lines;
        AListStol tmp;
        FillLines(tmp, 10);
        check->PLStol = std::move(tmp.PLStol);
        (k < 200 ? m.ListKas : m.ListKasIstr).push_back(std::move(check));
    }
}

void BM_PayOrderLocal(benchmark::State& state) {
    QTemporaryDir dir;
    SetExeDir(dir.path());
    ScriptedDialogService dialogs;
    BusyHall(int(state.range(1)));
    Settings& s = TheSettings();
    s.WorkMode = 1;
    s.DbMode = 0;
    s.IspolZvuk = false;
    s.IstorZakz = s.HranKas = true;
    s.COb = s.COb2 = false;
    SetBackgroundSaving(false);
    ScopedClock clock(46371.6);
    TheModel().CurStol = 5;
    TheModel().CurZak = 3;
    LocateCurrentOrder();
    for (auto _ : state) {
        state.PauseTiming();
        FillLines(*TheModel().CurZakaz, int(state.range(0)));
        // The history and the shift do not grow from run to run.
        if (TheModel().ListKas.size() > 200)
            TheModel().ListKas.pop_back();
        if (TheModel().ListKasIstr.size() > 2000)
            TheModel().ListKasIstr.pop_back();
        state.ResumeTiming();
        PayOrder(5, 3, OrderPanel{});
    }
    ResetStorageHooks();
    ResetModel();
    ResetSettings();
}
// Args: the lines of the paid order, the busy tables.
BENCHMARK(BM_PayOrderLocal)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Args({5, 300})
    ->Args({50, 300})
    ->Args({200, 300})
    ->Args({10, 25});

} // namespace
