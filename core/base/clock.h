#pragma once
// The workstation's clock and the waits the program makes on the calling
// thread. Every reading of the local date and time and every sleep goes
// through TheClock(); the real clock is there from the start, and a test puts
// a FakeClock in its place for its lifetime with ScopedClock.
//
// The server's time is the database layer's ServerNow(): it asks the server
// in network mode and falls back to this clock.
#include "core/base/types.h"

#include <QDateTime>

#include <mutex>
#include <vector>

class Clock {
public:
    virtual ~Clock() = default;

    // The local date and time of the workstation.
    virtual QDateTime currentDateTime() = 0;
    // Blocks the calling thread for `ms` milliseconds; nothing for 0 or less.
    virtual void sleep(int ms) = 0;

    // The same moment as TDateTime and as milliseconds since the epoch.
    virtual TDateTime now() { return ToDateTime(currentDateTime()); }
    qint64 msecsSinceEpoch() { return currentDateTime().toMSecsSinceEpoch(); }
};

// The installed clock (the real one unless a ScopedClock is alive).
Clock& TheClock();

// A clock for tests. Until set() its time runs with the real clock; set()
// stops it at the given moment (now() then answers a TDateTime given to set()
// exactly as it was given). A sleep returns at once, is recorded and moves
// the clock on by its length, as a real one would; advance() moves it on
// without a sleep. Safe to read from worker threads.
class FakeClock : public Clock {
public:
    QDateTime currentDateTime() override;
    TDateTime now() override;
    void sleep(int ms) override;

    void set(const QDateTime& t);
    void set(TDateTime t);
    void advance(qint64 ms);
    // The sleeps asked for so far, in order (0 and less are not recorded).
    std::vector<int> sleeps() const;
    void clearSleeps();

private:
    mutable std::mutex mutex_;
    bool fixed_ = false;
    QDateTime base_;         // fixed_: the moment set
    TDateTime baseDays_ = 0; // and as given, when given as TDateTime
    bool exactDays_ = false;
    qint64 lead_ = 0; // moved on since then (or ahead of the real clock)
    std::vector<int> sleeps_;
};

// Installs a FakeClock for its lifetime and puts the previous clock back.
class ScopedClock : public FakeClock {
public:
    ScopedClock();
    explicit ScopedClock(TDateTime t) : ScopedClock() { set(t); }
    explicit ScopedClock(const QDateTime& t) : ScopedClock() { set(t); }
    ~ScopedClock() override;
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};
