#include "core/refresh/refresh_timer.h"
#include "core/base/program_state.h"

#include "core/settings/settings.h"
#include "core/settings/work_modes.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace {

// The DbMode value that IsNetworkSync and OwedInTheHall compare against.
constexpr quint8 kNetworkMode = 2;

// The main window's QTimer as a port.
class QTimerPort final : public RefreshTimerPort {
public:
    // QPointer becomes null when the QTimer is deleted. The methods below do not check it, and
    // Port() returns this port only while the timer exists.
    QPointer<QTimer> timer;
    bool isActive() const override { return timer->isActive(); }
    int interval() const override { return timer->interval(); }
    void setInterval(int ms) override { timer->setInterval(ms); }
    void start() override { timer->start(); }
    void stop() override { timer->stop(); }
};

struct State {
    QTimerPort real;
    RefreshTimerPort* standIn = nullptr;
    // Counts every live RefreshPause, plus one while a pass is on.
    int pauses = 0;
    // A refresh pass holds one of the pauses.
    bool passOn = false;
    bool owed = false;
};

State& S() {
    static State state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetRefreshTimer);

RefreshTimerPort* Port() {
    State& s = S();
    if (s.standIn)
        return s.standIn;
    return s.real.timer ? &s.real : nullptr;
}

} // namespace

void SetRefreshTimer(QTimer* timer) { S().real.timer = timer; }
QTimer* RefreshTimer() { return S().real.timer.data(); }
void SetRefreshTimerPort(RefreshTimerPort* port) { S().standIn = port; }

void ResetRefreshTimer() {
    State& s = S();
    s.real.timer = nullptr;
    s.standIn = nullptr;
    s.pauses = 0;
    s.passOn = false;
    s.owed = false;
}
KAVIO_PROGRAM_RESET(ResetRefreshTimer, kResetRankCore + 61);

bool IsNetworkSync() {
    const Settings& s = TheSettings();
    if (s.DbMode != kNetworkMode)
        return false;
    return (s.WorkMode == WorkMode::Hall && s.AvtoDobav) || (s.WorkMode == WorkMode::Kitchen && s.AvtoObovK);
}

bool RefreshTimerRunning() {
    RefreshTimerPort* t = Port();
    return t && t->isActive();
}

int RefreshInterval() {
    RefreshTimerPort* t = Port();
    return t ? t->interval() : 0;
}

void SetRefreshInterval(int ms) {
    if (RefreshTimerPort* t = Port())
        t->setInterval(std::max(0, ms));
}

void StopRefreshTimer() {
    if (RefreshTimerPort* t = Port())
        t->stop();
}

bool RefreshPaused() { return S().pauses > 0; }

void SetRefreshPassOwed(bool owed) {
    State& s = S();
    // Setting the value it already has changes nothing. A real change applies the rule at once
    // unless a pause holds.
    if (s.owed == owed)
        return;
    s.owed = owed;
    if (!RefreshPaused())
        RestartRefreshTimer();
}

bool RefreshPassOwed() { return S().owed; }

namespace {

bool OwedInTheHall() {
    const Settings& s = TheSettings();
    return S().owed && s.DbMode == kNetworkMode && s.WorkMode == WorkMode::Hall;
}

} // namespace

bool RefreshTimerShouldRun() {
    return (IsNetworkSync() || OwedInTheHall()) && RefreshInterval() > 0 && !RefreshPaused();
}

void RestartRefreshTimer() {
    RefreshTimerPort* t = Port();
    if (!t)
        return;
    if (RefreshTimerShouldRun())
        t->start();
    else
        t->stop();
}

RefreshPause::RefreshPause() {
    ++S().pauses;
    // Stops the timer even when the pause is nested inside another.
    StopRefreshTimer();
}

RefreshPause::~RefreshPause() { resume(); }

void RefreshPause::resume() {
    if (!holding_)
        return;
    holding_ = false;
    State& s = S();
    // Only the holder that brings the count to zero restarts the timer. The check above zero keeps
    // a count already cleared by ResetRefreshTimer from going negative.
    if (s.pauses > 0 && --s.pauses == 0)
        RestartRefreshTimer();
}

void BeginRefreshPass() {
    State& s = S();
    // The flag means a pass takes at most one pause, however often it is begun.
    if (s.passOn)
        return;
    s.passOn = true;
    ++s.pauses;
    StopRefreshTimer();
}

void EndRefreshPass() {
    State& s = S();
    if (!s.passOn)
        return;
    s.passOn = false;
    if (s.pauses > 0 && --s.pauses == 0)
        RestartRefreshTimer();
}

bool RefreshPassOn() { return S().passOn; }

void RefreshPause::endStopped() {
    if (!holding_)
        return;
    holding_ = false;
    State& s = S();
    // Gives up the pause without applying the rule, so the timer stays stopped even when this was
    // the last pause.
    if (s.pauses > 0)
        --s.pauses;
}
