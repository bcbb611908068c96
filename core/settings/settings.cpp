#include "core/settings/settings.h"

#include "core/settings/connection_choice.h"

Settings& TheSettings() {
    static Settings settings;
    return settings;
}

void ResetSettings() {
    TheSettings() = Settings{};
    ResetConnectionChoice();
}
