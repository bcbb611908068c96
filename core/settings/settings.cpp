#include "core/settings/settings.h"

#include "core/settings/connection_choice.h"

Settings& S() {
    static Settings settings;
    return settings;
}

void ResetSettings() {
    S() = Settings{};
    ResetConnectionChoice();
}
