#pragma once
// A read in a read-only transaction of its own. Qt's Firebird driver runs
// every statement outside an explicit transaction in a read-write one, which
// the server records (and, with forced writes, writes to disk) like any
// change; a read needs none of that. This runs one select without parameters
// through the client library on the handle of the program's connection, in a
// read-committed read-only transaction committed when the read is finished.
//
// Values come as Qt's driver gives them: integers as int or qlonglong,
// scaled numbers and floats as double, texts as QString (UTF-8), timestamps
// as local QDateTime, blobs as QByteArray, NULL as a null QVariant.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSqlDatabase;

// Whether reads of this connection can take the read-only way (the Firebird
// driver with a native handle).
bool NativeReadsAvailable(const QSqlDatabase& db);

// One read-only transaction that several reads in turn share: one start and
// one commit for all of them. Committed by commit() or, quietly, when it goes.
class FbReadTransaction {
public:
    explicit FbReadTransaction(const QSqlDatabase& db); // starts it; throws DbError
    ~FbReadTransaction();
    FbReadTransaction(const FbReadTransaction&) = delete;
    FbReadTransaction& operator=(const FbReadTransaction&) = delete;
    void commit(); // throws DbError

private:
    friend class FbReadOnlyQuery;
    struct Impl;
    std::unique_ptr<Impl> d;
};

class FbReadOnlyQuery {
public:
    // Starts the transaction (or reads `within` the one given, which must
    // outlive the read) and prepares `sql`; throws DbError.
    FbReadOnlyQuery(const QSqlDatabase& db, const QString& sql, FbReadTransaction* within = nullptr);
    ~FbReadOnlyQuery();
    FbReadOnlyQuery(const FbReadOnlyQuery&) = delete;
    FbReadOnlyQuery& operator=(const FbReadOnlyQuery&) = delete;

    void exec(); // throws DbError
    bool next(); // the next row; false at the end; throws DbError
    // The column of that name (its alias), case-insensitive, first match; -1.
    int indexOf(const QString& name) const;
    // The columns' names (their aliases), in order.
    QStringList columnNames() const;
    QVariant value(int index) const;
    // The next row left as the server sent it, for reads of many rows: the
    // ...At forms below read its columns without making values of them.
    bool fetch(); // false at the end; throws DbError
    bool nullAt(int index) const;
    // Integers as they are, scaled numbers and floats cut toward zero (a
    // value that is not finite reads as 0); NULL and other kinds go through
    // value().
    qint64 int64At(int index) const;
    // Numbers as doubles; a value that is not finite reads as 0.
    double realAt(int index) const;
    // The fetched row's column as value() gives it.
    QVariant valueAt(int index) const;
    // Frees the statement and commits its own transaction; throws DbError.
    void finish();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
