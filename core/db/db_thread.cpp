#include "core/db/db_thread.h"

#include "core/base/program_state.h"
#include "core/db/db_connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QSqlDatabase>
#include <QThread>
#include <QTimer>

#include <ibase.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// One call handed to a database thread.
struct Task {
    std::function<void()> f;
    std::mutex mu;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr error;
    QEventLoop* loop = nullptr;     // the caller's wait, while it runs
    std::function<void()> onFinish; // a call not waited for: tells its caller
};

// A database thread with its own connection. Never freed: a thread given up
// while it hangs in the client library finishes whenever the call returns,
// and an idle one waits until the program ends.
struct Worker {
    DbChannel channel = DbChannel::Main;
    int serial = 0;
    QString connectionName;
    std::mutex mu;
    std::condition_variable cv;
    std::deque<std::shared_ptr<Task>> queue;
    bool givenUp = false;
    std::atomic<isc_db_handle> handle{0};
};

constexpr int kEndWaitMs = 3000;

// Set once the application object is being destroyed: from then on the
// statics of Qt and of this program may be gone at any moment, so a database
// thread that comes back from a long call (one given up when its server
// hung) opens nothing again, logs nothing and leaves its connection as it is.
std::atomic<bool> gEnding{false};
KAVIO_PROGRAM_STATE_KEPT(gEnding, "set once for the process: at the program's end");

thread_local Worker* tlWorker = nullptr;
thread_local DbChannel tlChannel = DbChannel::Main;
thread_local int tlWaiting = 0;
KAVIO_PROGRAM_STATE_KEPT(tlWorker, "a thread's own: each database thread's");
KAVIO_PROGRAM_STATE_KEPT(tlChannel, "a thread's own: each database thread's");
KAVIO_PROGRAM_STATE_KEPT(tlWaiting, "a thread's own: each database thread's");

// The bounds a start finds: of a call on each channel, and of an opening.
constexpr int kMainCallBoundMs = 5000;
constexpr int kRefreshCallBoundMs = 3000;
constexpr int kOpenBoundMs = 20000;

struct Channels {
    std::mutex mu;
    Worker* workers[2] = {nullptr, nullptr};
    int bounds[2] = {kMainCallBoundMs, kRefreshCallBoundMs};
    int openBound = kOpenBoundMs;
    int serial = 0;
    std::atomic<double> longestBlocked{0};
    std::atomic<double> freeWait{0};
    std::atomic<qint64> handedOver{0};
    std::vector<Worker*> all; // every thread of the run, given up or not
    std::atomic<int> busy{0}; // threads in a call now, and cuts under way
};

Channels& C() {
    static Channels* c = new Channels; // outlives the threads that use it
    return *c;
}
KAVIO_PROGRAM_STATE_KEPT(
    c, "a worker thread's: the database threads, which outlive a reset; the waits and bounds have resets of their own");

// The bounds of the calls and of the opening as a start finds them.
void ResetDbBounds() {
    std::lock_guard lock(C().mu);
    C().bounds[0] = kMainCallBoundMs;
    C().bounds[1] = kRefreshCallBoundMs;
    C().openBound = kOpenBoundMs;
}
KAVIO_PROGRAM_RESET(ResetDbBounds, kResetRankCore + 75);

int Index(DbChannel ch) { return ch == DbChannel::Main ? 0 : 1; }

void Finish(Task& task) {
    std::lock_guard lock(task.mu);
    task.done = true;
    if (task.loop)
        QMetaObject::invokeMethod(task.loop, "quit", Qt::QueuedConnection);
    task.cv.notify_all();
}

void Run(Worker* w) {
    tlWorker = w;
    for (;;) {
        std::shared_ptr<Task> task;
        {
            std::unique_lock lock(w->mu);
            w->cv.wait(lock, [&] { return !w->queue.empty() || w->givenUp; });
            ++C().busy; // from here until the next wait, or the end
            if (w->queue.empty())
                break;
            task = w->queue.front();
            w->queue.pop_front();
        }
        try {
            task->f();
        } catch (...) {
            task->error = std::current_exception();
        }
        Finish(*task);
        if (task->onFinish)
            task->onFinish();
        {
            std::lock_guard lock(w->mu);
            if (w->givenUp && w->queue.empty())
                break; // still counted busy until its connection is gone
        }
        --C().busy;
    }
    // A thread given up: its connection goes with it, unless the program is
    // ending and Qt SQL's own registry may be gone already.
    if (!gEnding.load() && QSqlDatabase::contains(w->connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(w->connectionName, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(w->connectionName);
    }
    tlWorker = nullptr;
    --C().busy;
}

void NoteProgramEnding();

Worker* WorkerOf(DbChannel ch) {
    Channels& c = C();
    std::lock_guard lock(c.mu);
    Worker*& w = c.workers[Index(ch)];
    if (!w) {
        // The first thread of the run ties the end of the program to the
        // application object's, which goes before the statics do.
        static const bool hooked = [] {
            if (QCoreApplication::instance())
                qAddPostRoutine(NoteProgramEnding);
            return true;
        }();
        (void)hooked;
        w = new Worker;
        w->channel = ch;
        const int n = c.serial++;
        w->serial = n;
        c.all.push_back(w);
        w->connectionName = ch == DbChannel::Main && n == 0
                                ? QString::fromLatin1(kKavioConnection)
                                : QString::fromLatin1(kKavioConnection) +
                                      (ch == DbChannel::Main ? QStringLiteral("#") : QStringLiteral("@")) +
                                      QString::number(n);
        std::thread(Run, w).detach();
    }
    return w;
}

// Cuts the connection of a hung call from outside, so the call returns with
// an error; done on a thread of its own, as the client library may take its
// time over it.
void CutConnection(Worker* w) {
    isc_db_handle h = w->handle.load();
    if (!h)
        return;
    ++C().busy; // in the client library until the cut returns
    std::thread([h]() mutable {
        ISC_STATUS_ARRAY status{};
        fb_cancel_operation(status, &h, fb_cancel_abort);
        --C().busy;
    }).detach();
}

// When the process exits with a database call still running: it ends at
// once, with its exit status, before any static is destroyed. The call's
// thread may come back at any moment (or never, from a server that hangs),
// and it returns into Qt SQL, the client library and this program, whose
// statics the exit would destroy under it; the client library's own end
// would moreover wait for that call for ever. The link goes with the
// process, and the server takes back what the call had not committed.
void EndAtOnceIfACallRuns(int status, void*) {
    if (C().busy.load() == 0)
        return;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

// The program ends (its application object goes, before the statics): no
// thread opens a link again, and the end waits a little for the calls still
// running (and the cuts under way) to come back. Their links are not cut
// now: a cut while its thread comes back from the call races that thread's
// next steps in the client library. A thread that stays in the client
// library longer (a server that hangs) keeps the statics from being
// destroyed: the process then ends without them.
void NoteProgramEnding() {
    gEnding.store(true);
    Channels& c = C();
    if (c.busy.load() == 0)
        return;
    QElapsedTimer waited;
    waited.start();
    while (c.busy.load() > 0 && waited.elapsed() < kEndWaitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (c.busy.load() == 0)
        return;
    qWarning("A database call still runs as the program ends: the program ends without waiting for it");
    // Registered last, this runs first when the process exits.
    on_exit(EndAtOnceIfACallRuns, nullptr);
}

// Waits for `task` with the event loop running, until `deadline` ms of
// `clock` have passed. True when it is done.
bool WaitWithEvents(Task& task, const QElapsedTimer& clock, qint64 deadline) {
    QElapsedTimer free;
    free.start();
    struct Counted {
        QElapsedTimer& t;
        ~Counted() {
            const double ms = double(t.nsecsElapsed()) / 1e6;
            double seen = C().freeWait.load();
            while (!C().freeWait.compare_exchange_weak(seen, seen + ms)) {}
        }
    } counted{free};
    while (clock.elapsed() < deadline) {
        QEventLoop loop;
        {
            std::lock_guard lock(task.mu);
            if (task.done)
                return true;
            task.loop = &loop;
        }
        QTimer::singleShot(int(std::max<qint64>(1, std::min<qint64>(deadline - clock.elapsed(), 100))), &loop,
                           &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        std::lock_guard lock(task.mu);
        task.loop = nullptr;
        if (task.done)
            return true;
    }
    std::lock_guard lock(task.mu);
    return task.done;
}

bool WaitBlocked(Task& task, int ms) {
    std::unique_lock lock(task.mu);
    return task.cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return task.done; });
}

// How long a caller waits before it lets its event loop run.
constexpr int kBlockedWaitMs = 40;
// After the connection was cut: how long the thread has to come back.
constexpr int kCutGraceMs = 600;

} // namespace

// The channel goes on with a new thread; `w` ends when its call returns.
void GiveUp(DbChannel ch, Worker* w) {
    {
        std::lock_guard lock(C().mu);
        if (C().workers[Index(ch)] == w)
            C().workers[Index(ch)] = nullptr;
    }
    {
        std::lock_guard lock(w->mu);
        w->givenUp = true;
    }
    w->cv.notify_one();
}

void RunOnDbThread(const std::function<void()>& f, int boundMs, bool longCall) {
    if (tlWorker) {
        f();
        return;
    }
    if (tlWaiting > 0)
        throw DbError(QStringLiteral("A database call was made while another one was waited for"),
                      DbErrorKind::Connection);
    const DbChannel ch = tlChannel;
    Worker* w = WorkerOf(ch);
    ++C().handedOver;
    auto task = std::make_shared<Task>();
    task->f = f;
    {
        std::lock_guard lock(w->mu);
        w->queue.push_back(task);
    }
    w->cv.notify_one();

    ++tlWaiting;
    struct Waiting {
        ~Waiting() { --tlWaiting; }
    } waiting;
    QElapsedTimer clock;
    clock.start();
    const qint64 bound = boundMs > 0 ? boundMs : DbCallBoundMs(ch);
    const bool events = QCoreApplication::instance() && QThread::currentThread() == qApp->thread();
    bool done = WaitBlocked(*task, events ? int(std::min<qint64>(longCall ? 1 : kBlockedWaitMs, bound)) : int(bound));
    {
        const double blocked = double(clock.nsecsElapsed()) / 1e6;
        double seen = C().longestBlocked.load();
        while (blocked > seen && !C().longestBlocked.compare_exchange_weak(seen, blocked)) {}
    }
    if (!done && events)
        done = WaitWithEvents(*task, clock, bound);
    if (!done) {
        qWarning("A database call gave no answer within %lld ms: its connection is cut", bound);
        CutConnection(w);
        done = events ? WaitWithEvents(*task, clock, bound + kCutGraceMs) : WaitBlocked(*task, kCutGraceMs);
        if (!done) {
            // The thread stays in the client library: the channel goes on
            // with a new one, and this one ends when the call returns.
            GiveUp(ch, w);
        }
        throw DbError(QStringLiteral("The database server gave no answer within ") + QString::number(bound) +
                          QStringLiteral(" ms"),
                      DbErrorKind::Connection);
    }
    if (task->error)
        std::rethrow_exception(task->error);
}

void RunOnDbThreadAsync(std::function<void()> f, std::function<void(std::exception_ptr)> done, int boundMs) {
    QCoreApplication* app = QCoreApplication::instance();
    if (tlWorker || !app) {
        std::exception_ptr error;
        try {
            f();
        } catch (...) {
            error = std::current_exception();
        }
        done(error);
        return;
    }
    const DbChannel ch = tlChannel;
    Worker* w = WorkerOf(ch);
    struct Pending {
        std::function<void(std::exception_ptr)> done;
        bool answered = false;
        void answer(std::exception_ptr e) {
            if (answered)
                return;
            answered = true;
            auto d = std::move(done);
            d(e);
        }
    };
    auto pending = std::make_shared<Pending>();
    pending->done = std::move(done);
    auto task = std::make_shared<Task>();
    task->f = std::move(f);
    // The worker holds the task only weakly here: the post carries it.
    std::weak_ptr<Task> weak = task;
    QPointer<QCoreApplication> target(app);
    task->onFinish = [weak, pending, target] {
        const std::shared_ptr<Task> t = weak.lock();
        if (!t || !target)
            return;
        std::exception_ptr error = t->error;
        QMetaObject::invokeMethod(
            target.data(), [pending, error] { pending->answer(error); }, Qt::QueuedConnection);
    };
    {
        std::lock_guard lock(w->mu);
        w->queue.push_back(task);
    }
    w->cv.notify_one();
    const int bound = boundMs > 0 ? boundMs : DbCallBoundMs(ch);
    QTimer::singleShot(bound, app, [task, pending, w, ch, bound] {
        {
            std::lock_guard lock(task->mu);
            if (task->done)
                return; // its answer is on its way
        }
        qWarning("A database call gave no answer within %d ms: its connection is cut", bound);
        CutConnection(w);
        pending->answer(std::make_exception_ptr(DbError(QStringLiteral("The database server gave no answer within ") +
                                                            QString::number(bound) + QStringLiteral(" ms"),
                                                        DbErrorKind::Connection)));
        QTimer::singleShot(kCutGraceMs, QCoreApplication::instance(), [task, w, ch] {
            std::lock_guard lock(task->mu);
            if (!task->done)
                GiveUp(ch, w);
        });
    });
}

DbChannelScope::DbChannelScope(DbChannel channel) : previous_(tlChannel) { tlChannel = channel; }
DbChannelScope::~DbChannelScope() { tlChannel = previous_; }
DbChannel CurrentDbChannel() { return tlWorker ? tlWorker->channel : tlChannel; }

void SetDbCallBoundMs(DbChannel channel, int ms) {
    std::lock_guard lock(C().mu);
    C().bounds[Index(channel)] = std::max(ms, 1);
}

int DbCallBoundMs(DbChannel channel) {
    std::lock_guard lock(C().mu);
    return C().bounds[Index(channel)];
}

void SetDbOpenBoundMs(int ms) {
    std::lock_guard lock(C().mu);
    C().openBound = std::max(ms, 1);
}

int DbOpenBoundMs() {
    std::lock_guard lock(C().mu);
    return C().openBound;
}

bool DbCallWaiting() { return tlWaiting > 0; }
DbWaitScope::DbWaitScope() { ++tlWaiting; }
DbWaitScope::~DbWaitScope() { --tlWaiting; }
bool OnDbThread() { return tlWorker != nullptr; }
bool DbProgramEnding() { return gEnding.load(); }
QString DbThreadConnectionName() { return tlWorker ? tlWorker->connectionName : QString(); }
DbChannel DbThreadChannel() { return tlWorker ? tlWorker->channel : DbChannel::Main; }

void PublishDbThreadHandle(const void* handle, int size) {
    if (!tlWorker)
        return;
    isc_db_handle h = 0;
    if (handle && size == int(sizeof h))
        std::memcpy(&h, handle, sizeof h);
    tlWorker->handle.store(h);
}

int CurrentDbThreadSerial() { return tlWorker ? tlWorker->serial : WorkerOf(tlChannel)->serial; }

double LongestBlockedWaitMs() { return C().longestBlocked.load(); }
void ResetLongestBlockedWait() { C().longestBlocked.store(0); }
KAVIO_PROGRAM_RESET(ResetLongestBlockedWait, kResetRankCore + 70);
double FreeWaitMs() { return C().freeWait.load(); }
qint64 DbCallsHandedOver() { return C().handedOver.load(); }
void ResetFreeWait() { C().freeWait.store(0); }
KAVIO_PROGRAM_RESET(ResetFreeWait, kResetRankCore + 80);

void ProcessEventsBetweenDbCalls() {
    if (tlWorker || tlWaiting > 0 || !QCoreApplication::instance() || QThread::currentThread() != qApp->thread())
        return;
    ++tlWaiting;
    struct Waiting {
        ~Waiting() { --tlWaiting; }
    } waiting;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
