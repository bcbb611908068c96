#include "core/db/network_start.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_thread.h"
#include "core/db/reference_db.h"
#include "core/db/stored_line_columns.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/storage_hooks.h"

#include <QCoreApplication>
#include <QThread>

#include <memory>

bool DbNetworkLoad::Connect() {
    try {
        CloseDatabase();
        if (!ReconnectDatabaseFromSettings())
            return false;
        // A database made by an older program gets the columns this one
        // writes; it is used as it is when it cannot.
        EnsureStoredLineColumns();
        // The server's clock is learnt here, so no stamp waits for it later.
        if (ServerNowAsksServer())
            (void)::ServerNow();
        return true;
    } catch (...) {
        return false;
    }
}

bool DbNetworkLoad::EstablishmentExists(qint32 id) {
    try {
        return ::EstablishmentExists(id);
    } catch (...) {
        return false;
    }
}

void DbNetworkLoad::LoadReferenceData() {
    // A failed catalogue keeps what it had; start-up goes on in any case.
    ::LoadReferenceData(true, true);
}

TDateTime DbNetworkLoad::ServerNow() { return ::ServerNow(); }

void InstallDatabaseLayer() {
    SetNetworkLoad(std::make_unique<DbNetworkLoad>());
    StorageHooks& h = GetStorageHooks();
    h.WriteLogRow = [](const EventLogEntry& e) {
        if (!IsNetworkMode() || !IsDatabaseOpen())
            return;
        const LogRow row{e.Time,
                         TheSettings().CurZavedId,
                         TheDbGlobals().CompId,
                         kProgramVersionNumber,
                         e.Code,
                         e.TableCode,
                         e.ObjectId,
                         e.Text};
        const QCoreApplication* app = QCoreApplication::instance();
        if (OnDbThread() || !app || QThread::currentThread() != app->thread()) {
            InsertLogRow(row);
            return;
        }
        // Nobody on the UI thread waits for a journal row: it goes to the
        // server on the database thread (a row the server does not take is
        // lost, as a journal row always may be).
        RunDbWorkLater([row] { InsertLogRow(row); }, "A journal row was not written");
    };
}

void FinalNetworkPush() {
    if (!IsNetworkMode())
        return;
    try {
        TheSettings().WorkMode = quint8(WorkMode::Hall);
        RunSyncTick();
    } catch (...) {}
}

void CloseDatabaseAtExit() {
    StopRefreshTimer();
    CloseDatabase();
}
