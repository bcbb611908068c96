#include "core/settings/connection_choice.h"

#include "core/settings/settings.h"

#include <optional>

namespace {
std::optional<ConnectionChoice>& Pending() {
    static std::optional<ConnectionChoice> pending;
    return pending;
}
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
