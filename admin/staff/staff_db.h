#pragma once
// The staff page's writes to the database (core/db/staff_db.h), run so that
// a failure is told to the user.
#include "core/db/staff_db.h"

#include <functional>

// Runs a write in network mode; a failure is shown and answers false.
bool WriteStaffChange(const std::function<void()>& write);
