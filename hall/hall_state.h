#pragma once
// The hall's own state (the scheme editor, the sort of the order view, the
// idle flag of order actions) and the hall's edit on the on-screen keyboard.
// The network
// refresh, the server clock and the order lock come from the database layer
// (core/db/db_common.h) and are set there.
class QString;

struct HallState {
    bool SchemeEditMode = false; // the hall scheme is being edited
    bool SchemeDragging = false; // a scheme button is being dragged
    int SortColumn = 0;          // the sort of the order's lines
    bool SortDescending = false;
    bool OrderActionIdle = true; // false while an order action that must not be interleaved runs
};

HallState& TheHallState();
void ResetHallState();

// Edits `text` on the on-screen keyboard; true when it was accepted with
// Enter, and then `text` holds the new text.
bool EditOnScreenKeyboard(QString& text);
