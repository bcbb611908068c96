#include "app/work_areas.h"

#include "admin/admin_area.h"
#include "cashdesk/cashdesk_area.h"
#include "cashdesk/printing/report_components.h"
#include "hall/hall_area.h"
#include "hall/tickets/kitchen_tickets.h"
#include "shell/ticket_report.h"
#include "shell/work_area.h"

void RegisterWorkAreas() {
    RegisterWorkArea(&TheHallArea());
    RegisterWorkArea(&TheCashdeskArea());
    RegisterWorkArea(&TheAdminArea());
    // The hall prints its kitchen tickets on the report component of the
    // cash desk's printing.
    SetTicketReportSource([] { return TicketReportParts{&RC().frxReport_ChekKuh, &RC().frxUserDataSet_Chek}; });
    // The service check for the payment and the log-out, the refusal tickets
    // for order editing.
    InstallKitchenTickets();
}
