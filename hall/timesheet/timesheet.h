#pragma once
// The time sheet of the hall: the "Табель" button (Button_TabelVrem) and
// Ctrl+Shift+T (ActionShift_T) clock a worker in or out while TabelVrem is
// on. The worker comes from the card dialog in its staff mode when workers
// log in personally (IspCvOfPar), else from the worker dialog. Local mode
// keeps the entries in ListTabelVrem and the history file; network mode in
// TABEL rows, so every workstation sees the same sheet.
class TAForm1;

// Adds the button to the order panel's row and the shortcut to the window.
void InstallTimesheet(TAForm1& form);

// One clock-in or clock-out at the server's time (the button's and the
// shortcut's handler).
void Button_TabelVremClick();
