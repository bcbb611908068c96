#pragma once
// The network refresh timer TimerAnalizDB. The main window owns the QTimer;
// this module is the only one that starts, stops and paces it, and the rule
// that says whether it runs is written here once:
//
//   it runs when IsNetworkSync() is true, or in the hall in network mode
//   while a pass is owed (RefreshPassOwed), its interval is above 0 (a QTimer
//   of interval 0 would fire without pause) and no RefreshPause holds.
//
// Work that must not meet a refresh holds a RefreshPause for its length.
// Pauses nest: only the outermost one restarts the timer by the rule when it
// ends, so an inner step never lets a refresh in under the outer one.
//
// A refresh pass holds a pause of its own from its first statement to its
// last slice, however many turns of the event loop it takes: the timer waits
// for the pass's end and then runs by the rule again. Nothing else (showing
// a table, a screen's repaint) decides whether the refresh runs.

class QTimer;

// The timer as this module drives it. The real one is the main window's
// QTimer (SetRefreshTimer); a test may put its own in its place.
class RefreshTimerPort {
public:
    virtual ~RefreshTimerPort() = default;
    virtual bool isActive() const = 0;
    virtual int interval() const = 0; // milliseconds
    virtual void setInterval(int ms) = 0;
    virtual void start() = 0;
    virtual void stop() = 0;
};

// The main window's TimerAnalizDB (nullptr: none). A deleted timer counts as
// none.
void SetRefreshTimer(QTimer* timer);
QTimer* RefreshTimer();
// A stand-in for the timer (tests); nullptr takes it out again.
void SetRefreshTimerPort(RefreshTimerPort* port);
// No timer, no stand-in, no pause.
void ResetRefreshTimer();

// Whether the network refresh belongs to the current screen: network mode
// and either the hall (WorkMode 1) with AvtoDobav or the kitchen (WorkMode 2)
// with AvtoObovK.
bool IsNetworkSync();

// A pass is owed: an order the waiter sent ("Отправить Заказ") waits for a
// server that gave no answer. In the hall the timer then runs also while
// orders are not written automatically, until a pass the server answered
// ended (the refresh says so).
void SetRefreshPassOwed(bool owed);
bool RefreshPassOwed();

bool RefreshTimerRunning();
// The rule above, as it stands now: whether the timer should be running.
bool RefreshTimerShouldRun();
// The period in milliseconds (0 without a timer).
int RefreshInterval();
// A negative period counts as 0. A running timer keeps running.
void SetRefreshInterval(int ms);
void StopRefreshTimer();
// The rule above: starts the timer when it should run, stops it otherwise.
// Inside a pause it stays stopped; the outermost pause applies the rule as it
// ends.
void RestartRefreshTimer();
// Whether a RefreshPause holds now.
bool RefreshPaused();

// The pause of a refresh pass: taken as the pass starts (once, however often
// asked) and let go as it ends, when the timer runs by the rule again.
void BeginRefreshPass();
void EndRefreshPass();
// A refresh pass is on: started and not ended yet (the state file's timed
// save waits for its end).
bool RefreshPassOn();

// Stops the refresh for the life of the object; the outermost pause restarts
// it by the rule when it ends (also when it ends by an exception).
class RefreshPause {
public:
    RefreshPause();
    ~RefreshPause();
    RefreshPause(const RefreshPause&) = delete;
    RefreshPause& operator=(const RefreshPause&) = delete;

    // Ends the pause before the end of the scope; the destructor then does
    // nothing more.
    void resume();
    // Ends the pause and leaves the timer stopped (the program is ending).
    void endStopped();

private:
    bool holding_ = true;
};
