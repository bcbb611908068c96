/*
 * Holds the single Settings as a function-local static, created on first use; resetting it also
 * clears the connection choice.
 */
#include "core/settings/settings.h"

#include "core/base/program_state.h"
#include "core/settings/connection_choice.h"

Settings& TheSettings() {
    static Settings settings;
    return settings;
}
KAVIO_PROGRAM_STATE_BY(settings, ResetSettings);

void ResetSettings() {
    TheSettings() = Settings{};
    ResetConnectionChoice();
}
KAVIO_PROGRAM_RESET(ResetSettings, kResetRankCore + 10);
