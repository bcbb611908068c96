/*
 * Decides whether the current order may be changed, and frames each order action. A guard adds
 * itself to a shared depth, saves OrderActionIdle and runs its option checks once when built. It
 * restores both when destroyed, so nested guards unwind in order. markChanged stamps the server
 * time and clears the stored flag, and finish then marks, shows and syncs once.
 */
#include "hall/orderview/order_guard.h"

#include "core/base/program_state.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/db/db_common.h"
#include "core/settings/settings.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_view.h"
#include "hall/waiter_login.h"

namespace {
int g_depth = 0;
KAVIO_PROGRAM_STATE_KEPT(g_depth, "a scope's own: open guards on the stack; each closes its own");
} // namespace

int OrderActionGuard::depth() { return g_depth; }

bool CurrentOrderIsDelivery() {
    // A failed look-up leaves the previous order in CurZakaz: never read it then.
    return LocateCurrentOrder() && TheModel().CurZakaz && TheModel().CurZakaz->ID_Dost > 0;
}

bool OrderChangesAllowed() {
    // Checked in this order: the lock, then a logged-out worker where worker log-in is in use,
    // then whether the order view is enabled.
    if (TheDialogExchange().ZakazLocked)
        return false;
    const Settings& s = TheSettings();
    if (s.IspDanBO && s.IspCvOfPar && TheAccessState().WaiterLoggedOut)
        return false;
    return OrderViewEnabled();
}

OrderActionGuard::OrderActionGuard(const OrderActionOptions& options) : options_(options) {
    // The depth rises even for a refused guard, since the destructor lowers it in every case.
    ++g_depth;
    savedIdle_ = TheHallState().OrderActionIdle;

    allowed_ = true;
    if (options_.checkLock && TheDialogExchange().ZakazLocked)
        allowed_ = false;
    if (allowed_ && options_.checkOrderLock && OrderLockHook(TheModel().CurStol, TheModel().CurZak))
        allowed_ = false;
    if (allowed_ && options_.refuseDelivery && CurrentOrderIsDelivery())
        allowed_ = false;
    if (allowed_ && options_.busy)
        TheHallState().OrderActionIdle = false;
}

bool OrderActionGuard::stillAllowed() {
    // A refusal sticks: once false, no later call turns it back to true.
    if (!allowed_)
        return false;
    if (options_.checkLock && !OrderChangesAllowed())
        allowed_ = false;
    if (allowed_ && options_.checkOrderLock && OrderLockHook(TheModel().CurStol, TheModel().CurZak))
        allowed_ = false;
    return allowed_;
}

OrderActionGuard::~OrderActionGuard() {
    TheHallState().OrderActionIdle = savedIdle_;
    --g_depth;
    // pause_ ends after this body: the outermost pause restarts the timer.
}

TDateTime OrderActionGuard::markChanged(AListStol& order) {
    const TDateTime t = ServerNow();
    order.DAT_IZM = t;
    order.ZapBD = false;
    changed_ = true;
    return t;
}

TDateTime OrderActionGuard::markChanged() {
    // Without a located order nothing is stamped and changed_ stays false.
    if (!LocateCurrentOrder() || !TheModel().CurZakaz)
        return ServerNow();
    return markChanged(*TheModel().CurZakaz);
}

double OrderActionGuard::finish() {
    // A second call does nothing and answers 0.
    if (finished_)
        return 0;
    finished_ = true;
    if (!changed_)
        markChanged();
    double total = 0;
    if (options_.show)
        total = ShowTableOrder(true, true);
    if (options_.sync)
        SyncIfNetworked();
    return total;
}
