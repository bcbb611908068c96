#include "cashdesk/cashdesk_area.h"

#include "core/base/program_state.h"
#include "cashdesk/cash/cash_page.h"
#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_links.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "platform/report/report_texts.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/modes.h"

void CashdeskArea::build(TAForm1& form) {
    CreateReportComponents();
    PrepareReportComponents();
    BuildReportLinkBars(form);
    BuildCashClosePage(form);
    // The report printer is chosen on the administration page of the
    // settings (UI line 209), with its button "Выбор принтера" (UI line 196).
    SetNoPrinterText([] {
        return ProgramText(ProgramTextId::ReportNoPrinter)
            .arg(UiLine(UiLineId::AdministratorTab), UiLine(UiLineId::ChoosePrinter));
    });
}

void CashdeskArea::firstShown(TAForm1& form) { CreateDeviceDriversAtFirstShow(qint64(form.winId())); }

// The check and ticket templates named in the settings replace the built-in
// layouts.
void CashdeskArea::finishStart(TAForm1&) { LoadCheckTemplates(); }

void CashdeskArea::enterMode(int mode) {
    if (TAForm1* form = AForm1(); form && mode == ModeCashDesk)
        EnableCashMovements(*form);
}

void CashdeskArea::applyLanguage() {
    if (TAForm1* form = AForm1())
        ApplyCashClosePageLanguage(*form);
}

std::vector<QWidget*> CashdeskArea::hintedButtons() { return CashClosePageHintedButtons(); }

void CashdeskArea::closing() { ReleaseDeviceDriversAtClose(); }

CashdeskArea& TheCashdeskArea() {
    static CashdeskArea area;
    return area;
}
KAVIO_PROGRAM_STATE_KEPT(area, "a registry: the work area, entered once at start");
