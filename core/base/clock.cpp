/*
 * Lets one installed Clock answer for the local time and for sleeps. An atomic pointer starts at
 * the real clock, which reads Qt's local time and sleeps the thread, and TheClock() reads that
 * pointer. FakeClock keeps a fixed base, a lead and the recorded sleeps under one mutex.
 * ScopedClock swaps itself in on construction and puts the previous pointer back on destruction,
 * so nested scopes must end in reverse order.
 */
#include "core/base/clock.h"
#include "core/base/program_state.h"

#include <QThread>

#include <atomic>

namespace {

class RealClock : public Clock {
public:
    QDateTime currentDateTime() override { return QDateTime::currentDateTime(); }
    void sleep(int ms) override {
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }
};

RealClock& Real() {
    static RealClock clock;
    return clock;
}
KAVIO_PROGRAM_STATE_KEPT(clock, "the program's own service object: the workstation's clock");

std::atomic<Clock*>& Installed() {
    static std::atomic<Clock*> clock{&Real()};
    return clock;
}
KAVIO_PROGRAM_STATE_KEPT(
    clock, "an installed service: a fake clock stays installed for the life of the scope that installed it");

} // namespace

// The acquire load pairs with the release store of ~ScopedClock and the exchange of the
// ScopedClock constructor.
Clock& TheClock() { return *Installed().load(std::memory_order_acquire); }

QDateTime FakeClock::currentDateTime() {
    std::lock_guard lock(mutex_);
    // Without set(), the time is the real time plus the lead. After set(), it is the base plus the
    // lead, e.g. set at 12:00:00 and then sleep(1500) gives 12:00:01.500.
    return (fixed_ ? base_ : QDateTime::currentDateTime()).addMSecs(lead_);
}

TDateTime FakeClock::now() {
    {
        std::lock_guard lock(mutex_);
        // While nothing has moved the clock since set(TDateTime), the value given is answered as
        // it was given, without a round trip through QDateTime.
        if (fixed_ && exactDays_ && lead_ == 0)
            return baseDays_;
    }
    return ToDateTime(currentDateTime());
}

void FakeClock::sleep(int ms) {
    if (ms <= 0)
        return;
    std::lock_guard lock(mutex_);
    sleeps_.push_back(ms);
    lead_ += ms;
}

void FakeClock::set(const QDateTime& t) {
    std::lock_guard lock(mutex_);
    fixed_ = true;
    base_ = t;
    exactDays_ = false;
    lead_ = 0;
}

void FakeClock::set(TDateTime t) {
    const QDateTime at = FromDateTime(t);
    std::lock_guard lock(mutex_);
    fixed_ = true;
    base_ = at;
    baseDays_ = t;
    exactDays_ = true;
    lead_ = 0;
}

void FakeClock::advance(qint64 ms) {
    std::lock_guard lock(mutex_);
    lead_ += ms;
}

std::vector<int> FakeClock::sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

void FakeClock::clearSleeps() {
    std::lock_guard lock(mutex_);
    sleeps_.clear();
}

// exchange() installs this clock and hands back the one it replaces in a single step.
ScopedClock::ScopedClock() : previous_(Installed().exchange(this, std::memory_order_acq_rel)) {}

ScopedClock::~ScopedClock() { Installed().store(previous_, std::memory_order_release); }
