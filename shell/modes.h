#pragma once
// The five work modes of the main window (back office, hall, kitchen screen,
// cash desk, settings): their entries from the mode tool bar, the welcome
// page and the start-up, with the titles, pages, status panels and timers
// each mode sets.
#include <functional>

class TAForm1;

// What the mode entries call in the screens of other modules. Each has a safe
// default (nothing), so the modes work before those screens exist.
struct ModeHooks {
    std::function<void()> FillHallMenu;          // FillTypeList(0), SelectDishType
    std::function<void()> FillBackOfficeMenu;    // FillTypeCheckList(0), ShowTypeDishes(0)
    std::function<void()> BuildKitchenScreen;    // local mode: BuildKitchenOrders, LayoutKitchenPanels(true)
    std::function<void()> PrintOrderTickets;     // the service tickets of the current order
    // The settings page's own entry (ShowSettingsPage with its access check).
    // Without it EnterSettingsMode switches to the page itself.
    std::function<void(bool checkAccess)> ShowSettingsPage;
    // The card dialog in its staff-card mode: leaves the card code in PinCode.
    // Without it the password prompt is used.
    std::function<void()> StaffCardDialog;
};

ModeHooks& MH();
void ResetModeHooks();

// WorkMode values and the PageControl1 page each shows.
enum WorkModeIndex { ModeBackOffice = 0, ModeHall = 1, ModeKitchen = 2, ModeCashDesk = 3, ModeSettings = 4 };
int ModePage(int workMode);

// The entries. Those with a password return true when it was refused (the
// screen then stays as it was).
bool EnterBackOfficeMode(bool askPassword);
void EnterHallMode();
void EnterKitchenMode();
bool EnterCashMode(bool askPassword);
bool EnterSettingsMode(bool checkAccess);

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

// Connects the mode tool bar, the welcome page, the log-in button, the
// automatic log-out timer and the state-save timer of the window.
void ConnectModeControls(TAForm1* form);
