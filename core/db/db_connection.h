#pragma once
// The one database connection of the program (network mode): Firebird over
// TCP/IP through Qt SQL's QIBASE driver, character set UTF8. Its server, port
// and database path come from the settings (ServerHost, ServerPort, DbFile),
// the user and the password from the workstation's own configuration file.
//
// Every statement outside an explicit transaction is committed on its own;
// DbTransaction is the one explicit transaction (an order save).
#include <QString>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

#include <stdexcept>

class QSqlDatabase;

class QSqlError;

// The kind of a database failure, as far as the caller acts on it.
enum class DbErrorKind {
    Other,
    Connection, // the link to the server is gone or was never there
    Conflict,   // another workstation holds or has just changed the same rows
    Refused,    // the server refused the statement (rights, constraints)
    Duplicate,  // the row's primary or unique key is taken by a row already stored
};

// A statement or the connection failed. what() is a short text for the
// staff that says what failed, never the SQL; detail() adds the driver's
// message and the statement, for the log only. Neither holds the password.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& detail, DbErrorKind kind = DbErrorKind::Other);
    DbError(const QSqlError& error, const QString& sql);
    DbErrorKind kind() const { return kind_; }
    const QString& detail() const { return detail_; }

private:
    DbErrorKind kind_;
    QString detail_;
};

// The staff text of each kind of failure.
QString DbErrorStaffText(DbErrorKind kind);
// The kind of a driver error: SQL code -902 (network, shutdown, lost link)
// is the connection class; -913 and -901 with a lock conflict are conflicts;
// -803 (a key already stored) is a duplicate; rights and other constraint
// errors are refusals.
DbErrorKind ClassifyDbError(const QSqlError& error);

// The name that stands for the program's connection: the one of the
// caller's channel, which lives on its database thread (db_thread.h).
inline constexpr char kKavioConnection[] = "kavio";

// The program's connection of the caller's channel (created, closed, on
// first use). Only its own database thread may run statements on it.
QSqlDatabase KavioDb();

// Closes the connection, points it at `path` on `host` (port ServerPort, user
// DbUser, password DbPassword) and opens it. False when it did not open; the
// driver's message is then in LastDatabaseError(). Never throws.
bool ReconnectDatabase(const QString& path, const QString& host);
// The database a stored path names: a bare file name that exists in the
// program folder is that file; anything else (a path on the server, or an
// alias of the server's databases.conf) goes to the server as it stands.
QString DatabasePathForConnection(const QString& path);

// A connection test with typed values: a temporary connection of its own is
// opened and closed again; the program's connection is left as it is. An
// empty password sends none. True when it opened; else the driver's message
// is in `error` (never the password).
struct DbConnectionParams {
    QString host;
    qint32 port = 3050;
    QString path;
    QString user;
    QString password;
};
bool TestDatabaseConnection(const DbConnectionParams& params, QString* error = nullptr);

// ReconnectDatabase with the settings DbFile and ServerHost.
bool ReconnectDatabaseFromSettings();
void CloseDatabase();
bool IsDatabaseOpen();
// The program works on a server: a link was opened and not closed since,
// whether or not it is up at this moment. A statement on it opens it again
// first, and fails with a connection error when the server is still away.
bool DatabaseTargetSet();
QString LastDatabaseError();

// Called first by every network-mode operation that sends SQL: when the
// connection of the caller's channel is not open, was opened on another
// database than the last ReconnectDatabase's, or a statement has failed with
// a connection-class error since, it is closed and opened again with the
// settings.
// After an attempt that failed slowly (an unreachable host, a server that
// gives no answer), the next one waits 15 seconds; a quick refusal (the
// server is restarting) is tried again at the next call. Never throws.
void PrepareServerAccess();
// What PrepareServerAccess does, and one statement the server must answer,
// handed to the database thread of the caller's channel without waiting:
// `done` runs later on the caller's event loop, with null when the server
// answered, else with the DbError (of the connection kind when no answer
// came within the channel's bound). Never throws.
void ProbeServerAsync(std::function<void(std::exception_ptr)> done);
// PrepareServerAccess in three parts, for work handed to a database thread
// without waiting: planned on the calling thread (it reads the settings),
// run on the database thread with the statements that follow it, and its
// outcome noted back on the calling thread (the pause after a slow attempt).
struct ServerAccessStep {
    std::shared_ptr<void> plan;
};
ServerAccessStep PlanServerAccessStep();
void RunServerAccessStep(const ServerAccessStep& step);
void NoteServerAccessStep(const ServerAccessStep& step);
// On a database thread, before each statement of its connection outside the
// explicit transaction (DbQuery and DbTransaction call it, so that no path
// of the program can forget it): what PrepareServerAccess does, on the
// target and with the password of the last opening, when the link is not
// open, is on an older target, has failed with a connection-class error, or
// was opened before another channel found the server gone. Never throws.
void RestoreLinkBeforeStatement();
// The pause after a reopening that failed slowly (tests).
void SetDbReconnectPauseMs(int ms);
// A statement failed with a connection-class error: the next
// PrepareServerAccess reopens the connection.
void NoteConnectionLost();
bool ConnectionLost();

// The explicit transaction. Begins on construction (throws DbError when it
// cannot); every statement runs inside it until commit(); the destructor rolls
// back what was not committed. Only one can be open at a time.
class DbTransaction {
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    void commit();   // throws DbError
    void rollback(); // never throws
    bool active() const { return active_; }

private:
    bool active_ = false;
};

// Work handed to a database thread that its caller may give up (its bound
// passed): while the scope lives on the thread that runs the work, a commit
// of the program's connection is refused once `givenUp` is set (DbError of
// the connection kind; the transaction goes back), so work given up stores
// nothing after its caller stopped waiting for it.
class DbGiveUpScope {
public:
    explicit DbGiveUpScope(const std::atomic<bool>& givenUp);
    ~DbGiveUpScope();
    DbGiveUpScope(const DbGiveUpScope&) = delete;
    DbGiveUpScope& operator=(const DbGiveUpScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};
// Whether the work of the calling thread's innermost DbGiveUpScope was given
// up (false outside one).
bool DbWorkGivenUp();
// What work handed to a database thread shares with the caller that may give
// it up: the work runs inside a DbGiveUpScope of `givenUp`, stops at the
// next step once it is set, and says ended() when its statements ended; the
// caller takes its outcome back once.
class DbHandedWork {
public:
    std::mutex mu; // guards the outcome the work writes as it goes
    std::atomic<bool> givenUp{false};
    // On the work's thread: the statements ended.
    void ended();
    // On the caller's thread: false when the outcome was taken back already.
    // Else `finished` says whether the statements had ended; work that had
    // not is given up from now on.
    bool takeBack(bool& finished);

private:
    bool finished_ = false;
    bool takenBack_ = false;
};

// Tests: the next commit is made on the server, and its answer then lost
// (reported as a lost connection), as when the link dies in between.
void LoseNextCommitAnswer();

// Whether an explicit transaction is open on the program's connection.
bool InExplicitTransaction();
