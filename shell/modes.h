#pragma once
// The five work modes of the main window (back office, hall, kitchen screen,
// cash desk, settings): their entries from the mode tool bar, the welcome
// page and the start-up, with the titles, pages, status panels and timers
// each mode sets.
#include "core/settings/work_modes.h"

class TAForm1;

// The work areas (shell/work_area.h) take part in every entry: enterMode
// before the mode's page is shown, modeShown right after it. The settings
// page's own entry is the SettingsPage service when one is installed
// (shell/services.h).

// The WorkMode values as the mode tool bar's items count them, and the
// PageControl1 page each shows.
enum WorkModeIndex {
    ModeBackOffice = int(WorkMode::BackOffice),
    ModeHall = int(WorkMode::Hall),
    ModeKitchen = int(WorkMode::Kitchen),
    ModeCashDesk = int(WorkMode::CashDesk),
    ModeSettings = int(WorkMode::Settings)
};
int ModePage(int workMode);

// The entries. Those with a password return true when it was refused (the
// screen then stays as it was).
bool EnterBackOfficeMode(bool askPassword);
void EnterHallMode();
void EnterKitchenMode();
bool EnterCashMode(bool askPassword);
bool EnterSettingsMode(bool checkAccess);
// The steps every mode entry shares, for a page that enters its mode itself:
// the areas leave the mode that was active, then hear of the new one before
// its page is shown and right after.
void SetWorkMode(int mode);
void AreasEnter(int mode);
void AreasShown(int mode);

// A click on item 0..4 of the mode tool bar: its entry, then the tool bar
// shows the mode that is active.
void ModeToolBarClick(int item);
// The tool bar, the 30-second state save (Timer3, only in the hall), the
// kitchen gauge and the status text after the active mode.
void SyncModeToolBar();

// A click on the welcome page's picture or labels.
void WelcomePageClick();

// The start screen when the welcome page is off: the saved work mode, or the
// hall where that mode needs a password.
void EnterStartMode();
// The status panels of the kitchen, cash-desk and settings modes: a third of
// the window each (the clock as wide as its text).
void PanelsByThirds();

// Connects the mode tool bar, the welcome page and the state-save timer of
// the window.
void ConnectModeControls(TAForm1* form);
