#pragma once
// Wires the hall's keyboard, barcode and card entry into the main window:
// the key filter, Timer2 and Timer_Strih, the button ButtonLabel_DK and the
// actions ActionShift_K (Ctrl+Shift+K) and ActionVvodStrihRuch, the staff-card
// service of the shell and the viewer's dish pictures.
#include <QAction>
#include <QPointer>
#include <QPushButton>

class TAForm1;

struct EntryWidgets {
    QPointer<QPushButton> ButtonLabel_DK;
    QPointer<QAction> ActionShift_K;
    QPointer<QAction> ActionVvodStrihRuch;
    QPointer<QAction> VvodStrihRuch; // the order view's menu item
};
EntryWidgets& TheEntryWidgets();

// Once, when the hall builds its widgets.
void InstallHallEntry(TAForm1& form);
// A mode entry: Timer_Strih runs in the hall while IspStrih is on.
void EntryEnterMode(int mode);
// Tests: the state of number entry and the hooks back to their start.
void ResetEntryState();
