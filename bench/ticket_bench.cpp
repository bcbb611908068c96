// The service check on the UI thread: a 30-line order spread over three cook
// stations with printers and the kitchen and bar roles on their first and
// second printers (7 tickets), every line printed again each time (PecPSZ),
// each ticket painted into the document that goes to its printer. Budget: 50 ms, the time a waiter waits after the
// press before the hall answers again.
#include "bench/bench_app.h"
#include "bench/painting_sink.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "hall/tickets/kitchen_tickets.h"
#include "hall/tickets/ticket_report.h"
#include "platform/report/report_print.h"
#include "shell/services.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ServiceCheck30LinesSevenTickets(benchmark::State& state) {
    EnsureApp();
    ResetSettings();
    ResetModel();
    InstallTicketReportSource(&TheTicketReportSource());
    Settings& s = TheSettings();
    s.VestiLog = false;
    s.SpisKuh = s.PecPSZ = true;
    s.CK = s.CK2 = s.CB = s.CB2 = true;
    s.PrinterK = QStringLiteral("K1");
    s.PrinterK2 = QStringLiteral("K2");
    s.PrinterB = QStringLiteral("B1");
    s.PrinterB2 = QStringLiteral("B2");
    for (int i = 1; i <= 3; ++i) {
        auto k = std::make_unique<AListKuh>();
        k->ID = i * 5;
        k->Povar = QStringLiteral("Цех %1").arg(i);
        k->Printr = QStringLiteral("S%1").arg(i);
        TheModel().ListKuh.push_back(std::move(k));
    }
    PaintingPrintSink sink;
    SetPrintSink(&sink);
    SetOwnAddresses([] { return QStringList{QStringLiteral("192.168.1.1")}; });
    TheModel().CurStol = 3;
    TheModel().CurZak = 0;
    AListStol& order = *TheModel().ListStolK[3]->PLStol[0];
    for (int i = 0; i < 30; ++i) {
        auto line = std::make_unique<AListStolB>();
        line->Naim_nBl = QStringLiteral("Блюдо номер %1 с длинным названием").arg(i);
        line->Kol = 1 + i % 3;
        line->Cena = 99.5 + i;
        line->Otvets = quint8(i % 4 == 3 ? 1 : 0);
        line->OtvKuh = line->Otvets == 0 && i % 2 ? 5 * (1 + i % 3) : 0;
        line->Modif = i % 5 == 0 ? QStringLiteral("без соли") : QString();
        order.PLStol.push_back(std::move(line));
    }
    size_t tickets = 0;
    for (auto _ : state) {
        sink.jobs.clear();
        PrintOrderTickets();
        tickets = sink.jobs.size();
    }
    state.counters["tickets"] = double(tickets);
    SetPrintSink(nullptr);
    ResetTicketState();
    InstallTicketReportSource(nullptr);
}
BENCHMARK(BM_ServiceCheck30LinesSevenTickets)->Unit(benchmark::kMillisecond);

} // namespace
