/*
 * A function-local static holds the installed source; TicketReport calls it on each request, or
 * gives null parts without one.
 */
#include "shell/ticket_report.h"

namespace {
std::function<TicketReportParts()>& Source() {
    static std::function<TicketReportParts()> source;
    return source;
}
} // namespace

void SetTicketReportSource(std::function<TicketReportParts()> source) { Source() = std::move(source); }

TicketReportParts TicketReport() { return Source() ? Source()() : TicketReportParts{}; }
