#include "core/db/db_connection.h"

#include "core/base/program_state.h"
#include "core/base/paths.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/db/db_common.h"
#include "core/db/db_thread.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>
#include <memory>
#include <mutex>

namespace {

// What every database thread's connection is opened on: set by the last
// ReconnectDatabase; its generation moves with every reconnection and close,
// so the other channels follow on their next PrepareServerAccess.
struct Target {
    QString path, host, user;
    int port = 3050;
    quint64 generation = 0;
    bool closed = true;
};

struct Shared {
    std::mutex mu;
    Target target;
    QString lastError;
    // The password of the last opening, for a database thread that opens its
    // link again before a statement (it may not read the configuration).
    QString password;
    // Moves each time a channel finds its link to the server gone and opens
    // it again: the server went away (a restart drops every link), so the
    // other channels open theirs again too before their next statement.
    quint64 lostEpoch = 0;
};

// A channel's pause after an automatic reopening that failed slowly (kept
// by the thread that calls PrepareServerAccess, for the target it tried).
struct RetryPause {
    QElapsedTimer since;
    quint64 generation = 0;
};
// Read and written under Shared::mu: a database thread that opens its link
// again before a statement keeps it too.
RetryPause& PauseOf(DbChannel ch) {
    static RetryPause pauses[2];
    return pauses[ch == DbChannel::Main ? 0 : 1];
}

Shared& Sh() {
    static Shared* s = new Shared; // database threads may outlive the statics
    return *s;
}
KAVIO_PROGRAM_STATE_KEPT(s, "a worker thread's: shared with database threads that may outlive a reset");
KAVIO_PROGRAM_STATE(pauses, {
    std::lock_guard lock(Sh().mu);
    PauseOf(DbChannel::Main) = RetryPause{};
    PauseOf(DbChannel::Refresh) = RetryPause{};
});

// The state of the calling database thread's connection.
struct ThreadState {
    bool inTransaction = false;
    bool lost = false;      // a connection-class error since the last opening
    quint64 generation = 0; // of the target the connection was opened on
    quint64 lostEpoch = 0;  // Shared::lostEpoch when it was opened
};
thread_local ThreadState tlState;
KAVIO_PROGRAM_STATE_KEPT(tlState, "a thread's own: each database thread's connection");

// An unreachable server can take long to answer; after an automatic
// reopening that failed slowly, the next one waits this pause. A refusal that
// came at once costs nothing and is tried again at the next statement.
constexpr qint64 kDefaultRetryPauseMs = 15000;
qint64 gRetryPauseMs = kDefaultRetryPauseMs;
std::atomic<bool> gLoseCommitAnswer{false};
KAVIO_PROGRAM_STATE(gRetryPauseMs, gRetryPauseMs = kDefaultRetryPauseMs);
KAVIO_PROGRAM_STATE(gLoseCommitAnswer, gLoseCommitAnswer = false);
constexpr qint64 kSlowAttemptMs = 1000;

// The flag of the innermost DbGiveUpScope of the calling thread.
thread_local const std::atomic<bool>* tlGivenUp = nullptr;
KAVIO_PROGRAM_STATE_KEPT(tlGivenUp, "a thread's own, set only while a scope lives");

void SetLastError(const QString& text) {
    std::lock_guard lock(Sh().mu);
    Sh().lastError = text;
}

Target CurrentTarget() {
    std::lock_guard lock(Sh().mu);
    return Sh().target;
}

quint64 LostEpoch() {
    std::lock_guard lock(Sh().mu);
    return Sh().lostEpoch;
}

// This channel found its link gone: every other channel's link is suspect.
quint64 NoteLinkGoneForAll() {
    std::lock_guard lock(Sh().mu);
    return ++Sh().lostEpoch;
}

// On the database thread: its connection, created on first use.
QSqlDatabase ThreadDb() {
    const QString name = DbThreadConnectionName();
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name, false);
    return QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
}

void PublishHandle(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver()) {
        PublishDbThreadHandle(nullptr, 0);
        return;
    }
    const QVariant h = db.driver()->handle();
    PublishDbThreadHandle(h.isValid() ? h.constData() : nullptr, h.isValid() ? h.metaType().sizeOf() : 0);
}

// On the database thread: closes the connection and opens it on `t`.
// Points a connection at a database; an empty password is not set.
void ConfigureConnection(QSqlDatabase& db, const DbConnectionParams& p) {
    db.setDatabaseName(DatabasePathForConnection(p.path));
    db.setHostName(p.host.trimmed());
    db.setPort(p.port > 0 ? p.port : 3050);
    db.setUserName(p.user);
    db.setPassword(p.password.isEmpty() ? QString() : p.password);
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
}

bool OpenOnThread(const Target& t, const QString& password) {
    if (DbProgramEnding())
        return false;
    tlState.inTransaction = false;
    tlState.generation = t.generation;
    tlState.lost = false;
    tlState.lostEpoch = LostEpoch();
    QSqlDatabase db = ThreadDb();
    PublishDbThreadHandle(nullptr, 0);
    if (db.isOpen())
        db.close();
    if (!db.isValid()) {
        SetLastError(QStringLiteral("The Firebird driver (QIBASE) is not available"));
        return false;
    }
    ConfigureConnection(db, {t.host, t.port, t.path, t.user, password});
    if (t.path.trimmed().isEmpty()) {
        SetLastError(QStringLiteral("No database path is set"));
        return false;
    }
    const bool ok = db.open();
    SetLastError(ok ? QString() : db.lastError().text());
    if (!ok && !DbProgramEnding())
        qWarning("The database connection did not open: %s", qPrintable(db.lastError().text()));
    // The password is needed again only for the next reconnection.
    db.setPassword(QString());
    PublishHandle(db);
    return ok && db.isOpen();
}

void CloseOnThread() {
    tlState.inTransaction = false;
    tlState.lost = false;
    PublishDbThreadHandle(nullptr, 0);
    const QString name = DbThreadConnectionName();
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen())
        db.close();
}

bool OpenOnThreadNow() {
    const QString name = DbThreadConnectionName();
    return QSqlDatabase::contains(name) && QSqlDatabase::database(name, false).isOpen();
}

// Asks the caller's database thread for a value; `fallback` when the call
// failed. `f` holds its own copies of what it uses: a call given up goes on
// after the caller has left.
template <class T, class F>
T AskDbThread(T fallback, F f) {
    auto result = std::make_shared<T>(fallback);
    try {
        RunOnDbThread([result, f] { *result = f(); });
    } catch (const DbError&) {
        return fallback;
    }
    return *result;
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
    case DbErrorKind::Duplicate: return QStringLiteral("Такая запись уже есть в базе данных.");
    case DbErrorKind::Other: break;
    }
    return QStringLiteral("Ошибка базы данных.");
}

DbErrorKind ClassifyDbError(const QSqlError& error) {
    const int code = error.nativeErrorCode().toInt();
    const QString text = error.databaseText();
    switch (code) {
    case -902: return DbErrorKind::Connection;
    case -913: return DbErrorKind::Conflict;
    case -803: return DbErrorKind::Duplicate;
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

// Off the database threads a lost connection is only seen by a call that
// found no answer; that thread is cut or given up already.
void NoteConnectionLost() {
    if (OnDbThread())
        tlState.lost = true;
}

bool ConnectionLost() {
    if (OnDbThread())
        return tlState.lost;
    return AskDbThread(true, [] { return tlState.lost; });
}

void SetDbReconnectPauseMs(int ms) { gRetryPauseMs = ms; }

QSqlDatabase KavioDb() {
    return AskDbThread(QSqlDatabase(), [] { return ThreadDb(); });
}

bool ReconnectDatabase(const QString& path, const QString& host) {
    ForgetServerClock();
    Target t;
    {
        std::lock_guard lock(Sh().mu);
        Target& shared = Sh().target;
        shared.path = path;
        shared.host = host;
        shared.port = TheSettings().ServerPort > 0 ? TheSettings().ServerPort : 3050;
        shared.user = DbUser();
        shared.closed = false;
        ++shared.generation;
        t = shared;
        Sh().password = DbPassword();
    }
    const QString password = DbPassword();
    auto ok = std::make_shared<bool>(false);
    try {
        RunOnDbThread([ok, t, password] { *ok = OpenOnThread(t, password); }, DbOpenBoundMs());
    } catch (const DbError& e) {
        SetLastError(e.detail());
        return false;
    }
    return *ok;
}

QString DatabasePathForConnection(const QString& path) {
    const QString name = path.trimmed();
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u':') ||
        ThePaths().ExeDir.isEmpty())
        return name;
    const QString local = ThePaths().ExeDirBS + name;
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
KAVIO_PROGRAM_STATE_KEPT(serial, "unique within the process: probe connection names never repeat");

bool ReconnectDatabaseFromSettings() { return ReconnectDatabase(TheSettings().DbFile, TheSettings().ServerHost); }

void CloseDatabase() {
    ForgetServerClock();
    {
        std::lock_guard lock(Sh().mu);
        ++Sh().target.generation;
        Sh().target.closed = true;
    }
    for (DbChannel ch : {DbChannel::Main, DbChannel::Refresh}) {
        DbChannelScope scope(ch);
        try {
            RunOnDbThread([] { CloseOnThread(); });
        } catch (const DbError&) {}
        PauseOf(ch).since.invalidate();
    }
}

bool IsDatabaseOpen() {
    return AskDbThread(false, [] { return OpenOnThreadNow(); });
}

bool DatabaseTargetSet() {
    std::lock_guard lock(Sh().mu);
    return !Sh().target.closed && !Sh().target.path.isEmpty();
}

QString LastDatabaseError() {
    std::lock_guard lock(Sh().mu);
    return Sh().lastError;
}

namespace {

// What an opening attempt of PrepareServerAccess came to.
struct AccessOutcome {
    bool slow = false, reopened = false;
    std::atomic<bool> finished{false}; // the database thread got through its part
};

// The settings read on the calling thread for an opening attempt: the
// target, and whether the pause after a slow attempt still runs.
struct AccessPlan {
    Target target;
    bool paused = false;
};

AccessPlan PlanServerAccess() {
    AccessPlan plan;
    Target t = CurrentTarget();
    if (t.closed || t.path.isEmpty()) {
        std::lock_guard lock(Sh().mu);
        Target& shared = Sh().target;
        shared.path = TheSettings().DbFile;
        shared.host = TheSettings().ServerHost;
        shared.port = TheSettings().ServerPort > 0 ? TheSettings().ServerPort : 3050;
        shared.user = DbUser();
        if (shared.closed) {
            shared.closed = false;
            ++shared.generation;
        }
        t = shared;
    }
    plan.target = t;
    std::lock_guard lock(Sh().mu);
    Sh().password = DbPassword();
    const RetryPause& pause = PauseOf(CurrentDbChannel());
    plan.paused = pause.since.isValid() && pause.generation == t.generation && pause.since.elapsed() < gRetryPauseMs;
    return plan;
}

// On the database thread: the connection opened again when it is not open,
// is on another database, or was lost.
void ReopenOnThread(const Target& t, const QString& password, AccessOutcome& o) {
    const bool current = tlState.generation == t.generation;
    // Another channel found the server gone since this link was
    // opened: this link is as dead, although it has not failed yet.
    const bool dropped = tlState.lostEpoch != LostEpoch();
    if (tlState.inTransaction || (current && OpenOnThreadNow() && !tlState.lost && !dropped))
        return;
    if (current && tlState.lost)
        NoteLinkGoneForAll();
    // A link the server dropped still reports itself open: it is
    // closed first, so the reopening starts from nothing.
    QElapsedTimer attempt;
    attempt.start();
    CloseOnThread();
    if (OpenOnThread(t, password)) {
        o.reopened = true;
        return;
    }
    tlState.lost = true;
    o.slow = attempt.elapsed() >= kSlowAttemptMs;
    // A server that refuses the link is gone (stopped, restarting, or
    // another one now): its clock is learnt again from its next answer. One
    // that gives no answer keeps the clock known, so nobody waits for it.
    if (!o.slow)
        ForgetServerClock();
}

// The pause after the attempt, on the calling thread.
void NoteAccessOutcome(DbChannel ch, const Target& t, bool slow, bool reopened) {
    std::lock_guard lock(Sh().mu);
    RetryPause& pause = PauseOf(ch);
    if (slow) {
        pause.since.start();
        pause.generation = t.generation;
    } else if (reopened) {
        pause.since.invalidate();
    }
}

} // namespace

// Before every statement of a database thread's own connection. The
// target and the password are those of the last opening (the configuration
// is read on the calling threads only). While one thread's attempt runs, the
// others of its channel do not start one: it counts as slow until it ended.
void RestoreLinkBeforeStatement() {
    if (!OnDbThread() || tlState.inTransaction || DbProgramEnding())
        return;
    Target t;
    QString password;
    const DbChannel ch = DbThreadChannel();
    bool sound = false;
    {
        std::lock_guard lock(Sh().mu);
        t = Sh().target;
        if (t.closed || t.path.isEmpty())
            return;
        sound = tlState.generation == t.generation && !tlState.lost && tlState.lostEpoch == Sh().lostEpoch;
    }
    if (sound && OpenOnThreadNow())
        return;
    {
        std::lock_guard lock(Sh().mu);
        RetryPause& pause = PauseOf(ch);
        if (pause.since.isValid() && pause.generation == t.generation && pause.since.elapsed() < gRetryPauseMs)
            return;
        pause.since.start();
        pause.generation = t.generation;
        password = Sh().password;
    }
    AccessOutcome o;
    ReopenOnThread(t, password, o);
    NoteAccessOutcome(ch, t, o.slow, o.reopened || !o.slow);
}

// Besides what the header says, a link opened before another channel found
// its own link gone and opened it again is opened again too: the server went
// away meanwhile (a restart drops every link), and a dropped link still
// reports itself open until a statement fails on it.
void PrepareServerAccess() {
    if (TheSettings().DbMode != StorageMode::Network)
        return;
    // The settings are read here; the reopening runs on the database thread.
    const AccessPlan plan = PlanServerAccess();
    if (plan.paused)
        return;
    const Target t = plan.target;
    const QString password = DbPassword();
    auto out = std::make_shared<AccessOutcome>();
    bool slow = false;
    try {
        RunOnDbThread([out, t, password] { ReopenOnThread(t, password, *out); });
        slow = out->slow;
    } catch (const DbError& e) {
        // The attempt found no answer within the bound.
        SetLastError(e.detail());
        slow = true;
    }
    NoteAccessOutcome(CurrentDbChannel(), t, slow, out->reopened);
}

namespace {

struct PlannedAccess {
    bool network = false;
    AccessPlan plan;
    QString password;
    DbChannel channel = DbChannel::Main;
    AccessOutcome outcome;
    bool timedOut = false;
};

} // namespace

ServerAccessStep PlanServerAccessStep() {
    auto p = std::make_shared<PlannedAccess>();
    p->network = TheSettings().DbMode == StorageMode::Network;
    if (p->network) {
        p->plan = PlanServerAccess();
        p->password = DbPassword();
        p->channel = CurrentDbChannel();
    }
    return {p};
}

void RunServerAccessStep(const ServerAccessStep& step) {
    auto* p = static_cast<PlannedAccess*>(step.plan.get());
    if (!p || !p->network || p->plan.paused)
        return;
    const Target t = p->plan.target;
    const QString password = p->password;
    AccessOutcome& out = p->outcome;
    try {
        RunOnDbThread([&out, t, password] { ReopenOnThread(t, password, out); });
    } catch (const DbError& e) {
        SetLastError(e.detail());
        p->timedOut = true;
    }
}

void NoteServerAccessStep(const ServerAccessStep& step) {
    auto* p = static_cast<PlannedAccess*>(step.plan.get());
    if (!p || !p->network || p->plan.paused)
        return;
    NoteAccessOutcome(p->channel, p->plan.target, p->outcome.slow || p->timedOut, p->outcome.reopened);
}

void ProbeServerAsync(std::function<void(std::exception_ptr)> done) {
    if (TheSettings().DbMode != StorageMode::Network) {
        done(nullptr);
        return;
    }
    const AccessPlan plan = PlanServerAccess();
    const Target t = plan.target;
    const bool paused = plan.paused;
    const QString password = DbPassword();
    const DbChannel ch = CurrentDbChannel();
    auto out = std::make_shared<AccessOutcome>();
    RunOnDbThreadAsync(
        [out, t, password, paused] {
            struct Finished {
                AccessOutcome& o;
                ~Finished() { o.finished = true; }
            } finished{*out};
            if (!paused)
                ReopenOnThread(t, password, *out);
            QSqlDatabase db = ThreadDb();
            if (!db.isOpen() || tlState.lost)
                throw DbError(QStringLiteral("The database connection is not open"), DbErrorKind::Connection);
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("select 1 from RDB$DATABASE"))) {
                const QSqlError e = q.lastError();
                tlState.lost = true;
                throw DbError(QStringLiteral("The database server did not answer: ") + e.text(),
                              DbErrorKind::Connection);
            }
            q.finish();
        },
        [out, t, ch, done](std::exception_ptr error) {
            // No answer within the bound: the attempt counts as a slow one.
            const bool timedOut = error && !out->finished;
            if (timedOut) {
                try {
                    std::rethrow_exception(error);
                } catch (const DbError& e) {
                    SetLastError(e.detail());
                } catch (...) {}
            }
            NoteAccessOutcome(ch, t, out->slow || timedOut, out->reopened);
            done(error);
        });
}

DbTransaction::DbTransaction() {
    RunOnDbThread([] {
        if (tlState.inTransaction)
            throw DbError(QStringLiteral("A transaction is already open"));
        RestoreLinkBeforeStatement();
        QSqlDatabase db = ThreadDb();
        if (!db.isOpen()) {
            NoteConnectionLost();
            throw DbError(QStringLiteral("The database connection is not open"), DbErrorKind::Connection);
        }
        QElapsedTimer since;
        since.start();
        bool begun = db.transaction();
        if (!begun && since.elapsed() < kSlowAttemptMs) {
            // A link the server dropped fails at once: it is opened again
            // and the transaction begun on the new one.
            tlState.lost = true;
            RestoreLinkBeforeStatement();
            db = ThreadDb();
            begun = db.isOpen() && db.transaction();
        }
        if (!begun) {
            // Starting a transaction fails only when the link is bad.
            const QSqlError e = db.lastError();
            NoteConnectionLost();
            throw DbError(QStringLiteral("Could not start the transaction: ") + e.text() +
                              QStringLiteral(" (SQL code ") + e.nativeErrorCode() + u')',
                          DbErrorKind::Connection);
        }
        tlState.inTransaction = true;
    });
    active_ = true;
}

DbTransaction::~DbTransaction() { rollback(); }

// A commit may take its time on a busy disk, and one cut while it runs leaves
// the caller not knowing whether it was stored: it waits as long as an
// opening does.
void DbTransaction::commit() {
    if (!active_)
        throw DbError(QStringLiteral("No transaction is open"));
    const std::atomic<bool>* givenUp = tlGivenUp;
    try {
        RunOnDbThread(
            [givenUp] {
                QSqlDatabase db = ThreadDb();
                if (givenUp && givenUp->load()) {
                    tlState.inTransaction = false;
                    if (db.isOpen())
                        db.rollback();
                    throw DbError(QStringLiteral("The work was given up before its commit"), DbErrorKind::Connection);
                }
                if (!db.commit()) {
                    const QSqlError e = db.lastError();
                    tlState.inTransaction = false;
                    db.rollback();
                    throw DbError(e, QString());
                }
                tlState.inTransaction = false;
                if (gLoseCommitAnswer.exchange(false)) {
                    NoteConnectionLost();
                    throw DbError(QStringLiteral("The answer to a commit was lost"), DbErrorKind::Connection);
                }
            },
            DbOpenBoundMs());
    } catch (...) {
        active_ = false;
        throw;
    }
    active_ = false;
}

void DbTransaction::rollback() {
    if (!active_)
        return;
    active_ = false;
    try {
        RunOnDbThread([] {
            tlState.inTransaction = false;
            QSqlDatabase db = ThreadDb();
            if (db.isOpen())
                db.rollback();
        });
    } catch (const DbError&) {
        // A connection cut or given up takes its transaction with it.
    }
}

DbGiveUpScope::DbGiveUpScope(const std::atomic<bool>& givenUp) : previous_(tlGivenUp) { tlGivenUp = &givenUp; }
DbGiveUpScope::~DbGiveUpScope() { tlGivenUp = previous_; }
bool DbWorkGivenUp() { return tlGivenUp && tlGivenUp->load(); }

void DbHandedWork::ended() {
    const std::lock_guard lock(mu);
    finished_ = true;
}

bool DbHandedWork::takeBack(bool& finished) {
    const std::lock_guard lock(mu);
    if (takenBack_)
        return false;
    takenBack_ = true;
    finished = finished_;
    if (!finished_)
        givenUp = true;
    return true;
}

void LoseNextCommitAnswer() { gLoseCommitAnswer = true; }

bool InExplicitTransaction() {
    return AskDbThread(false, [] { return tlState.inTransaction; });
}
