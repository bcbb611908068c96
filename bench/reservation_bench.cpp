// The reservation check of a full hall (every 59 s on the UI thread): 300
// tables shown, N reservations all within their marking window. Budget: under
// 50 ms for 30 booked tables, under 250 ms for a fully booked hall.
#include "bench/bench_app.h"
#include "app/work_areas.h"
#include "core/base/clock.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/reservations/reservations.h"
#include "hall/tables/table_buttons.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "shell/program_state.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <memory>

namespace {

void App() {
    EnsureApp();
    static const bool registered = [] {
        RegisterWorkAreas();
        return true;
    }();
    (void)registered;
}

void BM_ReservationTick(benchmark::State& state) {
    App();
    ResetProgramState();
    ScriptedDialogService dialogs;
    auto form = std::make_unique<TAForm1>();
    TheSettings().IspolZvuk = false;
    TheSettings().KolStolik = 300;
    TheSettings().IspBronStol = true;
    CreateTableButtons();
    const TDateTime now = 46371.75;
    ScopedClock clock(now);
    for (int i = 0; i < state.range(0); ++i) {
        auto b = std::make_unique<AListBron>();
        b->ID = i + 1;
        b->Stol = i * (300 / int(state.range(0)));
        b->DatVrem = now + 0.005;
        b->Prodolz = 2;
        b->KGost = 4;
        TheModel().ListBron.push_back(std::move(b));
    }
    for (auto _ : state)
        ReservationTick();
    if (TheModel().ListStolK[0]->ID_Bron != 1)
        state.SkipWithError("the tick marked nothing");
    form.reset();
    ResetProgramState();
}
BENCHMARK(BM_ReservationTick)->Arg(30)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
