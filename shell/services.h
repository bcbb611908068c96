#pragma once
// Services that the shell and the subsystems call in one another, each an
// interface installed once at start by the program (app/work_areas.cpp) or
// by a test. Without one installed the callers keep their own fallback.
#include "shell/work_area.h"

#include <QString>

struct AListStol;

// The settings page's own entry, with its access check.
class SettingsPage {
public:
    virtual ~SettingsPage() = default;
    virtual void showSettingsPage(bool checkAccess) = 0;
};

// The card dialog in its staff-card mode: leaves the card code in PinCode.
class StaffCardDialog {
public:
    virtual ~StaffCardDialog() = default;
    virtual void readStaffCard() = 0;
};

// The service tickets of the current order (CurStol, CurZak).
class TicketPrinter {
public:
    virtual ~TicketPrinter() = default;
    virtual void printOrderTickets() = 0;
};

// What the settings and the back office ask of the hall: its table buttons
// and table list after the table count or the table names changed, the
// worker box after the staff changed, and its order panel after the layout
// settings changed.
class HallLink {
public:
    virtual ~HallLink() = default;
    virtual void recreateTableButtons() = 0;   // all buttons anew, the first table chosen
    virtual void hideTableButtons() = 0;       // the buttons of the shown tables hidden
    virtual void paintTableButtons() = 0;      // every button's look again
    virtual void reloadTableList() = 0;        // the settings' list of tables
    virtual void fillStaffCombo() = 0;         // the order panel's worker box
    virtual void layoutOrderPanel() = 0;
    virtual void applyTableHints() = 0;        // the tables' hints by the hint settings
};

// What the hall prints with the cash desk's report components: the delivery
// check, the delivery report and the guest check's template of the chosen
// menu language.
class HallReports {
public:
    virtual ~HallReports() = default;
    // Prints the delivery check of the order (frxReport_ChekDost) and
    // answers its total; throws when it could not be printed.
    virtual double printDeliveryCheck(AListStol& order) = 0;
    // The delivery report (frxReport_Dost) from the rows of ListOtch with its
    // totals; with splitPay the cash and the cashless parts are shown too.
    virtual void showDeliveryReport(double total, double advances, double cash, bool splitPay) = 0;
    // The guest check (frxReport_ChekZal) from that template file, or from
    // the built-in layout for an empty path; false when the file did not load
    // (the layout in force stays).
    virtual bool useGuestCheckTemplate(const QString& path) = 0;
};

// Installed services (not owned); nullptr when none is installed.
SettingsPage* SettingsPageService();
void InstallSettingsPage(SettingsPage* service);
StaffCardDialog* StaffCardReader();
void InstallStaffCardDialog(StaffCardDialog* service);
TicketPrinter* Tickets();
void InstallTicketPrinter(TicketPrinter* service);
HallLink* Hall();
void InstallHallLink(HallLink* service);
HallReports* HallReportService();
void InstallHallReports(HallReports* service);
