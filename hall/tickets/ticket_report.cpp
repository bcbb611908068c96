/*
 * Holds the single ticket report component, made on first call of TheTicketReport and freed by
 * DestroyTicketReport or the program-state reset, and a Source service that hands out its report
 * and line data set. The data set's value callback reads `rows` by the current record number, so
 * the rows must be filled before the report runs.
 */
#include "hall/tickets/ticket_report.h"
#include "core/base/program_state.h"

#include "shell/check_rows.h"
#include "shell/services.h"

#include <memory>

static void InitTicketResources() { Q_INIT_RESOURCE(tickets); }

namespace {

std::unique_ptr<TicketReportComponents> g_ticketReport;
KAVIO_PROGRAM_STATE(g_ticketReport, g_ticketReport.reset());

class Source : public TicketReportSource {
public:
    Report* ticketReport() override { return &TheTicketReport().frxReport_ChekKuh; }
    ReportDataSet* ticketLines() override { return &TheTicketReport().frxUserDataSet_Chek; }
};

} // namespace

TicketReportComponents::TicketReportComponents() {
    InitTicketResources();
    frxReport_ChekKuh.setBuiltInLayout(QStringLiteral(":/tickets/layouts/ticket.xml"));
    frxUserDataSet_Chek.OnGetValue = [this](const QString& field) {
        const int n = frxUserDataSet_Chek.RecNo;
        // A record number outside the rows gives an empty string: with 3 rows, RecNo 3 yields ""
        // instead of reading past the end.
        return QVariant(n >= 0 && n < int(rows.size()) ? CheckRowValue(rows[size_t(n)], field) : QString());
    };
    frxReport_ChekKuh.addDataSet(&frxUserDataSet_Chek);
}

TicketReportComponents& TheTicketReport() {
    if (!g_ticketReport)
        g_ticketReport = std::make_unique<TicketReportComponents>();
    return *g_ticketReport;
}

void DestroyTicketReport() { g_ticketReport.reset(); }

TicketReportSource& TheTicketReportSource() {
    // Source keeps no pointer of its own and asks TheTicketReport on each call, so it still works
    // after the component is freed and made again.
    static Source source;
    return source;
}
KAVIO_PROGRAM_STATE_KEPT(source, "the program's own service object");
