#include "core/db/db_connection.h"

#include "core/base/paths.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>

namespace {

struct ConnectionState {
    QString lastError;
    bool inTransaction = false;
    bool lost = false;              // a connection-class error since the last opening
    QElapsedTimer sinceFailedRetry; // started when a slow automatic reopening failed
};

// An unreachable server can take long to answer; after an automatic
// reopening that failed slowly, the next one waits this pause. A refusal that
// came at once costs nothing and is tried again at the next statement.
constexpr qint64 kRetryPauseMs = 15000;
constexpr qint64 kSlowAttemptMs = 1000;

ConnectionState& St() {
    static ConnectionState state;
    return state;
}

// Points a connection at a database; an empty password is not set.
void ConfigureConnection(QSqlDatabase& db, const DbConnectionParams& p) {
    db.setDatabaseName(DatabasePathForConnection(p.path));
    db.setHostName(p.host.trimmed());
    db.setPort(p.port > 0 ? p.port : 3050);
    db.setUserName(p.user);
    db.setPassword(p.password.isEmpty() ? QString() : p.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

} // namespace

DbError::DbError(const QString& detail, DbErrorKind kind)
    : std::runtime_error(DbErrorStaffText(kind).toStdString()), kind_(kind), detail_(detail) {}

DbError::DbError(const QSqlError& error, const QString& sql)
    : DbError(
          [&] {
              QString text = error.text().trimmed();
              if (text.isEmpty())
                  text = QStringLiteral("database error");
              if (!error.nativeErrorCode().isEmpty())
                  text += QStringLiteral(" (SQL code ") + error.nativeErrorCode() + u')';
              if (!sql.isEmpty())
                  text += QStringLiteral(" [") + sql.left(300) + u']';
              return text;
          }(),
          ClassifyDbError(error)) {
    if (kind() == DbErrorKind::Connection)
        NoteConnectionLost();
}

QString DbErrorStaffText(DbErrorKind kind) {
    switch (kind) {
    case DbErrorKind::Connection: return QStringLiteral("Нет связи с сервером базы данных.");
    case DbErrorKind::Conflict: return QStringLiteral("Эти данные сейчас изменяет другое рабочее место.");
    case DbErrorKind::Refused: return QStringLiteral("Сервер базы данных отклонил изменение.");
    case DbErrorKind::Other: break;
    }
    return QStringLiteral("Ошибка базы данных.");
}

DbErrorKind ClassifyDbError(const QSqlError& error) {
    const int code = error.nativeErrorCode().toInt();
    const QString text = error.databaseText();
    switch (code) {
    case -902: return DbErrorKind::Connection;
    case -913:
    case -803: return DbErrorKind::Conflict;
    case -901:
        if (text.contains(QLatin1String("lock conflict"), Qt::CaseInsensitive) ||
            text.contains(QLatin1String("concurrent"), Qt::CaseInsensitive))
            return DbErrorKind::Conflict;
        return DbErrorKind::Other;
    case -551: // no permission
    case -530: // foreign key
    case -625: // not null
    case -297: // check constraint
    case -836: // an exception raised by the database
    case -817: // a write in a read-only transaction or database
        return DbErrorKind::Refused;
    default: break;
    }
    // A link that died between two statements may report no code.
    if (error.type() == QSqlError::ConnectionError || text.contains(QLatin1String("connection"), Qt::CaseInsensitive) ||
        text.contains(QLatin1String("network request"), Qt::CaseInsensitive))
        return DbErrorKind::Connection;
    return DbErrorKind::Other;
}

void NoteConnectionLost() { St().lost = true; }
bool ConnectionLost() { return St().lost; }

QSqlDatabase KavioDb() {
    if (QSqlDatabase::contains(kKavioConnection))
        return QSqlDatabase::database(kKavioConnection, false);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), kKavioConnection);
    return db;
}

bool ReconnectDatabase(const QString& path, const QString& host) {
    St().inTransaction = false;
    St().lost = false;
    QSqlDatabase db = KavioDb();
    if (db.isOpen())
        db.close();
    if (!db.isValid()) {
        St().lastError = QStringLiteral("The Firebird driver (QIBASE) is not available");
        return false;
    }
    ConfigureConnection(db, {host, S().ServerPort, path, DbUser(), DbPassword()});
    if (path.trimmed().isEmpty()) {
        St().lastError = QStringLiteral("No database path is set");
        return false;
    }
    const bool ok = db.open();
    St().lastError = ok ? QString() : db.lastError().text();
    if (!ok)
        qWarning("The database connection did not open: %s", qPrintable(St().lastError));
    // The password is needed again only for the next reconnection.
    db.setPassword(QString());
    return ok && db.isOpen();
}

QString DatabasePathForConnection(const QString& path) {
    const QString name = path.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u':') || P().ExeDir.isEmpty())
        return name;
    const QString local = P().ExeDirBS + name;
    return QFileInfo(local).isFile() ? local : name;
}

bool TestDatabaseConnection(const DbConnectionParams& params, QString* error) {
    static int serial = 0;
    const QString name = QStringLiteral("kavio_probe_%1").arg(++serial);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        if (!db.isValid()) {
            if (error)
                *error = QStringLiteral("The Firebird driver (QIBASE) is not available");
        } else if (params.path.trimmed().isEmpty()) {
            if (error)
                *error = QStringLiteral("No database path is set");
        } else {
            ConfigureConnection(db, params);
            ok = db.open() && db.isOpen();
            if (!ok && error)
                *error = db.lastError().text();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool ReconnectDatabaseFromSettings() { return ReconnectDatabase(S().DbFile, S().ServerHost); }

void CloseDatabase() {
    St().inTransaction = false;
    St().lost = false;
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
    ConnectionState& st = St();
    if (S().DbMode != 2 || st.inTransaction || (IsDatabaseOpen() && !st.lost))
        return;
    if (st.sinceFailedRetry.isValid() && st.sinceFailedRetry.elapsed() < kRetryPauseMs)
        return;
    // A link the server dropped still reports itself open: it is closed
    // first, so the reopening starts from nothing.
    QElapsedTimer attempt;
    attempt.start();
    CloseDatabase();
    if (ReconnectDatabaseFromSettings()) {
        st.sinceFailedRetry.invalidate();
        return;
    }
    st.lost = true;
    if (attempt.elapsed() >= kSlowAttemptMs)
        st.sinceFailedRetry.start();
    else
        st.sinceFailedRetry.invalidate();
}

DbTransaction::DbTransaction() {
    if (St().inTransaction)
        throw DbError(QStringLiteral("A transaction is already open"));
    QSqlDatabase db = KavioDb();
    if (!db.isOpen()) {
        NoteConnectionLost();
        throw DbError(QStringLiteral("The database connection is not open"), DbErrorKind::Connection);
    }
    if (!db.transaction()) {
        // Starting a transaction fails only when the link is bad.
        const QSqlError e = db.lastError();
        NoteConnectionLost();
        throw DbError(QStringLiteral("Could not start the transaction: ") + e.text() + QStringLiteral(" (SQL code ") +
                          e.nativeErrorCode() + u')',
                      DbErrorKind::Connection);
    }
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
        const QSqlError e = db.lastError();
        rollback();
        throw DbError(e, QString());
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
