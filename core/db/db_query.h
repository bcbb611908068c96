#pragma once
// One statement on the program's connection, built by the convention every
// writer follows: keys, counts and indexes go into the text as decimal
// integers and day numbers and other reals with a dot (SqlReal); user texts
// and every value that may have to be NULL go as positional parameters ":f0",
// ":f1", ... in column order. A parameter that is not set is NULL; the set...If
// forms set a value only above its threshold, which is how the NULL rule of
// the schema is met.
//
// The query is finished (its cursor closed and, outside the explicit
// transaction, its work committed) by finish() or the destructor, so the next
// statement always sees it. Every failure throws DbError.
//
// On the program's connection the statement runs on the database thread of
// the caller's channel (db_thread.h); rows come over in batches.
//
// A select without parameters on the program's connection outside the
// explicit transaction runs in a read-only transaction of its own
// (FbReadOnlyQuery); everything else goes through Qt's driver.
#include "core/db/db_connection.h"
#include "core/base/types.h"

#include <QByteArray>
#include <QStringList>
#include <QString>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class FbReadOnlyQuery;
class QSqlQuery;
class QSqlRecord;

// A real as SQL text: a dot, the C locale, the shortest text that reads back
// as the same double ("45640.53", "0.1", "1e-05").
QString SqlReal(double x);
// An integer as SQL text.
QString SqlInt(qint64 x);

class DbQuery;

// A row handed to a receiver of DbReads: its columns by position, read as the
// ...At forms of DbQuery read them.
class DbRow {
public:
    int columnIndex(const QString& name) const;
    qint32 intAt(int column) const;
    double realAt(int column) const;
    QString textAt(int column) const;

private:
    friend class DbQuery;
    explicit DbRow(const void* impl) : impl_(impl) {}
    const void* impl_;
};

class DbQuery {
public:
    // Prepares `sql` on the program's connection (or the named one).
    explicit DbQuery(const QString& sql);
    DbQuery(const QString& sql, const QString& connectionName);
    ~DbQuery();
    DbQuery(const DbQuery&) = delete;
    DbQuery& operator=(const DbQuery&) = delete;

    // Parameters by index (":f<index>").
    void setInt(int index, qint64 value);
    void setReal(int index, double value);
    void setText(int index, const QString& value);
    void setBlob(int index, const QByteArray& value);
    void setNull(int index);

    // The NULL rule: the value is set only when it passes its threshold.
    void setIntIfPositive(int index, qint64 value); // > 0 (keys, codes, counts)
    void setIntIfNonZero(int index, qint64 value);  // != 0 (percents, roles, bits)
    void setMoney(int index, double value);         // >= 0.01
    void setQty(int index, double value);           // >= 0.001
    void setTime(int index, TDateTime value);       // > 9999 (a day number)
    void setFlag(int index, bool value);            // 1, or NULL when false
    void setTextIfNotEmpty(int index, const QString& value);

    // Runs the statement. For a statement with RETURNING the returned row is
    // then the current row; on the program's connection outside the explicit
    // transaction it runs in a transaction of its own that finish() commits
    // (on another connection the caller opens one).
    void exec();
    // Moves to the next row of a read; false at the end.
    bool next();
    // exec(), then the first row; false when there is none (the fields then
    // read as 0 or the empty text).
    bool execFirst();

    // Fields of the current row by name (case-insensitive; with a name twice
    // in the select list, the first). NULL, a missing row or a missing column
    // read as 0, the empty text or an empty array.
    bool hasField(const QString& name) const;
    bool isNull(const QString& name) const;
    qint32 intField(const QString& name) const;
    qint64 int64Field(const QString& name) const;
    double realField(const QString& name) const;
    QString textField(const QString& name) const;
    QByteArray blobField(const QString& name) const;
    QVariant field(const QString& name) const;

    // The same by column position, for reads of many rows: columnIndex()
    // finds a column once (-1 when the select has none, which reads as 0 or
    // the empty text), the ...At forms read it on every row.
    int columnIndex(const QString& name) const;
    qint32 intAt(int column) const;
    double realAt(int column) const;
    QString textAt(int column) const;

    // The number of rows a write changed.
    int rowsAffected() const;

    // Closes the cursor and commits the statement's own work.
    void finish();

private:
    friend class DbRow;
    friend class DbReads;
    struct Impl;
    QVariant rawField(const QString& name) const;
    QVariant rawAt(int column) const;
    void bind(int index, const QVariant& value);
    // Runs `f` where the connection lives, on the query's state (which a
    // call given up keeps alive until it returns).
    void run(std::function<void(Impl&)> f, bool longCall = false);

    std::shared_ptr<Impl> d_;
};

// Selects without parameters read in turn on the program's connection, the
// rows of each handed to its receiver where the connection lives, many rows
// for one call there and without the values a row by row read makes of each
// field. Outside the explicit transaction they share one
// read-only transaction. They go over to the database thread in calls of
// about a quarter of a second, and a call goes on with the next select when
// one ends: a few short reads cost one call in all. `then` runs there after
// the last row of its select, before the next one is prepared; when it
// returns false, the selects after it are not read. What the receivers fill
// must be held by them (shared state): a call given up goes on after its
// caller has left.
class DbReads {
public:
    DbReads();
    ~DbReads();
    DbReads(const DbReads&) = delete;
    DbReads& operator=(const DbReads&) = delete;

    void add(const QString& sql, std::function<void(const DbRow&)> row, std::function<bool()> then = {});
    // Reads them all; throws DbError, or what a receiver threw.
    void run();

private:
    struct State;
    std::shared_ptr<State> s_;
};

// Executes one write (no parameters) and finishes it.
void DbExec(const QString& sql);
// The number of rows a write changed.
int DbExecCount(const QString& sql);
