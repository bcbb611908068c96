#pragma once
// The hall's own state (the scheme editor, the sort of the order view, the
// idle flag of order actions) and the replacements tests put in place of the
// hall's reservation check, dish list and on-screen keyboard. The network
// refresh, the server clock and the order lock come from the database layer
// (core/db/db_common.h) and are set there.
#include <functional>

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

// Each replacement, when set, runs in place of the hall's own call; all are
// empty in the program.
struct HallTestSeams {
    // In place of the reservation check that fills PrimV and ID_Bron
    // (ReservationTick).
    std::function<void()> ReservationTick;
    // In place of the dish list's selection and its adding to the current
    // order (the drop of a dish on the order view).
    std::function<bool()> DishSelected;
    std::function<void()> AddSelectedDishPaused;
    // In place of the on-screen keyboard TAForm18; false when cancelled.
    std::function<bool(QString& text)> EditWithKeyboard;
};

HallTestSeams& HallSeamsForTest();
// Edits `text` on the on-screen keyboard; true when it was accepted with
// Enter, and then `text` holds the new text.
bool EditOnScreenKeyboard(QString& text);
// Every replacement taken out again.
void ResetHallTestSeams();
