/*
 * Holds one pointer for each service interface declared in shell/services.h and gives each a
 * getter and an installer that read and write only that pointer. Every pointer starts as nullptr,
 * so until a service is installed its getter answers nullptr and callers fall back on their own
 * handling. Installing does not take ownership: the object must outlive every later call through
 * its getter, and the registry never deletes it. No locking guards the pointers, so installing is
 * meant to happen during start-up, before the callers run.
 */
#include "shell/services.h"

#include "core/base/program_state.h"

namespace {
// Namespace-scope pointers with constant initializers are zero-initialized before any dynamic
// initialization, so a getter called from another file's start-up code safely sees nullptr rather
// than garbage.
SettingsPage* g_settingsPage = nullptr;
StaffCardDialog* g_staffCardDialog = nullptr;
TicketPrinter* g_ticketPrinter = nullptr;
Payments* g_payments = nullptr;
HallLink* g_hallLink = nullptr;
HallMenu* g_hallMenu = nullptr;
FreeItemDialog* g_freeItemDialog = nullptr;
CashdeskSetup* g_cashdeskSetup = nullptr;
GuestDisplay* g_guestDisplay = nullptr;
HallReports* g_hallReports = nullptr;
TicketReportSource* g_ticketReportSource = nullptr;
DeliveryReportLauncher* g_deliveryReportLauncher = nullptr;
GoodsReturns* g_goodsReturns = nullptr;
ReportPeriods* g_reportPeriods = nullptr;
KitchenMessages* g_kitchenMessages = nullptr;
KitchenPreview* g_kitchenPreview = nullptr;
PriceTagPrinter* g_priceTagPrinter = nullptr;
CardReports* g_cardReports = nullptr;
// Each pointer is declared as kept program state with its reason, so these registry entries are
// recorded as set once at start rather than as state to put back between runs.
KAVIO_PROGRAM_STATE_KEPT(g_settingsPage, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_staffCardDialog, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_ticketPrinter, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_payments, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_hallLink, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_hallMenu, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_freeItemDialog, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_cashdeskSetup, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_guestDisplay, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_hallReports, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_ticketReportSource, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_deliveryReportLauncher, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_goodsReturns, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_reportPeriods, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_kitchenMessages, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_kitchenPreview, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_priceTagPrinter, "an installed service: the areas install it once, at start");
KAVIO_PROGRAM_STATE_KEPT(g_cardReports, "an installed service: the areas install it once, at start");
} // namespace

// Each getter answers the pointer as it stands, and each installer assigns it without checking it.
// Installing a second service replaces the first without deleting it. Installing nullptr
// uninstalls it, so the getter answers nullptr again and the callers take their fallback, which is
// how a test can remove a service it installed.
SettingsPage* SettingsPageService() { return g_settingsPage; }
void InstallSettingsPage(SettingsPage* service) { g_settingsPage = service; }
StaffCardDialog* StaffCardDialogService() { return g_staffCardDialog; }
void InstallStaffCardDialog(StaffCardDialog* service) { g_staffCardDialog = service; }
TicketPrinter* TicketPrinterService() { return g_ticketPrinter; }
void InstallTicketPrinter(TicketPrinter* service) { g_ticketPrinter = service; }
Payments* PaymentsService() { return g_payments; }
void InstallPayments(Payments* service) { g_payments = service; }
HallLink* HallLinkService() { return g_hallLink; }
void InstallHallLink(HallLink* service) { g_hallLink = service; }
HallMenu* HallMenuService() { return g_hallMenu; }
void InstallHallMenu(HallMenu* service) { g_hallMenu = service; }
FreeItemDialog* FreeItemDialogService() { return g_freeItemDialog; }
void InstallFreeItemDialog(FreeItemDialog* service) { g_freeItemDialog = service; }
CashdeskSetup* CashdeskSetupService() { return g_cashdeskSetup; }
void InstallCashdeskSetup(CashdeskSetup* service) { g_cashdeskSetup = service; }
GuestDisplay* GuestDisplayService() { return g_guestDisplay; }
void InstallGuestDisplay(GuestDisplay* service) { g_guestDisplay = service; }
HallReports* HallReportsService() { return g_hallReports; }
void InstallHallReports(HallReports* service) { g_hallReports = service; }
TicketReportSource* TicketReportSourceService() { return g_ticketReportSource; }
void InstallTicketReportSource(TicketReportSource* service) { g_ticketReportSource = service; }
DeliveryReportLauncher* DeliveryReportLauncherService() { return g_deliveryReportLauncher; }
void InstallDeliveryReportLauncher(DeliveryReportLauncher* service) { g_deliveryReportLauncher = service; }
GoodsReturns* GoodsReturnsService() { return g_goodsReturns; }
void InstallGoodsReturns(GoodsReturns* service) { g_goodsReturns = service; }
ReportPeriods* ReportPeriodsService() { return g_reportPeriods; }
void InstallReportPeriods(ReportPeriods* service) { g_reportPeriods = service; }
KitchenMessages* KitchenMessagesService() { return g_kitchenMessages; }
void InstallKitchenMessages(KitchenMessages* service) { g_kitchenMessages = service; }
KitchenPreview* KitchenPreviewService() { return g_kitchenPreview; }
void InstallKitchenPreview(KitchenPreview* service) { g_kitchenPreview = service; }
PriceTagPrinter* PriceTagPrinterService() { return g_priceTagPrinter; }
void InstallPriceTagPrinter(PriceTagPrinter* service) { g_priceTagPrinter = service; }
CardReports* CardReportsService() { return g_cardReports; }
void InstallCardReports(CardReports* service) { g_cardReports = service; }
