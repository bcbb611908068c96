#include "hall/hall_state.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "shell/main_window.h"
#include "shell/screen_keyboard.h"

namespace {
HallState g_state;
HallTestSeams g_seams;
KAVIO_PROGRAM_STATE_BY(g_state, ResetHallState);
KAVIO_PROGRAM_STATE_BY(g_seams, ResetHallTestSeams);
} // namespace

HallState& TheHallState() { return g_state; }
void ResetHallState() { g_state = HallState{}; }

HallTestSeams& HallSeamsForTest() { return g_seams; }
void ResetHallTestSeams() { g_seams = HallTestSeams{}; }

bool EditOnScreenKeyboard(QString& text) {
    if (g_seams.EditWithKeyboard)
        return g_seams.EditWithKeyboard(text);
    DialogExchange& d = TheDialogExchange();
    d.KeyboardText = text;
    d.DialogOk = false;
    ShowTouchKeyboard();
    if (d.DialogOk)
        text = d.KeyboardText;
    return d.DialogOk;
}
