#include "shell/work_area.h"

#include "shell/layout.h"
#include "shell/main_window.h"
#include "shell/services.h"

#include <QAction>
#include <QToolBar>
#include <algorithm>

namespace {
std::vector<WorkArea*>& Areas() {
    static std::vector<WorkArea*> areas;
    return areas;
}

SettingsPage* g_settingsPage = nullptr;
StaffCardDialog* g_staffCard = nullptr;
TicketPrinter* g_tickets = nullptr;
HallLink* g_hall = nullptr;
CashdeskSetup* g_cashdeskSetup = nullptr;
GuestDisplay* g_guestDisplay = nullptr;
HallReports* g_hallReports = nullptr;
Payments* g_payments = nullptr;

// The frame's own part of the layout: once the window is narrow, the mail
// button of the third tool bar stays away.
void LayoutFrame(TAForm1& w) {
    if (DropMailButton(w.width(), int(w.ToolBarEx3->actions().size()))) {
        w.ToolBarEx3->removeAction(w.ToolBarEx3Items[1]);
        w.ToolBarEx3->setFixedWidth(ToolBarEx3NarrowWidth);
    }
}
} // namespace

void RegisterWorkArea(WorkArea* area) {
    if (!area)
        return;
    auto& areas = Areas();
    if (std::find(areas.begin(), areas.end(), area) == areas.end())
        areas.push_back(area);
}

void UnregisterWorkArea(WorkArea* area) {
    auto& areas = Areas();
    areas.erase(std::remove(areas.begin(), areas.end(), area), areas.end());
}

const std::vector<WorkArea*>& WorkAreas() { return Areas(); }

void LayoutWorkAreas() {
    TAForm1* w = AForm1();
    if (!w)
        return;
    for (WorkArea* a : WorkAreas())
        a->layout();
    LayoutFrame(*w);
}

void FocusWorkAreaInput() {
    for (WorkArea* a : WorkAreas())
        a->focusInput();
}

SettingsPage* SettingsPageService() { return g_settingsPage; }
void InstallSettingsPage(SettingsPage* service) { g_settingsPage = service; }
StaffCardDialog* StaffCardReader() { return g_staffCard; }
void InstallStaffCardDialog(StaffCardDialog* service) { g_staffCard = service; }
TicketPrinter* Tickets() { return g_tickets; }
void InstallTicketPrinter(TicketPrinter* service) { g_tickets = service; }
Payments* PaymentDesk() { return g_payments; }
void InstallPayments(Payments* service) { g_payments = service; }
HallLink* Hall() { return g_hall; }
void InstallHallLink(HallLink* service) { g_hall = service; }
CashdeskSetup* CashdeskSetupService() { return g_cashdeskSetup; }
void InstallCashdeskSetup(CashdeskSetup* service) { g_cashdeskSetup = service; }
GuestDisplay* CustomerDisplayService() { return g_guestDisplay; }
void InstallGuestDisplay(GuestDisplay* service) { g_guestDisplay = service; }
HallReports* HallReportService() { return g_hallReports; }
void InstallHallReports(HallReports* service) { g_hallReports = service; }
namespace {
PriceTagPrinter* g_priceTags = nullptr;
}
PriceTagPrinter* PriceTags() { return g_priceTags; }
void InstallPriceTagPrinter(PriceTagPrinter* service) { g_priceTags = service; }
namespace {
GoodsReturnService* g_goodsReturns = nullptr;
ReportPeriodService* g_reportPeriods = nullptr;
} // namespace
GoodsReturnService* GoodsReturns() { return g_goodsReturns; }
void InstallGoodsReturns(GoodsReturnService* service) { g_goodsReturns = service; }
ReportPeriodService* ReportPeriods() { return g_reportPeriods; }
void InstallReportPeriods(ReportPeriodService* service) { g_reportPeriods = service; }
namespace {
CardReports* g_cardReports = nullptr;
} // namespace
CardReports* CardReportService() { return g_cardReports; }
void InstallCardReports(CardReports* service) { g_cardReports = service; }
