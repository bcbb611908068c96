#include "app/work_areas.h"

#include "admin/admin_area.h"
#include "cashdesk/cash/cash_page.h"
#include "cashdesk/cashdesk_area.h"
#include "cashdesk/cashdesk_services.h"
#include "cashdesk/payment/bill_payment.h"
#include "cashdesk/printing/hall_reports.h"
#include "cashdesk/printing/price_tag_report.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/reports/card_reports.h"
#include "cashdesk/reports/report_links.h"
#include "hall/delivery/delivery_report.h"
#include "hall/delivery/delivery_seams.h"
#include "hall/hall_area.h"
#include "hall/messages/hall_messages.h"
#include "hall/tickets/kitchen_tickets.h"
#include "kitchen/kitchen_area.h"
#include "shell/services.h"
#include "shell/ticket_report.h"
#include "shell/work_area.h"

namespace {
// The kitchen screen sends its messages through the hall's message module.
class KitchenMessagesImpl : public KitchenMessages {
public:
    bool sendReadyOnPanelClose(const AListKuhn& order) override { return SendReadyOnPanelClose(order); }
    void orderReadyClick(const QString& panelName) override { Menu366Click(panelName); }
    void comeToKitchenClick(const QString& panelName) override { Menu367Click(panelName); }
};
} // namespace

void RegisterWorkAreas() {
    static KitchenMessagesImpl kitchenMessages;
    InstallKitchenMessages(&kitchenMessages);
    RegisterWorkArea(&TheHallArea());
    RegisterWorkArea(&TheKitchenArea());
    RegisterWorkArea(&TheCashdeskArea());
    RegisterWorkArea(&TheAdminArea());
    InstallCashdeskSetup(&TheCashdeskSetup());
    InstallGuestDisplay(&TheGuestDisplay());
    InstallCashdeskHallReports();
    InstallPriceTagReport();
    InstallCashdeskCardReports();
    InstallPaymentDesk();
    // The hall prints its kitchen tickets on the report component of the
    // cash desk's printing.
    SetTicketReportSource([] { return TicketReportParts{&RC().frxReport_ChekKuh, &RC().frxUserDataSet_Chek}; });
    // The service check for the payment and the log-out, the refusal tickets
    // for order editing.
    InstallKitchenTickets();
    InstallCashdeskServices();
    // The delivery report takes its period and checks from the cash desk's
    // period module (true there means the report stops).
    SetDeliveryReportPeriod([](const QString& condition) {
        ReportPeriodService* periods = ReportPeriods();
        return periods && !periods->selectReportPeriod(1, 0, 0, condition, 0, 0, 0);
    });
    SetDeliveryReportLauncher(LinkBar_FasReportItems10Click);
}
