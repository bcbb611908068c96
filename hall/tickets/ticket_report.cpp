#include "hall/tickets/ticket_report.h"

#include "shell/services.h"

TicketReportParts TicketReport() {
    TicketReportSource* source = TicketReportSourceService();
    return source ? TicketReportParts{source->ticketReport(), source->ticketLines()} : TicketReportParts{};
}
