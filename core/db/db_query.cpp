#include "core/db/db_query.h"

#include "core/db/db_thread.h"
#include "core/db/fb_read.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstdint>

QString SqlReal(double x) {
    if (!std::isfinite(x))
        return QStringLiteral("0");
    // QString::number always uses the C locale.
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

QString SqlInt(qint64 x) { return QString::number(x); }

namespace {

// The highest ":fN" of the text, plus one.
int CountParams(const QString& sql) {
    static const QRegularExpression re(QStringLiteral(":f(\\d+)\\b"));
    int count = 0;
    auto it = re.globalMatch(sql);
    while (it.hasNext()) {
        const int n = it.next().captured(1).toInt();
        count = std::max(count, n + 1);
    }
    return count;
}

bool IsSelect(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

bool HasReturning(const QString& sql) {
    static const QRegularExpression re(QStringLiteral("\\breturning\\b"), QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

} // namespace

DbQuery::DbQuery(const QString& sql) : DbQuery(sql, QString::fromLatin1(kKavioConnection)) {}

namespace {

// Rows taken over from the connection's thread at a time, and the bytes of
// texts and blobs after which a batch ends early (so no single call waits
// long for large rows).
constexpr int kBatchRows = 500;
constexpr qint64 kBatchBytes = 512 * 1024;
// How long a read of many rows (DbReads) reads in one call on the connection's thread, so that no
// call comes near the channel's bound.
constexpr qint64 kReadSliceMs = 250;

qint64 SizeOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QByteArray: return v.toByteArray().size();
    case QMetaType::QString: return 2 * v.toString().size();
    default: return 8;
    }
}

} // namespace

struct DbQuery::Impl {
    QString sql_;
    QString connection_;
    bool program_ = false; // the program's connection: calls go to its thread
    int threadSerial_ = 0;
    std::unique_ptr<QSqlQuery> q_;
    std::unique_ptr<FbReadOnlyQuery> ro_;
    bool prepared_ = false;
    bool onRow_ = false;
    bool firstPending_ = false; // exec() already stands on the first row
    bool more_ = false;         // rows may follow the batch
    bool select_ = false;
    int rowsAffected_ = 0;
    std::unique_ptr<QSqlRecord> record_;
    QStringList names_; // the columns of a read-only read
    std::vector<QVariant> params_;
    std::vector<QVariant> row_;
    std::deque<std::vector<QVariant>> batch_;
    bool ownTransaction_ = false; // a RETURNING write outside the explicit transaction
    int paramCount_ = 0;

    std::function<void(const DbRow&)> reader_; // the receiver of a read in turn
    FbReadTransaction* within_ = nullptr;      // the read-only transaction of reads in turn

    // Before a run: refuses a finished query and forgets the last rows.
    void beforeExec();
    // On the connection's thread: the next rows into the batch.
    void fetch();
    // On the connection's thread: the select of a read run, its rows to come.
    void startRead();
    // On the connection's thread: rows to reader_ until the read ended (true)
    // or about kReadSliceMs of `clock` passed.
    bool readSlice(const QElapsedTimer& clock);
    // On the connection's thread: the statement prepared (or its read-only
    // read made ready).
    void open();
    // On the connection's thread: open() on the program's connection, opened
    // again first when the server dropped it.
    void openOnProgramLink();
    // On the connection's thread: the cursor closed and the statement's own
    // work committed.
    void close();
};

void DbQuery::Impl::open() {
    Impl& d = *this;
    const QString name = d.program_ ? DbThreadConnectionName() : d.connection_;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen()) {
        NoteConnectionLost();
        throw DbError(QStringLiteral("The database connection is not open [") + d.sql_.left(300) + u']',
                      DbErrorKind::Connection);
    }
    if (d.program_ && !InExplicitTransaction() && IsSelect(d.sql_) && d.paramCount_ == 0 && NativeReadsAvailable(db)) {
        d.ro_ = std::make_unique<FbReadOnlyQuery>(db, d.sql_, d.within_);
        return;
    }
    // The driver commits a statement that returns a row only when its
    // cursor goes away; a RETURNING write outside the order transaction
    // gets a transaction of its own, committed by finish(), so its row
    // and its key are committed together and at once.
    if (HasReturning(d.sql_) && d.program_ && !InExplicitTransaction()) {
        if (!db.transaction())
            throw DbError(db.lastError(), d.sql_);
        d.ownTransaction_ = true;
    }
    d.q_ = std::make_unique<QSqlQuery>(db);
    d.q_->setForwardOnly(true);
    if (!d.q_->prepare(d.sql_)) {
        const DbError error(d.q_->lastError(), d.sql_);
        d.q_.reset();
        if (d.ownTransaction_) {
            d.ownTransaction_ = false;
            db.rollback();
        }
        throw error;
    }
}

namespace {

// On the database thread: `open` run on the program's link. A link the server
// dropped (it restarted) fails at once on its next statement: what `open` got
// to is undone, the link opened again and `open` run once more on the new
// one. Nothing was run yet.
void OpenOnRestoredLink(const std::function<void()>& open, const std::function<void()>& undo) {
    RestoreLinkBeforeStatement();
    QElapsedTimer since;
    since.start();
    try {
        open();
    } catch (const DbError& e) {
        // A thread that comes back from a hung call as the program ends
        // opens nothing again and leaves Qt SQL alone.
        if (e.kind() != DbErrorKind::Connection || since.elapsed() >= 1000 || DbProgramEnding() ||
            InExplicitTransaction())
            throw;
        undo();
        RestoreLinkBeforeStatement();
        open();
    }
}

} // namespace

void DbQuery::Impl::openOnProgramLink() {
    OpenOnRestoredLink([this] { open(); },
                       [this] {
                           ro_.reset();
                           q_.reset();
                       });
}

void DbQuery::Impl::close() {
    if (ro_) {
        const std::unique_ptr<FbReadOnlyQuery> ro = std::move(ro_);
        ro->finish();
    }
    if (q_) {
        q_->finish();
        q_.reset(); // the driver commits a statement's own transaction here
    }
    if (ownTransaction_) {
        ownTransaction_ = false;
        QSqlDatabase db = QSqlDatabase::database(program_ ? DbThreadConnectionName() : connection_, false);
        if (!db.commit()) {
            const DbError error(db.lastError(), sql_);
            db.rollback();
            throw error;
        }
    }
}

void DbQuery::run(std::function<void(Impl&)> f, bool longCall) {
    if (d_->program_) {
        std::shared_ptr<Impl> d = d_;
        RunOnDbThread([d, f] { f(*d); }, 0, longCall);
    } else {
        f(*d_);
    }
}

DbQuery::DbQuery(const QString& sql, const QString& connectionName) : d_(std::make_shared<Impl>()) {
    d_->sql_ = sql;
    d_->connection_ = connectionName;
    Impl& d = *d_;
    d.program_ = d.connection_ == QLatin1String(kKavioConnection);
    d.paramCount_ = CountParams(d.sql_);
    if (d.program_)
        d.threadSerial_ = CurrentDbThreadSerial();
    run([](Impl& d) {
        if (d.program_)
            d.openOnProgramLink();
        else
            d.open();
    });
    d.prepared_ = true;
    d.params_.assign(size_t(d.paramCount_), QVariant());
}

DbQuery::~DbQuery() {
    try {
        finish();
    } catch (...) {}
}

void DbQuery::bind(int index, const QVariant& value) {
    Impl& d = *d_;
    if (!d.prepared_ || d.ro_ || index < 0)
        throw DbError(QStringLiteral("The query is finished [") + d.sql_.left(300) + u']');
    if (size_t(index) >= d.params_.size())
        d.params_.resize(size_t(index) + 1);
    d.params_[size_t(index)] = value;
}

void DbQuery::setInt(int index, qint64 value) {
    if (value >= INT32_MIN && value <= INT32_MAX)
        bind(index, QVariant(qint32(value)));
    else
        bind(index, QVariant(value));
}
void DbQuery::setReal(int index, double value) { bind(index, QVariant(std::isfinite(value) ? value : 0.0)); }
void DbQuery::setText(int index, const QString& value) { bind(index, QVariant(value)); }
void DbQuery::setBlob(int index, const QByteArray& value) { bind(index, QVariant(value)); }
void DbQuery::setNull(int index) { bind(index, QVariant()); }

void DbQuery::setIntIfPositive(int index, qint64 value) {
    if (value > 0)
        setInt(index, value);
}
void DbQuery::setIntIfNonZero(int index, qint64 value) {
    if (value != 0)
        setInt(index, value);
}
void DbQuery::setMoney(int index, double value) {
    if (value >= 0.01)
        setReal(index, value);
}
void DbQuery::setQty(int index, double value) {
    if (value >= 0.001)
        setReal(index, value);
}
void DbQuery::setTime(int index, TDateTime value) {
    if (value > 9999)
        setReal(index, value);
}
void DbQuery::setFlag(int index, bool value) {
    if (value)
        setInt(index, 1);
}
void DbQuery::setTextIfNotEmpty(int index, const QString& value) {
    if (!value.isEmpty())
        setText(index, value);
}

void DbQuery::Impl::fetch() {
    qint64 bytes = 0;
    for (int n = 0; n < kBatchRows && bytes < kBatchBytes; ++n) {
        if (ro_) {
            if (!ro_->next()) {
                more_ = false;
                return;
            }
            std::vector<QVariant> row;
            row.resize(size_t(names_.size()));
            for (int i = 0; i < names_.size(); ++i) {
                row[size_t(i)] = ro_->value(i);
                bytes += SizeOf(row[size_t(i)]);
            }
            batch_.push_back(std::move(row));
            continue;
        }
        if (!q_->next()) {
            more_ = false;
            if (q_->lastError().isValid())
                throw DbError(q_->lastError(), sql_);
            return;
        }
        const int columns = record_ ? record_->count() : 0;
        std::vector<QVariant> row;
        row.resize(size_t(columns));
        for (int i = 0; i < columns; ++i) {
            row[size_t(i)] = q_->value(i);
            bytes += SizeOf(row[size_t(i)]);
        }
        batch_.push_back(std::move(row));
    }
    more_ = true;
}

void DbQuery::Impl::beforeExec() {
    if (!prepared_ || (!q_ && !ro_))
        throw DbError(QStringLiteral("The query is finished [") + sql_.left(300) + u']');
    onRow_ = false;
    firstPending_ = false;
    batch_.clear();
    row_.clear();
    rowsAffected_ = 0;
}

void DbQuery::exec() {
    Impl& d = *d_;
    d.beforeExec();
    run([](Impl& d) {
        if (d.ro_) {
            d.ro_->exec();
            d.select_ = true;
            d.names_ = d.ro_->columnNames();
            d.fetch();
            return;
        }
        for (int i = 0; i < int(d.params_.size()); ++i)
            d.q_->bindValue(QStringLiteral(":f") + QString::number(i), d.params_[size_t(i)]);
        if (!d.q_->exec()) {
            const DbError error(d.q_->lastError(), d.sql_);
            if (d.ownTransaction_) {
                d.ownTransaction_ = false;
                d.q_.reset();
                QSqlDatabase::database(d.program_ ? DbThreadConnectionName() : d.connection_, false).rollback();
            }
            throw error;
        }
        d.select_ = d.q_->isSelect();
        d.rowsAffected_ = d.select_ ? 0 : d.q_->numRowsAffected();
        d.record_ = std::make_unique<QSqlRecord>(d.q_->record());
        // A write with RETURNING stands on its row at once.
        if (d.select_ || d.record_->count() > 0)
            d.fetch();
    });
    if (!d.batch_.empty()) {
        d.row_ = std::move(d.batch_.front());
        d.batch_.pop_front();
        d.onRow_ = true;
    }
    d.firstPending_ = d.onRow_;
}

bool DbQuery::next() {
    Impl& d = *d_;
    if (!d.q_ && !d.ro_)
        return false;
    if (d.firstPending_) {
        d.firstPending_ = false;
        return d.onRow_;
    }
    if (d.batch_.empty() && d.more_)
        run([](Impl& d) { d.fetch(); });
    d.onRow_ = !d.batch_.empty();
    if (d.onRow_) {
        d.row_ = std::move(d.batch_.front());
        d.batch_.pop_front();
    } else {
        d.row_.clear();
    }
    return d.onRow_;
}

bool DbQuery::execFirst() {
    exec();
    d_->firstPending_ = false;
    return d_->onRow_;
}

int DbQuery::columnIndex(const QString& name) const {
    const Impl& d = *d_;
    if (!d.names_.isEmpty() || d.ro_) {
        for (int i = 0; i < d.names_.size(); ++i)
            if (d.names_[i].compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    return d.record_ ? d.record_->indexOf(name) : -1;
}

QVariant DbQuery::rawAt(int column) const {
    const Impl& d = *d_;
    if (column < 0 || !d.onRow_ || size_t(column) >= d.row_.size())
        return {};
    return d.row_[size_t(column)];
}

QVariant DbQuery::rawField(const QString& name) const { return rawAt(columnIndex(name)); }

bool DbQuery::hasField(const QString& name) const { return columnIndex(name) >= 0; }

bool DbQuery::isNull(const QString& name) const {
    const QVariant v = rawField(name);
    return !v.isValid() || v.isNull();
}

namespace {

qint64 ToInt64(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return 0;
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float) {
        const double d = v.toDouble();
        return std::isfinite(d) ? qint64(std::trunc(d)) : 0;
    }
    return v.toLongLong();
}

qint32 ToInt32(const QVariant& v) { return qint32(std::clamp<qint64>(ToInt64(v), INT32_MIN, INT32_MAX)); }

double ToReal(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return 0;
    const double d = v.toDouble();
    return std::isfinite(d) ? d : 0;
}

QString ToText(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return {};
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    return v.toString();
}

} // namespace

qint64 DbQuery::int64Field(const QString& name) const { return ToInt64(rawField(name)); }
qint32 DbQuery::intField(const QString& name) const { return ToInt32(rawField(name)); }
double DbQuery::realField(const QString& name) const { return ToReal(rawField(name)); }
QString DbQuery::textField(const QString& name) const { return ToText(rawField(name)); }
qint32 DbQuery::intAt(int column) const { return ToInt32(rawAt(column)); }
double DbQuery::realAt(int column) const { return ToReal(rawAt(column)); }
QString DbQuery::textAt(int column) const { return ToText(rawAt(column)); }

QByteArray DbQuery::blobField(const QString& name) const {
    const QVariant v = rawField(name);
    if (!v.isValid() || v.isNull())
        return {};
    return v.toByteArray();
}

QVariant DbQuery::field(const QString& name) const { return rawField(name); }

int DbQuery::rowsAffected() const { return d_->rowsAffected_; }

void DbQuery::finish() {
    Impl& d = *d_;
    d.onRow_ = false;
    d.firstPending_ = false;
    d.more_ = false;
    d.batch_.clear();
    d.row_.clear();
    if (!d.q_ && !d.ro_ && !d.ownTransaction_)
        return;
    // What was opened on a database thread given up since stays with it.
    if (d.program_ && CurrentDbThreadSerial() != d.threadSerial_) {
        (void)d.q_.release();
        (void)d.ro_.release();
        d.ownTransaction_ = false;
        return;
    }
    run([](Impl& d) { d.close(); });
}

void DbQuery::Impl::startRead() {
    if (ro_) {
        ro_->exec();
        names_ = ro_->columnNames();
    } else {
        for (int i = 0; i < int(params_.size()); ++i)
            q_->bindValue(QStringLiteral(":f") + QString::number(i), params_[size_t(i)]);
        if (!q_->exec())
            throw DbError(q_->lastError(), sql_);
        record_ = std::make_unique<QSqlRecord>(q_->record());
    }
    select_ = true;
    more_ = true;
}

bool DbQuery::Impl::readSlice(const QElapsedTimer& clock) {
    const DbRow row(this);
    for (int n = 1;; ++n) {
        if (ro_ ? !ro_->fetch() : !q_->next()) {
            more_ = false;
            if (q_ && q_->lastError().isValid())
                throw DbError(q_->lastError(), sql_);
            return true;
        }
        reader_(row);
        if (n % 256 == 0 && clock.elapsed() >= kReadSliceMs)
            return false;
    }
}

int DbRow::columnIndex(const QString& name) const {
    const auto& d = *static_cast<const DbQuery::Impl*>(impl_);
    if (d.ro_)
        return d.ro_->indexOf(name);
    return d.record_ ? d.record_->indexOf(name) : -1;
}

qint32 DbRow::intAt(int column) const {
    const auto& d = *static_cast<const DbQuery::Impl*>(impl_);
    if (d.ro_)
        return qint32(std::clamp<qint64>(d.ro_->int64At(column), INT32_MIN, INT32_MAX));
    return ToInt32(d.q_->value(column));
}

double DbRow::realAt(int column) const {
    const auto& d = *static_cast<const DbQuery::Impl*>(impl_);
    return d.ro_ ? d.ro_->realAt(column) : ToReal(d.q_->value(column));
}

QString DbRow::textAt(int column) const {
    const auto& d = *static_cast<const DbQuery::Impl*>(impl_);
    return ToText(d.ro_ ? d.ro_->valueAt(column) : d.q_->value(column));
}

struct DbReads::State {
    struct Read {
        QString sql;
        std::function<void(const DbRow&)> row;
        std::function<bool()> then;
    };
    std::vector<Read> reads;
    size_t next = 0;                  // the read to start after the one under way
    std::shared_ptr<DbQuery::Impl> q; // the read under way, on the database thread
    std::unique_ptr<FbReadTransaction> tr;
    int threadSerial = 0;
    bool over = false;

    ~State() {
        // Left by a call given up, on the database thread given up with it.
        if (q) {
            (void)q->q_.release();
            (void)q->ro_.release();
        }
        (void)tr.release();
    }

    // On the database thread: the read `next` prepared and run.
    void start() {
        auto d = std::make_shared<DbQuery::Impl>();
        d->sql_ = reads[next].sql;
        d->connection_ = QString::fromLatin1(kKavioConnection);
        d->program_ = true;
        d->threadSerial_ = threadSerial;
        d->paramCount_ = CountParams(d->sql_);
        d->prepared_ = true;
        d->reader_ = reads[next].row;
        q = d;
        if (next == 0) {
            // The first read begins the transaction the reads share.
            OpenOnRestoredLink([this] { begin(); },
                               [this, d] {
                                   drop();
                                   q = d;
                               });
        } else {
            d->within_ = tr.get();
            d->open();
        }
        ++next;
        q->startRead();
    }

    void begin() {
        QSqlDatabase db = QSqlDatabase::database(DbThreadConnectionName(), false);
        if (db.isOpen() && !InExplicitTransaction() && NativeReadsAvailable(db))
            tr = std::make_unique<FbReadTransaction>(db);
        q->within_ = tr.get();
        q->open();
    }

    // On the database thread: the read under way and the transaction ended
    // without a word, after a failure.
    void drop() {
        const std::shared_ptr<DbQuery::Impl> d = std::move(q);
        if (d) {
            d->ro_.reset();
            d->q_.reset();
        }
        tr.reset();
    }

    // On the database thread: reads for about kReadSliceMs.
    void slice() {
        QElapsedTimer clock;
        clock.start();
        try {
            for (;;) {
                if (!q) {
                    if (next >= reads.size()) {
                        const std::unique_ptr<FbReadTransaction> t = std::move(tr);
                        over = true;
                        if (t)
                            t->commit();
                        return;
                    }
                    start();
                }
                if (!q->readSlice(clock))
                    return;
                q->close();
                q.reset();
                const std::function<bool()>& then = reads[next - 1].then;
                if (then && !then())
                    next = reads.size();
                if (next < reads.size() && clock.elapsed() >= kReadSliceMs)
                    return;
            }
        } catch (...) {
            over = true;
            drop();
            throw;
        }
    }
};

DbReads::DbReads() : s_(std::make_shared<State>()) {}

DbReads::~DbReads() {
    // What a read given up with its database thread left open stays there.
    if (CurrentDbThreadSerial() != s_->threadSerial || s_->over || (!s_->q && !s_->tr))
        return;
    try {
        const std::shared_ptr<State> s = s_;
        RunOnDbThread([s] { s->drop(); });
    } catch (...) {}
}

void DbReads::add(const QString& sql, std::function<void(const DbRow&)> row, std::function<bool()> then) {
    s_->reads.push_back({sql, std::move(row), std::move(then)});
}

void DbReads::run() {
    const std::shared_ptr<State> s = s_;
    s->threadSerial = CurrentDbThreadSerial();
    while (!s->over)
        RunOnDbThread([s] { s->slice(); }, 0, true);
}

void DbExec(const QString& sql) {
    DbQuery q(sql);
    q.exec();
    q.finish();
}

int DbExecCount(const QString& sql) {
    DbQuery q(sql);
    q.exec();
    const int n = q.rowsAffected();
    q.finish();
    return n;
}
