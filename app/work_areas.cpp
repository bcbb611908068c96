#include "app/work_areas.h"

#include "admin/admin_area.h"
#include "admin/menu/dish_dialog.h"
#include "admin/settings/settings_page.h"
#include "cashdesk/cash/cash_page.h"
#include "cashdesk/cashdesk_area.h"
#include "cashdesk/cashdesk_services.h"
#include "cashdesk/payment/bill_payment.h"
#include "cashdesk/printing/hall_reports.h"
#include "cashdesk/printing/price_tag_report.h"
#include "cashdesk/reports/card_reports.h"
#include "hall/entry/discount_card_dialog.h"
#include "hall/hall_area.h"
#include "hall/hall_services.h"
#include "hall/tickets/kitchen_tickets.h"
#include "hall/tickets/ticket_report.h"
#include "kitchen/kitchen_area.h"
#include "shell/services.h"
#include "shell/work_area.h"

void InstallProgramServices() {
    // The back office: the settings page's entry, the dish dialog for an item
    // off the menu.
    InstallSettingsPage(&TheSettingsPage());
    InstallFreeItemDialog(&TheFreeItemDishDialog());
    // The hall: the staff-card dialog, the service check, what the settings
    // and the back office ask of its tables, worker box and menu, the
    // kitchen screen's messages and the delivery report; the refusal tickets
    // for its own order editing; the ticket report the cash desk loads the
    // ticket template into.
    InstallStaffCardDialog(&TheStaffCardDialog());
    InstallTicketPrinter(&TheTicketPrinter());
    InstallTicketReportSource(&TheTicketReportSource());
    InstallRefusalTicketPrinter(&TheRefusalTicketPrinter());
    InstallHallLink(&TheHallLink());
    InstallHallMenu(&TheHallMenu());
    InstallKitchenMessages(&TheKitchenMessages());
    InstallDeliveryReportLauncher(&TheDeliveryReportLauncher());
    // The kitchen: the settings' sample panel.
    InstallKitchenPreview(&TheKitchenPreview());
    // The cash desk: the settings' device and template links, the customer
    // display, the bill and the payment, what the hall and the back office
    // print on its report components, the returns and the report period.
    InstallCashdeskSetup(&TheCashdeskSetup());
    InstallGuestDisplay(&TheGuestDisplay());
    InstallPayments(&ThePayments());
    InstallRefundPaymentDialog();
    InstallHallReports(&TheHallReports());
    InstallPriceTagPrinter(&ThePriceTagPrinter());
    InstallCardReports(&TheCardReports());
    InstallGoodsReturns(&TheGoodsReturns());
    InstallReportPeriods(&TheReportPeriods());
}

void RegisterWorkAreas() {
    RegisterWorkArea(&TheHallArea());
    RegisterWorkArea(&TheKitchenArea());
    RegisterWorkArea(&TheCashdeskArea());
    RegisterWorkArea(&TheAdminArea());
    InstallProgramServices();
}
