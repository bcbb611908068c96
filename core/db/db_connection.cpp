#include "core/db/db_connection.h"

#include "core/settings/local_config.h"
#include "core/settings/settings.h"

#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

struct ConnectionState {
    QString lastError;
    bool inTransaction = false;
    QElapsedTimer sinceFailedRetry;   // started when an automatic reopening failed
};

// An unreachable server can take long to answer; the automatic reopening
// before a statement is tried again only after this pause.
constexpr qint64 kRetryPauseMs = 15000;

ConnectionState& St() {
    static ConnectionState state;
    return state;
}

} // namespace

QSqlDatabase KavioDb() {
    if (QSqlDatabase::contains(kKavioConnection))
        return QSqlDatabase::database(kKavioConnection, false);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), kKavioConnection);
    return db;
}

bool ReconnectDatabase(const QString& path, const QString& host) {
    St().inTransaction = false;
    QSqlDatabase db = KavioDb();
    if (db.isOpen())
        db.close();
    if (!db.isValid()) {
        St().lastError = QStringLiteral("The Firebird driver (QIBASE) is not available");
        return false;
    }
    db.setDatabaseName(path);
    db.setHostName(host.trimmed());
    db.setPort(S().ServerPort > 0 ? S().ServerPort : 3050);
    db.setUserName(DbUser());
    db.setPassword(DbPassword());
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (path.trimmed().isEmpty()) {
        St().lastError = QStringLiteral("No database path is set");
        return false;
    }
    const bool ok = db.open();
    St().lastError = ok ? QString() : db.lastError().text();
    // The password is needed again only for the next reconnection.
    db.setPassword(QString());
    return ok && db.isOpen();
}

bool ReconnectDatabaseFromSettings() {
    return ReconnectDatabase(S().DbFile, S().ServerHost);
}

void CloseDatabase() {
    St().inTransaction = false;
    St().sinceFailedRetry.invalidate();
    if (!QSqlDatabase::contains(kKavioConnection))
        return;
    QSqlDatabase db = QSqlDatabase::database(kKavioConnection, false);
    if (db.isOpen())
        db.close();
}

bool IsDatabaseOpen() {
    if (!QSqlDatabase::contains(kKavioConnection))
        return false;
    return QSqlDatabase::database(kKavioConnection, false).isOpen();
}

QString LastDatabaseError() { return St().lastError; }

void PrepareServerAccess() {
    if (S().DbMode != 2 || IsDatabaseOpen())
        return;
    ConnectionState& st = St();
    if (st.sinceFailedRetry.isValid() && st.sinceFailedRetry.elapsed() < kRetryPauseMs)
        return;
    if (ReconnectDatabaseFromSettings())
        st.sinceFailedRetry.invalidate();
    else
        st.sinceFailedRetry.start();
}

DbTransaction::DbTransaction() {
    if (St().inTransaction)
        throw DbError(QStringLiteral("A transaction is already open"));
    QSqlDatabase db = KavioDb();
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database connection is not open"));
    if (!db.transaction())
        throw DbError(db.lastError().text());
    active_ = true;
    St().inTransaction = true;
}

DbTransaction::~DbTransaction() { rollback(); }

void DbTransaction::commit() {
    if (!active_)
        throw DbError(QStringLiteral("No transaction is open"));
    QSqlDatabase db = KavioDb();
    const bool ok = db.commit();
    if (!ok) {
        const QString text = db.lastError().text();
        rollback();
        throw DbError(text);
    }
    active_ = false;
    St().inTransaction = false;
}

void DbTransaction::rollback() {
    if (!active_)
        return;
    active_ = false;
    St().inTransaction = false;
    QSqlDatabase db = KavioDb();
    if (db.isOpen())
        db.rollback();
}

bool InExplicitTransaction() { return St().inTransaction; }
