#pragma once
// Kiosk mode: the main window without a frame, filling the whole screen. The
// window place before it is remembered (S().MainLeft, MainTop, MainWidth,
// MainHeight, kept in the data file) and given back when kiosk mode ends.
// Hiding the desktop's task bar is left to the desktop's own kiosk setup.

void EnterKioskMode();
void LeaveKioskMode();
bool InKioskMode();
