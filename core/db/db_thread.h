#pragma once
// Where the program's database work runs. A Qt SQL connection may only be
// used by the thread that opened it, and a server that hangs must not freeze
// the window, so the program's connections live on database threads of
// their own, one per channel: the main one for the actions staff start, and
// one for the network refresh, which reads on its own connection. A thread
// that is not a database thread (the UI thread) hands each call over and
// waits for it; after a short while it waits with its event loop running
// (timers fire and the window paints; user input is held back and delivered
// afterwards), and never longer than the channel's bound. A call past the
// bound is given up: its connection is cut, the call fails as a lost
// connection, and the next call of the channel gets a fresh thread.
#include <QString>

#include <exception>
#include <functional>

enum class DbChannel { Main, Refresh };

// Runs `f` on the database thread of the calling thread's channel (at once
// when the caller is that thread). Rethrows what `f` throws; DbError of the
// connection kind when the bound passed, or when the caller is already
// waiting for a database call (a timer that fired during the wait).
// `boundMs` above 0 takes the place of the channel's bound (opening a
// connection may take longer than a statement). `f` must hold copies of what
// it uses: a call given up goes on after its caller has left. A call known
// to take a while (many reads in one go) lets the event loop run at once
// (`longCall`); a short one is first waited for plainly (40 ms), which costs
// less than running the loop.
void RunOnDbThread(const std::function<void()>& f, int boundMs = 0, bool longCall = false);

// Hands `f` to the database thread of the calling thread's channel and
// returns at once; `done` runs later on the calling thread's event loop (the
// UI thread) with what `f` threw (null when it succeeded), or with a DbError
// of the connection kind once the channel's bound (or `boundMs` above 0)
// passed: the connection is cut then, as for a call waited for. `done` runs
// exactly once. `f` must hold copies of what it uses.
void RunOnDbThreadAsync(std::function<void()> f, std::function<void(std::exception_ptr)> done, int boundMs = 0);

// The channel of the calling thread's database calls while the scope lives.
class DbChannelScope {
public:
    explicit DbChannelScope(DbChannel channel);
    ~DbChannelScope();
    DbChannelScope(const DbChannelScope&) = delete;
    DbChannelScope& operator=(const DbChannelScope&) = delete;

private:
    DbChannel previous_;
};
DbChannel CurrentDbChannel();

// How long a caller waits for one call of the channel, in milliseconds
// (main 5000, refresh 3000).
void SetDbCallBoundMs(DbChannel channel, int ms);
int DbCallBoundMs(DbChannel channel);
// How long a caller waits for a connection to open or a transaction to
// commit (20000).
void SetDbOpenBoundMs(int ms);
int DbOpenBoundMs();

// Whether the calling thread waits for a database call now.
bool DbCallWaiting();
// The calling thread waits for database work of its own (handed over with
// RunOnDbThreadAsync) while the scope lives: it counts as waiting for a
// database call, so a database call made meanwhile (a timer that fired) is
// refused and the refresh waits, as during a wait of RunOnDbThread.
class DbWaitScope {
public:
    DbWaitScope();
    ~DbWaitScope();
    DbWaitScope(const DbWaitScope&) = delete;
    DbWaitScope& operator=(const DbWaitScope&) = delete;
};
// Whether the calling thread is a database thread.
bool OnDbThread();
// Whether the program is ending (its application object is being
// destroyed): a database thread then opens no link again.
bool DbProgramEnding();
// The name under which the calling database thread registered its
// connection with Qt SQL (empty on other threads).
QString DbThreadConnectionName();
// The calling database thread's channel (Main on other threads).
DbChannel DbThreadChannel();
// The attachment of the calling database thread's connection, for cutting
// it when a call hangs (0: none).
void PublishDbThreadHandle(const void* handle, int size);

// A number of the calling thread's channel's current database thread: it
// changes when a thread is given up (what was opened on the old one stays
// there).
int CurrentDbThreadSerial();

// The longest a caller waited without its event loop running, in
// milliseconds, since the last reset (measurements).
double LongestBlockedWaitMs();
void ResetLongestBlockedWait();
// How long the UI thread's waits for database calls let its event loop run
// (the thread was free for other work), in milliseconds, since the last
// reset (measurements).
double FreeWaitMs();
void ResetFreeWait();
// How many calls were handed over to a database thread and waited for, in
// all (measurements: a caller waits for each of them).
qint64 DbCallsHandedOver();

// On the UI thread, between two steps of a long piece of work: runs the
// events that are waiting (timers, paints; user input is held back and
// delivered afterwards), as a wait for a database call does, so the window
// keeps painting. A database call made by one of those events is refused as
// during a wait. Does nothing on other threads or while already inside.
void ProcessEventsBetweenDbCalls();
