/*
 * Tracks whether STOLB has DAT_ISPR in the database the settings name, keyed by host, port and
 * file. EnsureStoredLineColumns checks the column at connection start, adds it if missing, and
 * records the result. LineCorrectionColumnPresent answers from that record and asks the server
 * only when the settings name another database. Both share one ColumnState and one set of
 * databases already logged, each reset with the program state.
 */
#include "core/db/stored_line_columns.h"

#include "core/base/program_state.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/settings/settings.h"

#include <QDebug>
#include <QString>

#include <set>

namespace {

// What was found of the database the settings named then.
struct ColumnState {
    // The name as DatabaseNamed built it when the state was recorded; present refers to that
    // database only.
    QString database;
    bool present = false;
};
ColumnState& Known() {
    static ColumnState state;
    return state;
}
KAVIO_PROGRAM_STATE(state, Known() = {});

// The databases whose missing column was logged already.
std::set<QString>& Logged() {
    static std::set<QString> logged;
    return logged;
}
KAVIO_PROGRAM_STATE(logged, Logged().clear());

QString DatabaseNamed() {
    const Settings& s = TheSettings();
    // Host, port and database file joined by colons; a change in any of them counts as another
    // database.
    return s.ServerHost + u':' + QString::number(s.ServerPort) + u':' + s.DbFile;
}

bool ColumnOnServer() {
    // Reads the system catalogue, not STOLB itself; any count above 0 means the column is there.
    DbQuery q(QStringLiteral("select count(*) as N from RDB$RELATION_FIELDS where RDB$RELATION_NAME='STOLB' and "
                             "RDB$FIELD_NAME='DAT_ISPR'"));
    q.execFirst();
    const bool present = q.intField(QStringLiteral("N")) > 0;
    q.finish();
    return present;
}

void LogMissing(const QString& database, const QString& why) {
    // The insert reports new only for a database not yet in the set, so each database is warned
    // about once until the state is reset.
    if (Logged().insert(database).second)
        qWarning("STOLB has no column DAT_ISPR and it could not be added (%s): corrected quantities are stored "
                 "without their mark",
                 qPrintable(why));
}

} // namespace

bool EnsureStoredLineColumns() {
    const QString database = DatabaseNamed();
    bool present = false;
    try {
        present = ColumnOnServer();
        if (!present) {
            DbExec(QStringLiteral("alter table STOLB add DAT_ISPR double precision"));
            // The catalogue is read again after the alter, so present reflects what the server now
            // holds.
            present = ColumnOnServer();
            if (present)
                qInfo("STOLB got the column DAT_ISPR");
            else
                LogMissing(database, QStringLiteral("the server did not keep it"));
        }
    } catch (const DbError& e) {
        // A failure at any step, the check or the alter, records the column as absent and is
        // logged, not thrown.
        present = false;
        LogMissing(database, e.detail());
    }
    // The result is recorded even when absent, so later calls for this database do not ask the
    // server.
    Known() = {database, present};
    return present;
}

bool LineCorrectionColumnPresent() {
    const QString database = DatabaseNamed();
    // A recorded absence stays until the settings name another database or EnsureStoredLineColumns
    // runs again.
    if (Known().database != database) {
        bool present = false;
        try {
            present = ColumnOnServer();
        } catch (const DbError&) {
            // A failed query records nothing, so the next call asks the server again.
            return false; // asked again at the next write
        }
        Known() = {database, present};
        if (!present)
            LogMissing(database, QStringLiteral("it was not added at connection start"));
    }
    return Known().present;
}
