#include "cashdesk/cashdesk_area.h"

#include "cashdesk/cash/cash_page.h"
#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "shell/main_window.h"

void CashdeskArea::build(TAForm1& form) {
    CreateReportComponents();
    BuildCashClosePage(form);
}

void CashdeskArea::firstShown(TAForm1& form) { CreateDeviceDriversAtFirstShow(qint64(form.winId())); }

// The check and ticket templates named in the settings replace the built-in
// layouts.
void CashdeskArea::finishStart(TAForm1& form) {
    LoadCheckTemplates();
    ConnectEarlierCloseButton(form);
}

void CashdeskArea::closing() { ReleaseDeviceDriversAtClose(); }

CashdeskArea& TheCashdeskArea() {
    static CashdeskArea area;
    return area;
}
