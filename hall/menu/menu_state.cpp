/*
 * Holds the one menu-screen state, resettable to its defaults, and sets the model's
 * SettingsChanged and PoslChanged together.
 */
#include "hall/menu/menu_state.h"

#include "core/base/program_state.h"
#include "core/model/model.h"

namespace {
MenuState g_state;
KAVIO_PROGRAM_STATE_BY(g_state, ResetMenuState);
} // namespace

MenuState& TheMenuState() { return g_state; }
void ResetMenuState() { g_state = MenuState{}; }

void MarkCatalogueChanged() {
    TheModel().SettingsChanged = true;
    TheModel().PoslChanged = true;
}
