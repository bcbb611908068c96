/*
 * Reads rows through the Firebird client API on the attachment the Qt QIBASE driver holds. A
 * FbReadTransaction holds one read-only, read-committed transaction that several FbReadOnlyQuery
 * objects may share; a query without one starts and commits its own. A query prepares its
 * statement when built and points the output descriptor at buffers of its own, one per column.
 * exec opens the cursor, fetch moves to the next row, and next also converts every column into a
 * cached row for value. finish or the destructor drops the statement and ends the query's own
 * transaction.
 */
#include "core/db/fb_read.h"

#include "core/db/db_connection.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>

#include <ibase.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The driver hands its attachment out as a pointer-sized handle value.
bool NativeHandle(const QSqlDatabase& db, isc_db_handle& out) {
    // Only an open QIBASE connection qualifies, and only when the driver's handle value has
    // exactly the size of an isc_db_handle; its bytes are copied out, and a zero handle counts as
    // none.
    if (!db.isOpen() || !db.driver() || db.driverName() != QLatin1String("QIBASE"))
        return false;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || h.metaType().sizeOf() != int(sizeof(isc_db_handle)) || !h.constData())
        return false;
    out = *static_cast<const isc_db_handle*>(h.constData());
    return out != 0;
}

// fb_interpret moves p through the status vector, one message per call; the messages are joined
// with " - ".
QString StatusText(const ISC_STATUS* status) {
    QString text;
    char buf[1024];
    const ISC_STATUS* p = status;
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty())
            text += QStringLiteral(" - ");
        text += QString::fromUtf8(buf);
    }
    return text;
}

XSQLDA* NewSqlda(int n) {
    auto* da = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

constexpr char kReadOnlyTpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                 isc_tpb_wait};

} // namespace

struct FbReadTransaction::Impl {
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
};

struct FbReadOnlyQuery::Impl {
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle ownTr = 0;
    // The read's transaction: its own, or one that several reads share (and
    // whose owner commits it).
    isc_tr_handle* tr = &ownTr;
    isc_stmt_handle st = 0;
    XSQLDA* out = nullptr;
    // buffers[i] and nulls[i] receive column i's value and null indicator; the descriptor points
    // into them, so neither vector is resized after the constructor.
    std::vector<std::vector<char>> buffers;
    std::vector<short> nulls;
    QStringList names;
    std::vector<QVariant> row;
    bool executed = false;
    bool cursorOpen = false;
    QString sql;

    // Builds the error from the status vector, releases the statement and rolls back the query's
    // own transaction, then throws; it never returns.
    [[noreturn]] void fail(const char* what) {
        const QString text = StatusText(status);
        const QSqlError e(QString::fromLatin1(what), text, QSqlError::StatementError,
                          QString::number(isc_sqlcode(status)));
        release(false);
        throw DbError(e, sql);
    }

    // An error status has 1 first and a nonzero code second; otherwise the answer is always true.
    bool check(const char* what) {
        if (status[0] == 1 && status[1] != 0)
            fail(what);
        return true;
    }

    // Uses status arrays of its own, so a pending error in status stays readable. A shared
    // transaction (ownTr 0) is left to its owner; the own one is committed when asked, else rolled
    // back, as it is when the commit fails and leaves the handle set.
    void release(bool commit) {
        ISC_STATUS_ARRAY s{};
        if (st) {
            isc_dsql_free_statement(s, &st, DSQL_drop);
            st = 0;
        }
        if (ownTr) {
            if (!commit || isc_commit_transaction(s, &ownTr) != 0) {
                ISC_STATUS_ARRAY r{};
                if (ownTr)
                    isc_rollback_transaction(r, &ownTr);
            }
            ownTr = 0;
        }
        if (out) {
            std::free(out);
            out = nullptr;
        }
        cursorOpen = false;
    }

    // Read in segments of up to 32768 bytes in the query's transaction; isc_segment means the
    // segment was longer than the buffer, so the part got is kept and reading goes on, while
    // isc_segstr_eof ends it.
    QByteArray readBlob(ISC_QUAD id) {
        isc_blob_handle blob = 0;
        isc_open_blob2(status, &db, tr, &blob, &id, 0, nullptr);
        check("Could not open a blob");
        QByteArray bytes;
        char segment[32768];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS rc = isc_get_segment(status, &blob, &got, sizeof segment, segment);
            if (rc == 0 || status[1] == isc_segment) {
                bytes.append(segment, got);
                continue;
            }
            if (status[1] == isc_segstr_eof)
                break;
            ISC_STATUS_ARRAY s{};
            isc_close_blob(s, &blob);
            fail("Could not read a blob");
        }
        isc_close_blob(status, &blob);
        check("Could not close a blob");
        return bytes;
    }

    QVariant convert(int i) {
        const XSQLVAR& v = out->sqlvar[i];
        // NULL only for a nullable column (low bit of sqltype set) whose indicator is negative.
        if ((v.sqltype & 1) && nulls[size_t(i)] < 0)
            return {};
        const char* data = v.sqldata;
        // A negative scale marks a fixed-point value: a SQL_LONG 12345 with scale -2 becomes the
        // double 123.45; with no scale the integer is returned as is.
        auto scaled = [&](double x) { return v.sqlscale < 0 ? QVariant(x * std::pow(10.0, v.sqlscale)) : QVariant(); };
        switch (v.sqltype & ~1) {
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, data, sizeof x);
            return v.sqlscale < 0 ? scaled(x) : QVariant(int(x));
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, data, sizeof x);
            return v.sqlscale < 0 ? scaled(double(x)) : QVariant(int(x));
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, data, sizeof x);
            return v.sqlscale < 0 ? scaled(double(x)) : QVariant(qlonglong(x));
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, data, sizeof x);
            return QVariant(double(x));
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, data, sizeof x);
            return QVariant(x);
        }
        case SQL_BOOLEAN: return QVariant(*reinterpret_cast<const unsigned char*>(data) != 0);
        case SQL_TEXT: {
            // CHAR values come padded with spaces: "ab  " of length 4 becomes "ab".
            QString s = QString::fromUtf8(data, v.sqllen);
            while (s.endsWith(u' '))
                s.chop(1);
            return QVariant(s);
        }
        case SQL_VARYING: {
            short len;
            std::memcpy(&len, data, sizeof len);
            return QVariant(QString::fromUtf8(data + sizeof(short), len));
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, data, sizeof ts);
            struct tm t {};
            isc_decode_timestamp(&ts, &t);
            // The time part counts tenths of milliseconds: a remainder of 1234 below the second
            // gives 123 ms.
            const int ms = int((ts.timestamp_time % 10000) / 10);
            return QVariant(
                QDateTime(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday), QTime(t.tm_hour, t.tm_min, t.tm_sec, ms)));
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, data, sizeof x);
            struct tm t {};
            isc_decode_sql_date(&x, &t);
            return QVariant(QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday));
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, data, sizeof x);
            struct tm t {};
            isc_decode_sql_time(&x, &t);
            return QVariant(QTime(t.tm_hour, t.tm_min, t.tm_sec, int((x % 10000) / 10)));
        }
        case SQL_BLOB: {
            // The column holds only the blob's id; the contents are read now, each time the column
            // is converted.
            ISC_QUAD id;
            std::memcpy(&id, data, sizeof id);
            return QVariant(readBlob(id));
        }
        default: return {};
        }
    }
};

bool NativeReadsAvailable(const QSqlDatabase& db) {
    isc_db_handle h = 0;
    return NativeHandle(db, h);
}

FbReadTransaction::FbReadTransaction(const QSqlDatabase& db) : d(std::make_unique<Impl>()) {
    // No native attachment: noted as a lost connection and thrown as the connection kind.
    if (!NativeHandle(db, d->db)) {
        NoteConnectionLost();
        throw DbError(QStringLiteral("The database connection is not open"), DbErrorKind::Connection);
    }
    ISC_STATUS_ARRAY status{};
    if (isc_start_transaction(status, &d->tr, 1, &d->db, short(sizeof kReadOnlyTpb), kReadOnlyTpb) != 0) {
        d->tr = 0;
        throw DbError(QSqlError(QStringLiteral("Could not start a read-only transaction"), StatusText(status),
                                QSqlError::TransactionError, QString::number(isc_sqlcode(status))),
                      QString());
    }
}

// Ends a transaction still open with a commit, or with a rollback when the commit fails; errors
// are not reported.
FbReadTransaction::~FbReadTransaction() {
    if (!d->tr)
        return;
    ISC_STATUS_ARRAY s{};
    if (isc_commit_transaction(s, &d->tr) != 0 && d->tr) {
        ISC_STATUS_ARRAY r{};
        isc_rollback_transaction(r, &d->tr);
    }
}

// Afterwards tr is 0 whether the commit worked or not, so a query later given this transaction
// throws and the destructor does nothing.
void FbReadTransaction::commit() {
    if (!d->tr)
        return;
    ISC_STATUS_ARRAY status{};
    if (isc_commit_transaction(status, &d->tr) != 0) {
        const QSqlError e(QStringLiteral("Could not commit a read-only transaction"), StatusText(status),
                          QSqlError::TransactionError, QString::number(isc_sqlcode(status)));
        ISC_STATUS_ARRAY r{};
        if (d->tr)
            isc_rollback_transaction(r, &d->tr);
        d->tr = 0;
        throw DbError(e, QString());
    }
    d->tr = 0;
}

FbReadOnlyQuery::FbReadOnlyQuery(const QSqlDatabase& db, const QString& sql, FbReadTransaction* within)
    : d(std::make_unique<Impl>()) {
    d->sql = sql;
    if (!NativeHandle(db, d->db)) {
        NoteConnectionLost();
        throw DbError(QStringLiteral("The database connection is not open [") + sql.left(300) + u']',
                      DbErrorKind::Connection);
    }
    // A shared transaction must still be open and belong to the same attachment; the query keeps a
    // pointer to its handle, so `within` must outlive the query.
    if (within) {
        if (!within->d->tr || within->d->db != d->db)
            throw DbError(QStringLiteral("The read's transaction is over [") + sql.left(300) + u']');
        d->tr = &within->d->tr;
    } else {
        isc_start_transaction(d->status, &d->ownTr, 1, &d->db, short(sizeof kReadOnlyTpb), kReadOnlyTpb);
        d->check("Could not start a read-only transaction");
    }
    isc_dsql_allocate_statement(d->status, &d->db, &d->st);
    d->check("Could not allocate a statement");
    // A one-column descriptor is tried first; five columns give sqld 5 above sqln 1, so
    // NewSqlda(5) is allocated and describe fills it.
    d->out = NewSqlda(1);
    const QByteArray text = sql.toUtf8();
    isc_dsql_prepare(d->status, d->tr, &d->st, 0, text.constData(), SQL_DIALECT_V6, d->out);
    d->check("Could not prepare statement");
    if (d->out->sqld > d->out->sqln) {
        const int n = d->out->sqld;
        std::free(d->out);
        d->out = NewSqlda(n);
        isc_dsql_describe(d->status, &d->st, SQLDA_VERSION1, d->out);
        d->check("Could not describe statement");
    }
    const int n = d->out->sqld;
    d->buffers.resize(size_t(n));
    d->nulls.assign(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        XSQLVAR& v = d->out->sqlvar[i];
        // sqllen bytes per column, plus the length prefix for VARCHAR, and at least 8: a
        // SMALLINT's 2 bytes get 8, a VARCHAR's 80 get 82.
        size_t size = size_t(v.sqllen);
        if ((v.sqltype & ~1) == SQL_VARYING)
            size += sizeof(short);
        d->buffers[size_t(i)].assign(std::max<size_t>(size, 8), 0);
        v.sqldata = d->buffers[size_t(i)].data();
        v.sqlind = &d->nulls[size_t(i)];
        d->names << QString::fromUtf8(v.aliasname, v.aliasname_length);
    }
}

FbReadOnlyQuery::~FbReadOnlyQuery() {
    if (d)
        d->release(true);
}

void FbReadOnlyQuery::exec() {
    // No input descriptor is passed, so values must be in the statement's text; the cursor counts
    // as open only when there are output columns.
    isc_dsql_execute(d->status, d->tr, &d->st, SQLDA_VERSION1, nullptr);
    d->check("Unable to execute query");
    d->executed = true;
    d->cursorOpen = d->out->sqld > 0;
}

bool FbReadOnlyQuery::fetch() {
    // The cached row is cleared first, so value answers nothing until next fills it again.
    d->row.clear();
    if (!d->cursorOpen)
        return false;
    const ISC_STATUS rc = isc_dsql_fetch(d->status, &d->st, SQLDA_VERSION1, d->out);
    // 100 marks the end of the rows; the cursor is then marked closed, so later calls answer false
    // without asking the server.
    if (rc == 100) {
        d->cursorOpen = false;
        return false;
    }
    d->check("Could not fetch next item");
    return true;
}

bool FbReadOnlyQuery::nullAt(int index) const {
    if (index < 0 || index >= d->out->sqld)
        return true;
    return (d->out->sqlvar[index].sqltype & 1) && d->nulls[size_t(index)] < 0;
}

qint64 FbReadOnlyQuery::int64At(int index) const {
    if (nullAt(index))
        return 0;
    const XSQLVAR& v = d->out->sqlvar[index];
    // Unscaled integer columns are read straight from the buffer; anything else goes through
    // conversion, where a double is cut toward zero (12.99 gives 12, -1.5 gives -1) and NaN or
    // infinity gives 0.
    if (v.sqlscale == 0) {
        switch (v.sqltype & ~1) {
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, v.sqldata, sizeof x);
            return x;
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, v.sqldata, sizeof x);
            return x;
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, v.sqldata, sizeof x);
            return x;
        }
        default: break;
        }
    }
    const QVariant x = valueAt(index);
    if (x.typeId() == QMetaType::Double) {
        const double r = x.toDouble();
        return std::isfinite(r) ? qint64(std::trunc(r)) : 0;
    }
    return x.toLongLong();
}

double FbReadOnlyQuery::realAt(int index) const {
    if (nullAt(index))
        return 0;
    const XSQLVAR& v = d->out->sqlvar[index];
    double r;
    // Doubles are read straight from the buffer, other types through conversion; NULL, NaN and
    // infinity give 0.
    switch (v.sqltype & ~1) {
    case SQL_DOUBLE:
    case SQL_D_FLOAT: std::memcpy(&r, v.sqldata, sizeof r); break;
    default: r = valueAt(index).toDouble(); break;
    }
    return std::isfinite(r) ? r : 0;
}

QVariant FbReadOnlyQuery::valueAt(int index) const {
    if (index < 0 || index >= d->out->sqld)
        return {};
    // Converts from the buffers on every call, so a blob column is read from the server each time;
    // it works after fetch alone, unlike value.
    return d->convert(index);
}

bool FbReadOnlyQuery::next() {
    if (!fetch())
        return false;
    const int n = d->out->sqld;
    d->row.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        d->row.push_back(d->convert(i));
    return true;
}

int FbReadOnlyQuery::indexOf(const QString& name) const {
    for (int i = 0; i < d->names.size(); ++i)
        if (d->names[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList FbReadOnlyQuery::columnNames() const { return d->names; }

QVariant FbReadOnlyQuery::value(int index) const {
    if (index < 0 || size_t(index) >= d->row.size())
        return {};
    return d->row[size_t(index)];
}

void FbReadOnlyQuery::finish() {
    ISC_STATUS_ARRAY s{};
    if (d->st) {
        isc_dsql_free_statement(s, &d->st, DSQL_drop);
        d->st = 0;
    }
    if (d->ownTr) {
        // Unlike the destructor, a failed commit of the own transaction is reported: rolled back,
        // then thrown. A shared transaction is not committed here.
        if (isc_commit_transaction(d->status, &d->ownTr) != 0) {
            const QString text = StatusText(d->status);
            const QSqlError e(QStringLiteral("Could not commit a read-only transaction"), text,
                              QSqlError::TransactionError, QString::number(isc_sqlcode(d->status)));
            d->release(false);
            throw DbError(e, d->sql);
        }
        d->ownTr = 0;
    }
    d->release(true);
}
