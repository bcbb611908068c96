#pragma once
// The menu editor's writes to the database (core/db/menu_db.h), run so that a
// failure is told to the user.
#include "core/db/menu_db.h"

#include <exception>

// Network mode with the connection open.
bool MenuWritesEnabled();
// A failed write: logged and shown with its error text.
void ReportMenuWriteError(const char* what);

// Runs a write and reports a failure; false when it failed. Outside network
// mode nothing runs and it answers true.
template <class F>
bool WriteMenuChange(F&& write) {
    if (!MenuWritesEnabled())
        return true;
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        ReportMenuWriteError(e.what());
    } catch (...) {
        ReportMenuWriteError("unknown error");
    }
    return false;
}
