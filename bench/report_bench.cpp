// Report rendering on the UI thread: the client check of a 30-line order
// filled, prepared and painted into the document that goes to the printer
// (budget 5 ms), and a 30 000-row two-column report with a group footer
// every 100 rows, prepared and written as PDF (budget 1 s).
#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "platform/report/report.h"
#include "platform/report/report_export.h"
#include "platform/report/report_print.h"
#include "platform/report/report_template.h"

#include "bench/bench_app.h"
#include "bench/painting_sink.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

namespace {

// Times the client check of a 30-line order from fill to painted document: settings are reset,
// KolCopChek is set to one and printer Check is chosen, and a PaintingPrintSink takes the print so
// that each iteration also pays for painting the pages.
void BM_ClientCheck30Lines(benchmark::State& state) {
    EnsureApp();
    ResetSettings();
    ResetModel();
    TheSettings().KolCopChek = 1;
    TheSettings().COb = true;
    TheSettings().PrinterOb = QStringLiteral("Check");
    TheSettings().NadbObsluz = true;
    TheSettings().NadbRub = 1;
    TheSettings().NadbObsluzVel = 10;
    TheSettings().IspDanBO = true;
    // The sink is a local, so the SetPrintSink(nullptr) at the end, which every path reaches,
    // clears the pointer before the sink is destroyed.
    PaintingPrintSink sink;
    SetPrintSink(&sink);
    TheModel().CurStol = 3;
    LocateCurrentOrder();
    AListStol& order = *TheModel().CurZakaz;
    for (int i = 0; i < 30; ++i) {
        auto line = std::make_unique<AListStolB>();
        line->Naim = QStringLiteral("Блюдо номер %1 с длинным названием").arg(i);
        line->Kol = 1 + i % 3;
        line->Cena = 99.5 + i;
        line->EdIzm = QStringLiteral("гр");
        line->Modif = i % 5 == 0 ? QStringLiteral("без соли") : QString();
        order.PLStol.push_back(std::move(line));
    }
    order.Skidka = 5;
    order.Naim_OB = QStringLiteral("Анна");
    Report& r = TheReportComponents().frxReport_ChekZal;
    for (auto _ : state) {
        // Clearing the jobs in each iteration means that after the loop the job count reflects
        // only the last fill, and exactly one job is expected.
        sink.jobs.clear();
        benchmark::DoNotOptimize(FillCheckReport(order, r, true, false));
    }
    // documentBytes holds the size of the last painted document, shown here in KB.
    state.counters["pdf_KB"] = double(sink.documentBytes) / 1024;
    if (sink.jobs.size() != 1)
        state.SkipWithError("the check was not printed");
    SetPrintSink(nullptr);
}
BENCHMARK(BM_ClientCheck30Lines)->Unit(benchmark::kMillisecond);

// Times a synthetic 30,000-row report prepared and exported as PDF, with the dataset's values
// computed from the record number instead of stored rows.
void BM_Report30000RowsToPdf(benchmark::State& state) {
    EnsureApp();
    Report r;
    ReportDataSet ds(QStringLiteral("D"));
    ds.RangeEndCount = 30000;
    // Field a gives Строка RecNo+1, and b gives RecNo times 1.5 with two decimals. Any other
    // field, here g, gives RecNo / 100 in integer division, so the group key changes every 100
    // rows: RecNo 199 gives 1 and 200 gives 2, for 300 groups in all.
    ds.OnGetValue = [&ds](const QString& f) -> QVariant {
        if (f == u"a")
            return QStringLiteral("Строка %1").arg(ds.RecNo + 1);
        if (f == u"b")
            return QString::number(ds.RecNo * 1.5, 'f', 2);
        return ds.RecNo / 100;
    };
    r.addDataSet(&ds);
    const QByteArray xml =
        "<kavio-report version=\"1\"><page name=\"P\" width=\"210\" height=\"297\">"
        "<band kind=\"page-header\" name=\"PH\" height=\"6\"><memo name=\"h\" width=\"100\" height=\"6\" bold=\"true\">Отчёт</memo></band>"
        "<band kind=\"group-header\" name=\"GH\" height=\"0\" condition=\"D.&quot;g&quot;\"/>"
        "<band kind=\"master-data\" name=\"MD\" height=\"4\" dataset=\"D\">"
        "<memo name=\"a\" x=\"0\" width=\"120\" height=\"4\" size=\"8\">[D.&quot;a&quot;]</memo>"
        "<memo name=\"b\" x=\"120\" width=\"60\" height=\"4\" size=\"8\" align=\"right\">[D.&quot;b&quot;]</memo></band>"
        "<band kind=\"group-footer\" name=\"GF\" height=\"5\">"
        "<memo name=\"f\" x=\"0\" width=\"180\" height=\"5\" size=\"8\" bold=\"true\">Группа [D.&quot;g&quot;]</memo></band>"
        "<band kind=\"page-footer\" name=\"PF\" height=\"5\"><memo name=\"p\" width=\"60\" height=\"5\" size=\"8\">[Page#] / [TotalPages#]</memo></band>"
        "</page></kavio-report>";
    QString error;
    // A template that fails to parse skips the benchmark with the parser's message and returns
    // before the timed loop.
    if (!ReadReportTemplate(xml, r.layout(), error)) {
        state.SkipWithError(error.toUtf8().constData());
        return;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.pdf"));
    size_t pages = 0;
    for (auto _ : state) {
        // Prepare returns a reference, and the page count kept is the last iteration's, reported
        // once after the loop.
        const PreparedReport& p = r.Prepare();
        pages = p.pages.size();
        ExportPdf(p, path);
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(BM_Report30000RowsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
