#pragma once
// The one database connection of the program (network mode): Firebird over
// TCP/IP through Qt SQL's QIBASE driver, character set UTF8. Its server, port
// and database path come from the settings (ServerHost, ServerPort, DbFile),
// the user and the password from the workstation's own configuration file.
//
// Every statement outside an explicit transaction is committed on its own;
// DbTransaction is the one explicit transaction (an order save).
#include <QString>

#include <stdexcept>

class QSqlDatabase;

// A statement or the connection failed. The text is the driver's message; it
// never holds the password.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The name of the program's connection in QSqlDatabase's registry.
inline constexpr char kKavioConnection[] = "kavio";

// The program's connection (created, closed, on first use).
QSqlDatabase KavioDb();

// Closes the connection, points it at `path` on `host` (port ServerPort, user
// DbUser, password DbPassword) and opens it. False when it did not open; the
// driver's message is then in LastDatabaseError(). Never throws.
bool ReconnectDatabase(const QString& path, const QString& host);
// ReconnectDatabase with the settings DbFile and ServerHost.
bool ReconnectDatabaseFromSettings();
void CloseDatabase();
bool IsDatabaseOpen();
QString LastDatabaseError();

// Called first by every network-mode operation that sends SQL: when the
// connection is not open, one attempt is made to open it with the settings
// (after a failed attempt, the next one waits 15 seconds).
void PrepareServerAccess();

// The explicit transaction. Begins on construction (throws DbError when it
// cannot); every statement runs inside it until commit(); the destructor rolls
// back what was not committed. Only one can be open at a time.
class DbTransaction {
public:
    DbTransaction();
    ~DbTransaction();
    DbTransaction(const DbTransaction&) = delete;
    DbTransaction& operator=(const DbTransaction&) = delete;

    void commit();     // throws DbError
    void rollback();   // never throws
    bool active() const { return active_; }

private:
    bool active_ = false;
};

// Whether an explicit transaction is open on the program's connection.
bool InExplicitTransaction();
