#pragma once
// The hall's own state (the scheme editor, the sort of the order view, the
// idle flag of order actions) and the hooks through which the hall reaches
// parts of the program wired in at start (the reservation check, the dish
// list, the on-screen keyboard). Each hook has a safe default, so the hall
// works, and is tested, before they are installed. The network refresh, the
// server clock and the order lock come from the database layer
// (core/db/db_common.h) and are set there.
#include <functional>

class QString;
class QTimer;

struct HallState {
    bool SchemeEditMode = false; // the hall scheme is being edited
    bool SchemeDragging = false; // a scheme button is being dragged
    int SortColumn = 0;          // the sort of the order's lines
    bool SortDescending = false;
    bool OrderActionIdle = true; // false while an order action that must not be interleaved runs
};

HallState& HS();
void ResetHallState();

struct HallHooks {
    // The reservation check that fills PrimV and ID_Bron. Default: nothing.
    std::function<void()> ReservationTick;
    // A dish of the dish list is selected / add it to the current order
    // (the drop of a dish on the order view). Default: none selected.
    std::function<bool()> DishSelected;
    std::function<void()> AddSelectedDishPaused;
    // Edits a text with the on-screen keyboard; false when cancelled.
    // Default: none (the shell's on-screen keyboard TAForm18 is used).
    std::function<bool(QString& text)> EditWithKeyboard;
};

HallHooks& HH();
// Edits `text` on the on-screen keyboard (the hook above when one is set);
// true when it was accepted with Enter, and then `text` holds the new text.
bool EditOnScreenKeyboard(QString& text);
// Puts every hook back to its default.
void ResetHallHooks();

// The network refresh timer: the one registered with the database layer,
// else the main window's TimerAnalizDB.
QTimer* NetworkRefreshTimer();
// Starts the refresh timer when the sync rule says so (and its interval is
// above 0), else stops it.
void RestartRefreshTimerByRule();
