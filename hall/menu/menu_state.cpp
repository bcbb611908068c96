#include "hall/menu/menu_state.h"

#include "core/model/model.h"

namespace {
MenuState g_state;
MenuHooks g_hooks;
} // namespace

MenuState& MS() { return g_state; }
void ResetMenuState() { g_state = MenuState{}; }

MenuHooks& MNH() { return g_hooks; }
void ResetMenuHooks() { g_hooks = MenuHooks{}; }

void MarkCatalogueChanged() {
    M().SettingsChanged = true;
    M().PoslChanged = true;
}
