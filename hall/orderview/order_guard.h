#pragma once
// The frame every order handler shares: pause the network refresh, refuse
// while orders are locked, act, mark the order changed, show it, run one
// refresh in network mode and restart the refresh timer by the sync rule.
//
// The guard is an RAII object: whatever way the handler leaves (an early
// return, a refusal, an exception), its destructor puts OrderActionIdle back
// and, for the outermost guard, restarts the refresh timer by the rule, so a
// failed action never leaves the hall without its refresh or stuck busy.
#include "core/base/types.h"
#include "core/refresh/refresh_timer.h"

#include <utility>

struct AListStol;

// The current order can be located and is a delivery order (ID_Dost > 0).
bool CurrentOrderIsDelivery();

// Whether the orders of the hall may be changed now: not locked, somebody
// logged in when workers log in, the order view enabled. A dialog inside an
// order action lets timers run (the automatic log-out among them), so every
// action asks again after each dialog before it changes anything.
bool OrderChangesAllowed();

struct OrderActionOptions {
    bool checkLock = true;      // refuse while ZakazLocked is set
    bool checkOrderLock = true; // refuse while another workstation holds the current order
    bool refuseDelivery = true; // refuse for a delivery order
    bool busy = false;          // clear OrderActionIdle while acting (no dish is added meanwhile)
    bool sync = true;           // one network refresh after a change
    bool show = true;           // ShowTableOrder(true, true) after a change

    // Only the pause of the refresh and its restart by the rule: no check,
    // no refresh, no show (tab switches, sorting, dialogs of the hall).
    static OrderActionOptions PauseOnly() {
        OrderActionOptions o;
        o.checkLock = o.checkOrderLock = o.refuseDelivery = false;
        o.sync = o.show = false;
        return o;
    }
};

class OrderActionGuard {
public:
    explicit OrderActionGuard(const OrderActionOptions& options = {});
    ~OrderActionGuard();
    OrderActionGuard(const OrderActionGuard&) = delete;
    OrderActionGuard& operator=(const OrderActionGuard&) = delete;

    // Whether the action may go on (the checks of the options passed).
    bool allowed() const { return allowed_; }
    // After a dialog inside the action: the lock, the log-in and the order
    // lock are checked again; false also makes allowed() false.
    bool stillAllowed();

    // The current order (or the one given) gets DAT_IZM := the server time
    // and loses its stored flag, so the next refresh writes it. Returns the
    // time stamped.
    TDateTime markChanged();
    TDateTime markChanged(AListStol& order);
    bool changed() const { return changed_; }

    // The end of a successful change: marks the current order changed unless
    // that was done, shows it and runs one refresh, as the options say.
    // Returns the order total (0 when not shown).
    double finish();

    // Guards alive now.
    static int depth();

private:
    RefreshPause pause_;
    OrderActionOptions options_;
    bool allowed_ = false;
    bool changed_ = false;
    bool finished_ = false;
    bool savedIdle_ = true;
};

// Runs `act` inside a guard. `act` takes the guard and returns true when it
// changed the order; the guard then finishes (mark, show, refresh). Answers
// whether the action ran. Exceptions of `act` pass through after the guard
// has restored the timer and the idle flag.
template <class Act>
bool RunOrderAction(const OrderActionOptions& options, Act&& act) {
    OrderActionGuard guard(options);
    if (!guard.allowed())
        return false;
    if (std::forward<Act>(act)(guard))
        guard.finish();
    return true;
}
