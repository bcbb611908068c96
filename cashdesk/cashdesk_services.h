#pragma once
// The cash desk's side of the services the settings pages and the hall ask
// of it (shell/services.h): the template designer on its report components,
// the setup dialogs of its device drivers, the customer display, and the
// report component of the kitchen tickets.
class CashdeskSetup;
class GuestDisplay;
class TicketReportSource;

CashdeskSetup& TheCashdeskSetup();
GuestDisplay& TheGuestDisplay();
TicketReportSource& TheTicketReportSource();
