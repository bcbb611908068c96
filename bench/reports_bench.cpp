// The sales reports over a month of 30 000 checks of 3 lines each: the rows
// of the all-orders report and of the dishes report built, the report
// prepared, and the pages written as PDF (target: under 1 s to prepare).
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/sales_reports.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "platform/report/report.h"
#include "platform/report/report_export.h"

#include "bench/bench_app.h"

#include <benchmark/benchmark.h>

#include <QDateTime>
#include <QTemporaryDir>

namespace {

// Fills ListKasPeriod with count checks spread evenly over the 31 days of the period: Dat is start
// + 31·i/count, so with 30,000 checks check 15,000 falls at start + 15.5 days. Tables cycle
// through 40 and workers through 12.
void MonthOfChecks(int count) {
    ResetSettings();
    ResetModel();
    TheSettings().IspDanBO = true;
    const TDateTime start = ToDateTime(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    TheDialogExchange().PeriodStart = start;
    TheDialogExchange().PeriodEnd = start + 31;
    for (int i = 0; i < count; ++i) {
        auto k = std::make_unique<AListKas>();
        k->Dat = start + 31.0 * i / count;
        k->NStol = i % 40;
        k->NChek = i + 1;
        k->Naim_OB = QStringLiteral("Работник %1").arg(i % 12);
        // Each check gets three lines. ID = 1 + (i·7 + j·13) % 150 spreads them over 150 dishes:
        // check 0 has IDs 1, 14 and 27 with Kol 1, 2 and 3. Sum_Itg and KolBl accumulate Kol·Cena
        // and Kol over the lines, and Nalich takes the whole sum.
        for (int j = 0; j < 3; ++j) {
            auto l = std::make_unique<AListStolB>();
            l->ID = 1 + (i * 7 + j * 13) % 150;
            l->Naim = QStringLiteral("Блюдо %1").arg(l->ID);
            l->Kol = 1 + j;
            l->Cena = 50 + l->ID;
            l->CenaKalk = 20 + l->ID / 2.0;
            l->NotSkid = false;
            k->Sum_Itg += l->Kol * l->Cena;
            k->KolBl += l->Kol;
            k->PLStol.push_back(std::move(l));
        }
        k->Nalich = k->Sum_Itg;
        TheModel().ListKasPeriod.push_back(std::move(k));
    }
    // The report components are created and prepared only after the checks are in place.
    CreateReportComponents();
    PrepareReportComponents();
}

// Times building the report rows, setting the variables and preparing the report. The rows are
// rebuilt in every iteration, and pages holds the last run's count.
void Prepare(benchmark::State& state, bool allOrders) {
    EnsureApp();
    MonthOfChecks(30000);
    Report& r = allOrders ? TheReportComponents().frxReport_VseZakz : TheReportComponents().frxReport_ZakPoBl;
    int pages = 0;
    for (auto _ : state) {
        if (allOrders) {
            BuildAllOrdersRows();
            // The dataset's range must be set after the rows are built, since it takes its count
            // from ListOtch.
            TheReportComponents().frxUserDataSet_Otch.RangeEndCount = int(TheModel().ListOtch.size());
            SetAllOrdersVariables(r);
        } else {
            BuildDishSalesTotals(false);
            TheReportComponents().frxUserDataSet_Otch.RangeEndCount = int(TheModel().ListOtch.size());
            SetDishVariables(r);
        }
        SetReportVariables(r);
        pages = int(r.Prepare().pages.size());
    }
    state.counters["pages"] = pages;
}

void BM_AllOrdersPrepare30000(benchmark::State& state) { Prepare(state, true); }
void BM_DishesPrepare30000(benchmark::State& state) { Prepare(state, false); }

// Builds the rows and prepares the report once outside the loop, so only the PDF export of
// r.prepared() is timed, with each iteration overwriting r.pdf.
void Pdf(benchmark::State& state, bool allOrders) {
    EnsureApp();
    MonthOfChecks(30000);
    QTemporaryDir dir;
    Report& r = allOrders ? TheReportComponents().frxReport_VseZakz : TheReportComponents().frxReport_ZakPoBl;
    if (allOrders)
        BuildAllOrdersRows();
    else
        BuildDishSalesTotals(false);
    TheReportComponents().frxUserDataSet_Otch.RangeEndCount = int(TheModel().ListOtch.size());
    r.Prepare();
    for (auto _ : state)
        ExportReport(r.prepared(), ExportFormat::Pdf, dir.filePath(QStringLiteral("r.pdf")));
    state.counters["pages"] = double(r.prepared().pages.size());
}

void BM_AllOrdersPdf30000(benchmark::State& state) { Pdf(state, true); }

// What the user waits for when the month goes out as PDF: the rows built,
// the report prepared and every page written.
void BM_AllOrdersWholePdfExport30000(benchmark::State& state) {
    EnsureApp();
    MonthOfChecks(30000);
    QTemporaryDir dir;
    Report& r = TheReportComponents().frxReport_VseZakz;
    // Every stage runs inside the timed loop, from the rows to the written file, and the
    // registration times this one on the wall clock.
    for (auto _ : state) {
        BuildAllOrdersRows();
        TheReportComponents().frxUserDataSet_Otch.RangeEndCount = int(TheModel().ListOtch.size());
        SetAllOrdersVariables(r);
        SetReportVariables(r);
        r.Prepare();
        ExportReport(r.prepared(), ExportFormat::Pdf, dir.filePath(QStringLiteral("r.pdf")));
    }
    state.counters["pages"] = double(r.prepared().pages.size());
}
void BM_DishesPdf30000(benchmark::State& state) { Pdf(state, false); }

} // namespace

// Fixed iteration counts keep each run over 30,000 checks short, and the plain PDF export of all
// orders runs once.
BENCHMARK(BM_AllOrdersPrepare30000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DishesPrepare30000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AllOrdersPdf30000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_AllOrdersWholePdfExport30000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DishesPdf30000)->Unit(benchmark::kMillisecond)->Iterations(3);
