/*
 * Supplies the cash desk's implementations of the CashdeskSetup and GuestDisplay interfaces, each
 * as one function-local static object handed out by reference. Every override forwards straight to
 * a free function of the cash desk: device setup dialogs, the template designer, the report-link
 * and cash-close settings, or the customer display. Callers reach this code only through the two
 * objects. The objects hold no state of their own.
 */
#include "cashdesk/cashdesk_services.h"

#include "core/base/program_state.h"
#include "cashdesk/cash/cash_page.h"
#include "cashdesk/devices/card_terminal.h"
#include "cashdesk/devices/customer_display.h"
#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/devices/fiscal_register.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_links.h"
#include "shell/main_window.h"
#include "shell/services.h"

namespace {

class Setup : public CashdeskSetup {
public:
    void deviceBoxesClicked(const DeviceControls& controls) override {
        Check_IspFisRegClick(controls);
        Check_IspDispPokClick(controls);
    }
    void openTemplateDesigner(const QString& componentName) override {
        // An unknown component name yields no report, and the call then does nothing.
        if (Report* report = TheReportComponents().report(componentName))
            OpenTemplateDesigner(*report);
    }
    void setUpFiscalRegister() override { Button_NastrDriverClick(); }
    void setUpCardTerminal() override { Button_PayCARDClick(); }
    void setUpCustomerDisplay() override { Button_NastrDriverDPClick(); }
    void chooseTemplateFile(const QString& title, QLineEdit* edit) override { ChooseTemplateFile(title, edit); }
    void createSwitchedOnDevices() override {
        // Without a main window the drivers are created with a window handle of 0.
        TAForm1* form = AForm1();
        CreateMissingDeviceDrivers(form ? qint64(form->winId()) : 0);
    }
    void applyInterfaceSettings() override {
        // The settings are applied only while the main window exists; otherwise the call does
        // nothing.
        if (TAForm1* form = AForm1()) {
            ApplyReportLinkSettings(*form);
            ApplyCashClosePageSettings(*form);
        }
    }
    void showEarlierDayClose(const QDate& day, int shift) override { DayCloseButtonClick(day, shift); }
};

class CashDeskGuestDisplay : public GuestDisplay {
public:
    void showItemAndTotal(const QString& itemText, const QString& totalCaption, double total,
                          double itemAmount) override {
        DisplayQtyPriceLines(itemText, totalCaption, total, itemAmount);
    }
    void showTextsAndAmount(const QString& text1, const QString& text2, const QString& text3, double amount) override {
        DisplayNamePriceLines(text1, text2, text3, amount);
    }
};

} // namespace

CashdeskSetup& TheCashdeskSetup() {
    // Built on the first call and shared by every later caller.
    static Setup setup;
    return setup;
}
// Declared as kept state with no reset action, unlike the driver holder, which is released on
// reset.
KAVIO_PROGRAM_STATE_KEPT(setup, "the program's own service object");

GuestDisplay& TheGuestDisplay() {
    static CashDeskGuestDisplay display;
    return display;
}
KAVIO_PROGRAM_STATE_KEPT(display, "the program's own service object");
