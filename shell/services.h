#pragma once
// Services that the shell and the subsystems call in one another, each an
// interface installed once at start by the program (app/work_areas.cpp) or
// by a test. Without one installed the callers keep their own fallback.
#include "shell/work_area.h"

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

// Installed services (not owned); nullptr when none is installed.
SettingsPage* SettingsPageService();
void InstallSettingsPage(SettingsPage* service);
StaffCardDialog* StaffCardReader();
void InstallStaffCardDialog(StaffCardDialog* service);
TicketPrinter* Tickets();
void InstallTicketPrinter(TicketPrinter* service);
