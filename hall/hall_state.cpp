/*
 * Holds the single hall state object, which the program-state registration resets, and runs a text
 * edit through the shared dialog exchange and the touch keyboard.
 */
#include "hall/hall_state.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "shell/main_window.h"
#include "shell/screen_keyboard.h"

namespace {
HallState g_state;
KAVIO_PROGRAM_STATE_BY(g_state, ResetHallState);
} // namespace

HallState& TheHallState() { return g_state; }
void ResetHallState() { g_state = HallState{}; }

// DialogOk is cleared first, so a true left from an earlier dialog cannot count as an accept;
// without an accept, text stays as it was.
bool EditOnScreenKeyboard(QString& text) {
    DialogExchange& d = TheDialogExchange();
    d.KeyboardText = text;
    d.DialogOk = false;
    ShowTouchKeyboard();
    if (d.DialogOk)
        text = d.KeyboardText;
    return d.DialogOk;
}
