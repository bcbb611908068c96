/*
 * Keeps an optional pending connection choice next to the settings in force. ChooseConnection
 * clears it when the choice equals the running settings, so a pending choice always differs from
 * what is in force. StoredConnection reports the pending choice if there is one and otherwise the
 * settings in force.
 */
#include "core/settings/connection_choice.h"

#include "core/base/program_state.h"
#include "core/settings/settings.h"

#include <optional>

namespace {
std::optional<ConnectionChoice>& Pending() {
    static std::optional<ConnectionChoice> pending;
    return pending;
}
KAVIO_PROGRAM_STATE_BY(pending, ResetConnectionChoice);
} // namespace

ConnectionChoice ConnectionInForce() {
    const Settings& s = TheSettings();
    return {s.DbMode, s.ServerHost, s.ServerPort, s.DbFile};
}

ConnectionChoice StoredConnection() { return Pending() ? *Pending() : ConnectionInForce(); }

void ChooseConnection(const ConnectionChoice& choice) {
    if (choice == ConnectionInForce())
        Pending().reset();
    else
        Pending() = choice;
}

bool ConnectionChoicePending() { return Pending().has_value(); }

void ResetConnectionChoice() { Pending().reset(); }
KAVIO_PROGRAM_RESET(ResetConnectionChoice, kResetRankCore + 20);
