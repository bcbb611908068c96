#include "core/db/db_query.h"

#include "core/db/fb_read.h"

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

DbQuery::DbQuery(const QString& sql, const QString& connectionName) : sql_(sql), connection_(connectionName) {
    if (connection_ == QLatin1String(kKavioConnection))
        KavioDb();
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.isOpen()) {
        NoteConnectionLost();
        throw DbError(QStringLiteral("The database connection is not open [") + sql.left(300) + u']',
                      DbErrorKind::Connection);
    }
    if (connection_ == QLatin1String(kKavioConnection) && !InExplicitTransaction() && IsSelect(sql_) &&
        CountParams(sql_) == 0 && NativeReadsAvailable(db)) {
        ro_ = std::make_unique<FbReadOnlyQuery>(db, sql_);
        return;
    }
    // The driver commits a statement that returns a row only when its cursor
    // goes away; a RETURNING write outside the order transaction gets a
    // transaction of its own, committed by finish(), so its row and its key
    // are committed together and at once.
    if (HasReturning(sql_) && connection_ == QLatin1String(kKavioConnection) && !InExplicitTransaction()) {
        if (!db.transaction())
            throw DbError(db.lastError(), sql_);
        ownTransaction_ = true;
    }
    q_ = std::make_unique<QSqlQuery>(db);
    q_->setForwardOnly(true);
    if (!q_->prepare(sql_)) {
        const DbError error(q_->lastError(), sql_);
        q_.reset();
        if (ownTransaction_) {
            ownTransaction_ = false;
            db.rollback();
        }
        throw error;
    }
    paramCount_ = CountParams(sql_);
    for (int i = 0; i < paramCount_; ++i)
        setNull(i);
}

DbQuery::~DbQuery() {
    try {
        finish();
    } catch (...) {}
}

void DbQuery::bind(int index, const QVariant& value) {
    if (!q_ || ro_)
        throw DbError(QStringLiteral("The query is finished [") + sql_.left(300) + u']');
    q_->bindValue(QStringLiteral(":f") + QString::number(index), value);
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

void DbQuery::exec() {
    if (ro_) {
        onRow_ = false;
        rowsAffected_ = 0;
        ro_->exec();
        onRow_ = ro_->next();
        firstPending_ = onRow_;
        return;
    }
    if (!q_)
        throw DbError(QStringLiteral("The query is finished [") + sql_.left(300) + u']');
    onRow_ = false;
    if (!q_->exec()) {
        const DbError error(q_->lastError(), sql_);
        if (ownTransaction_) {
            ownTransaction_ = false;
            q_.reset();
            QSqlDatabase::database(connection_, false).rollback();
        }
        throw error;
    }
    rowsAffected_ = q_->isSelect() ? 0 : q_->numRowsAffected();
    record_ = std::make_unique<QSqlRecord>(q_->record());
    if (q_->isSelect())
        onRow_ = q_->next();
    if (q_->isSelect() && !onRow_ && q_->lastError().isValid())
        throw DbError(q_->lastError(), sql_);
    firstPending_ = onRow_;
}

bool DbQuery::next() {
    if (!q_ && !ro_)
        return false;
    if (firstPending_) {
        firstPending_ = false;
        return onRow_;
    }
    if (ro_) {
        onRow_ = ro_->next();
        return onRow_;
    }
    onRow_ = q_->next();
    if (!onRow_ && q_->lastError().isValid())
        throw DbError(q_->lastError(), sql_);
    return onRow_;
}

bool DbQuery::execFirst() {
    exec();
    firstPending_ = false;
    return onRow_;
}

int DbQuery::columnIndex(const QString& name) const {
    if (ro_)
        return ro_->indexOf(name);
    return record_ ? record_->indexOf(name) : -1;
}

QVariant DbQuery::rawAt(int column) const {
    if (column < 0 || !onRow_)
        return {};
    if (ro_)
        return ro_->value(column);
    if (!q_ || !record_)
        return {};
    return q_->value(column);
}

QVariant DbQuery::rawField(const QString& name) const { return rawAt(columnIndex(name)); }

bool DbQuery::hasField(const QString& name) const {
    if (ro_)
        return ro_->indexOf(name) >= 0;
    return record_ && record_->indexOf(name) >= 0;
}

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

int DbQuery::rowsAffected() const { return rowsAffected_; }

void DbQuery::finish() {
    onRow_ = false;
    firstPending_ = false;
    record_.reset();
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
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (!db.commit()) {
            const DbError error(db.lastError(), sql_);
            db.rollback();
            throw error;
        }
    }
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
