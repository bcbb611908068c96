// The back office's whole-type commands at their realistic sizes: a supplier's
// sheet of 5 000 dishes imported into a type through "Импортировать из Excel"
// (the file read, the dishes built, the type's list refilled; target under
// 1 s), and 1 000 price tags prepared as pages and written as PDF (target
// under 1 s to prepare).
#include "admin/menu/dish_import.h"
#include "admin/menu/menu_editor.h"
#include "admin/menu/price_tags.h"
#include "app/work_areas.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/menu/menu_browse.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report.h"
#include "platform/report/report_export.h"
#include "platform/spreadsheet/sheet_reader.h"
#include "shell/main_window.h"

#include "bench/bench_app.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

// Writes a supplier sheet of `rows` rows in six columns (name, price, a number from 100 to 349,
// unit, r % 4, code) and returns its path; for r = 1 the row is "Блюдо поставщика 1", 51.25, 101,
// "шт", 1, "46-100001".
QString WriteSupplierSheet(const QTemporaryDir& dir, int rows) {
    const QString file = dir.filePath(QStringLiteral("supplier.xlsx"));
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* s = workbook_add_worksheet(book, nullptr);
    const char* units[] = {"гр", "шт", "мл", "порция"};
    for (int r = 0; r < rows; ++r) {
        worksheet_write_string(s, lxw_row_t(r), 0, QStringLiteral("Блюдо поставщика %1").arg(r).toUtf8().constData(),
                               nullptr);
        // Two rows of three hold the price as a number; every third row holds it as text with a
        // comma decimal (r = 3 gives "53,5"), so the sheet carries both forms.
        if (r % 3)
            worksheet_write_number(s, lxw_row_t(r), 1, 50 + r % 700 + 0.25, nullptr);
        else
            worksheet_write_string(s, lxw_row_t(r), 1, QString::number(50 + r % 700).append(",5").toUtf8(), nullptr);
        worksheet_write_number(s, lxw_row_t(r), 2, 100 + r % 250, nullptr);
        worksheet_write_string(s, lxw_row_t(r), 3, units[r % 4], nullptr);
        worksheet_write_number(s, lxw_row_t(r), 4, r % 4, nullptr);
        worksheet_write_string(s, lxw_row_t(r), 5, QStringLiteral("46-%1").arg(100000 + r).toUtf8().constData(),
                               nullptr);
    }
    // The workbook is written to disk on close, so the file exists only after this call.
    workbook_close(book);
    return file;
}

void BM_ImportSheet5000(benchmark::State& state) {
    EnsureApp();
    // The work areas are registered once per process, though the library may call this function
    // more than once.
    static bool registered = false;
    if (!registered) {
        RegisterWorkAreas();
        registered = true;
    }
    // Settings and model are reset, so nothing left by earlier benchmarks reaches the import.
    ResetSettings();
    ResetModel();
    QTemporaryDir dir;
    SetExeDir(dir.path());
    const QString file = WriteSupplierSheet(dir, 5000);
    ScriptedDialogService dialogs;
    TheSettings().IspolZvuk = false;
    TheSettings().WorkMode = 0;
    TAForm1 form;
    form.resize(1200, 800);
    RegisterMenuEditor();
    // The import's target type is added after the reset; the calls below and the counters address
    // it as index 0.
    auto type = std::make_unique<AListTip>();
    type->Naim_Tip = QStringLiteral("Поставщик");
    type->Tip_Isp = true;
    TheModel().ListTip.push_back(std::move(type));
    FillTypeCheckList(0);
    ShowTypeDishes(0);
    for (auto _ : state) {
        // One file name is queued per iteration, for the scripted file dialog to answer the import
        // with.
        dialogs.files.push_back(file);
        Import_EClick();
    }
    // Read after the last iteration, so it shows the type's dish count after all the repeated
    // imports.
    state.counters["dishes"] = double(TheModel().ListTip[0]->Bludi.size());
    // Top-level rows of the menu list, or 0 when the widgets or the list are absent.
    state.counters["shown"] =
        TheMenuWidgets() && TheMenuWidgets()->ListView1 ? TheMenuWidgets()->ListView1->topLevelItemCount() : 0;
}

// Times only reading the sheet, with no model or form; the row count is kept from being optimised
// away.
void BM_ReadSheet5000(benchmark::State& state) {
    QTemporaryDir dir;
    const QString file = WriteSupplierSheet(dir, 5000);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadFirstSheet(file).rowCount());
}

// A type of 1 000 dishes on sale, one copy: the rows and the prepared pages.
void ThousandDishes() {
    // Each dish is in use, so each becomes a price tag; prices run 50 + i % 300 + 0.99 (i = 301
    // gives 51.99) and barcodes are distinct.
    ResetSettings();
    ResetModel();
    auto type = std::make_unique<AListTip>();
    type->Naim_Tip = QStringLiteral("Витрина");
    for (int i = 0; i < 1000; ++i) {
        auto d = std::make_unique<AListBl>();
        d->ID = i + 1;
        d->Naim_Bl = QStringLiteral("Пирожное %1").arg(i);
        d->Cena = 50 + i % 300 + 0.99;
        d->Porciy = 120;
        d->Naim_ED = QStringLiteral("гр");
        d->Strih = QString::number(4600000000000LL + i);
        d->Blud_Isp = true;
        type->Bludi.push_back(std::move(d));
    }
    TheModel().ListTip.push_back(std::move(type));
    CreateReportComponents();
}

void PrepareTags() {
    // Cleared first, so repeated iterations rebuild the rows rather than adding to them.
    PriceTagRows().clear();
    for (const auto& d : TheModel().ListTip[0]->Bludi)
        if (d->Blud_Isp)
            PriceTagRow(*d);
    ReportComponents& rc = TheReportComponents();
    ReportDataSet& rows = rc.frxUserDataSet_Cenniki;
    // The data set starts at record 0 and covers exactly the rows built above.
    rows.RecNo = 0;
    rows.RangeEndCount = int(PriceTagRows().size());
    // The lambda reads RecNo at call time, so each value comes from the record the report is on;
    // it holds `rows` by reference, inside TheReportComponents().
    rows.OnGetValue = [&rows](const QString& name) { return PriceTagValue(rows.RecNo, name); };
    SetReportVariables(rc.frxReport_Cenniki);
    rc.frxReport_Cenniki.Prepare();
}

void BM_PriceTagsPrepare1000(benchmark::State& state) {
    EnsureApp();
    ThousandDishes();
    for (auto _ : state)
        PrepareTags();
    state.counters["pages"] = double(TheReportComponents().frxReport_Cenniki.prepared().pages.size());
}

void BM_PriceTagsPdf1000(benchmark::State& state) {
    EnsureApp();
    ThousandDishes();
    // The pages are prepared once before timing, so each iteration times only the PDF export,
    // overwriting the same file.
    PrepareTags();
    QTemporaryDir dir;
    for (auto _ : state)
        ExportReport(TheReportComponents().frxReport_Cenniki.prepared(), ExportFormat::Pdf,
                     dir.filePath(QStringLiteral("t.pdf")));
    state.counters["pages"] = double(TheReportComponents().frxReport_Cenniki.prepared().pages.size());
}

} // namespace

// Fixed iteration counts: five for each of these and two for the PDF export.
BENCHMARK(BM_ReadSheet5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportSheet5000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PriceTagsPrepare1000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PriceTagsPdf1000)->Unit(benchmark::kMillisecond)->Iterations(2);
