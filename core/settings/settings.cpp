#include "core/settings/settings.h"

Settings& S() {
    static Settings settings;
    return settings;
}

void ResetSettings() { S() = Settings{}; }
