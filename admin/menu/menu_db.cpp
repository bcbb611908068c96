/*
 * Decides whether menu writes go to the database, and reports a failed write to both the log and
 * the user.
 */
#include "admin/menu/menu_db.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "shell/messages.h"

bool MenuWritesEnabled() { return IsNetworkMode() && (IsDatabaseOpen() || DatabaseTargetSet()); }

void ReportMenuWriteError(const char* what) {
    qWarning("Writing the menu to the database failed: %s", what);
    ShowInfo(QString::fromUtf8(what), true);
}
