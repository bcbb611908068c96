#pragma once
// Kiosk mode: the main window without a frame, filling the whole screen. The
// window place before it is remembered (TheSettings().MainLeft, MainTop, MainWidth,
// MainHeight, kept in the data file) and given back when kiosk mode ends.
// Hiding the desktop's task bar is left to the desktop's own kiosk setup.

void EnterKioskMode();
void LeaveKioskMode();
bool InKioskMode();

// The main window's place and size into MainLeft, MainTop, MainWidth and
// MainHeight, as the data file keeps them, and whether it is maximised into
// the workstation's kavio.conf (MainMaximized). A maximised window gives its
// normal place; nothing is taken while kiosk mode fills the screen, or from
// a window minimised or not shown: the remembered place stays.
void TakeMainWindowPlace();
// The place and size of the main window as it is moved and sized while it is
// normal (not maximised, minimised or in kiosk mode), kept on the window for
// TakeMainWindowPlace: the normal place of a window maximised later.
void NoteMainWindowPlace();
// The kept place and size applied to the main window (the start, after the
// data file was read), maximised when it was maximised last; a place off
// every screen moves into the primary one.
void ApplyMainWindowPlace();
