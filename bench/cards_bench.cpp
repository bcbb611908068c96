// The discount-card page with N card holders: the holder list filled and
// painted (the page shown, each save and delete), and a header click that
// sorts it by a money column. Budget: under 100 ms for 1000 holders, under
// 1 s for 10000.
#include "bench/bench_app.h"
#include "admin/cards/card_page.h"
#include "admin/settings/settings_page.h"
#include "app/work_areas.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "shell/program_state.h"

#include <benchmark/benchmark.h>

#include <QTreeWidget>

#include <memory>

namespace {

// The static initializer makes registration run once per process, however many benchmarks call
// App.
void App() {
    EnsureApp();
    static const bool registered = [] {
        RegisterWorkAreas();
        return true;
    }();
    (void)registered;
}

// Holder IDs run 1..n. DatS cycles through 300 values and Skidka through 0..14. Summa scatters
// through 7919-step multiples, for example i=1 gives 7919/3 ≈ 2639.67. UtogSm is 90% of Summa.
void Holders(int n) {
    for (int i = 0; i < n; ++i) {
        auto h = std::make_unique<AListKlSkid>();
        h->ID = i + 1;
        h->DatS = 46000 + i % 300;
        h->FIO = QStringLiteral("Гость %1").arg(i);
        h->Adres = QStringLiteral("ул. Садовая, %1").arg(i % 90);
        h->Tel = QStringLiteral("+7 900 %1").arg(1000000 + i);
        h->Email = QStringLiteral("guest%1@example.org").arg(i);
        h->Kod = QString::number(4000000000LL + i);
        h->Skidka = quint8(i % 15);
        h->Summa = (i * 7919) % 100000 / 3.0;
        h->UtogSm = h->Summa * 0.9;
        TheModel().ListKlSkid.push_back(std::move(h));
    }
}

// The program state is reset before and after, so the holders of one run do not carry into the
// next.
void BM_CardHolderListPainted(benchmark::State& state) {
    App();
    ResetProgramState();
    ScriptedDialogService dialogs;
    auto form = std::make_unique<TAForm1>();
    TheSettings().IspolZvuk = false;
    Holders(int(state.range(0)));
    QWidget* root = TheSettingsPageState().root;
    auto* list = root->findChild<QTreeWidget*>(QStringLiteral("ListView_DK"));
    // The fixed 900×400 size keeps the painted area the same for both holder counts.
    list->resize(900, 400);
    for (auto _ : state) {
        FillCardHolderList(root, 0);
        // Grabbing the list forces a full paint of the refilled rows inside the timed loop.
        benchmark::DoNotOptimize(list->grab());
    }
    // The form is destroyed before the final reset.
    form.reset();
    ResetProgramState();
}
BENCHMARK(BM_CardHolderListPainted)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CardHolderSortByMoney(benchmark::State& state) {
    App();
    ResetProgramState();
    ScriptedDialogService dialogs;
    auto form = std::make_unique<TAForm1>();
    TheSettings().IspolZvuk = false;
    Holders(int(state.range(0)));
    QWidget* root = TheSettingsPageState().root;
    // The list is filled once, outside the timed loop, so only the sort is measured.
    FillCardHolderList(root, 0);
    for (auto _ : state)
        ListView_DKColumnClick(root, 11); // ascending, then descending
    form.reset();
    ResetProgramState();
}
BENCHMARK(BM_CardHolderSortByMoney)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
