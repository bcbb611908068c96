#pragma once
// The card page's writes to the database (core/db/card_db.h), run so that a
// failure is told to the user.
#include "core/db/card_db.h"

#include <functional>

// Runs a write in network mode with the database open; a failure is logged
// and shown, and answers false (memory and the data file keep the change).
bool WriteCardChange(const std::function<void()>& write);
