#include "hall/menu/menu_state.h"

#include "core/model/model.h"

namespace {
MenuState g_state;
} // namespace

MenuState& TheMenuState() { return g_state; }
void ResetMenuState() { g_state = MenuState{}; }

void MarkCatalogueChanged() {
    TheModel().SettingsChanged = true;
    TheModel().PoslChanged = true;
}
