#pragma once
// Services that the shell and the subsystems call in one another, each an
// interface installed once at start by the program (app/work_areas.cpp) or
// by a test. Without one installed the callers keep their own fallback.
#include "shell/work_area.h"

#include <QString>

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

// The returns of goods of the cash desk, opened from the hall's order menu
// ("Возврат блюд"): the checks of the current shift.
class GoodsReturnService {
public:
    virtual ~GoodsReturnService() = default;
    virtual void openGoodsReturn() = 0;
};

// The report period of the cash desk's reports, for reports outside the cash
// desk (the delivery report of the hall): chooses the period, fills
// ListKasPeriod, and answers true when the caller stops (see
// cashdesk/cash/report_period.h, SelectReportPeriod).
class ReportPeriodService {
public:
    virtual ~ReportPeriodService() = default;
    virtual bool selectReportPeriod(quint8 askPeriod, quint8 offerGrouping, quint8 withLines, const QString& condition,
                                    quint8 flagD, quint8 flagE, quint8 flagF) = 0;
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
GoodsReturnService* GoodsReturns();
void InstallGoodsReturns(GoodsReturnService* service);
ReportPeriodService* ReportPeriods();
void InstallReportPeriods(ReportPeriodService* service);
