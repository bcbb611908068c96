#pragma once
// The cash desk's side of the services the settings pages and the hall ask
// of it (shell/services.h): the template designer on its report components,
// the setup dialogs of its device drivers and the customer display.
class CashdeskSetup;
class GuestDisplay;

CashdeskSetup& TheCashdeskSetup();
GuestDisplay& TheGuestDisplay();
