// The schedule of the network refresh: when a pass runs and how its steps
// follow each other. A pass is waited for, or, in the hall with the probe
// first, runs in flight: a statement the server must answer goes first, then
// the pass's pending retries, writes and reads are handed to the refresh's
// database thread, and what they bring is applied in short slices from the
// event loop, each waiting while the window is busy. A pass ends once, with
// its failure reported or the connection told back.
#include "core/sync/sync_tick.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_thread.h"
#include "core/db/cash_db.h"
#include "core/db/hall_reads.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/db/reference_db.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/sync/sync_pass.h"
#include "core/sync/sync_view.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <utility>

namespace sync_detail {
namespace {

SyncView& SilentView() {
    static SyncView view;
    return view;
}
KAVIO_PROGRAM_STATE_KEPT(view,
                         "the program's own service object: the silent view used while none is set; it holds nothing");

} // namespace

SyncRuntime& RT() {
    static SyncRuntime rt;
    return rt;
}
KAVIO_PROGRAM_STATE_BY(rt, ResetSyncState);

} // namespace sync_detail

using namespace sync_detail;

namespace {

void HallBranch(TDateTime P) {
    HallPass pass;
    pass.P = P;
    WriteChangedOrders(pass);
    const std::shared_ptr<HallReads> reads = FetchHallReads();
    HallApply apply(pass, reads);
    ApplySlices slices;
    try {
        while (apply.next()) {
            if (slices.due())
                pass.looks.show();
            slices.step();
        }
    } catch (...) {
        // What was applied before the failure is shown all the same.
        pass.looks.show();
        throw;
    }
    pass.looks.show();
    ShowHallMessage(pass, *reads);
    EndHallPass(pass, *reads);
}

// The log gets the failure's detail; the screen its staff text.
void ReportFailure(const QString& text, const DbError* db = nullptr) {
    SyncGlobals& g = TheSyncGlobals();
    ++g.FailedPasses;
    qWarning("Network refresh failed: %s", qUtf8Printable(db ? db->detail() : text));
    if (g.ErrorReported || RT().quiet)
        return;
    g.ErrorReported = true;
    if (db)
        SyncViewInUse().reportDbError(*db);
    else
        SyncViewInUse().reportError(text);
}

// The failure that ended a pass, whatever it was thrown as.
void ReportFailureOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const DbError& e) {
        ReportFailure(QString::fromUtf8(e.what()), &e);
    } catch (const std::exception& e) {
        ReportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportFailure(QStringLiteral("unknown error"));
    }
}

} // namespace

SyncGlobals& TheSyncGlobals() {
    static SyncGlobals g;
    return g;
}
KAVIO_PROGRAM_STATE_BY(g, ResetSyncState);

void ResetSyncState() {
    TheSyncGlobals() = SyncGlobals{};
    // The view, the hooks, the pass's flags and its slice bound as a start
    // finds them; the answers still on their way are forgotten.
    const int generation = RT().generation;
    RT() = SyncRuntime{};
    RT().generation = generation + 1;
    // So is the pass's pause.
    EndRefreshPass();
    SetRefreshPassOwed(false);
}
KAVIO_PROGRAM_RESET(ResetSyncState, kResetRankCore + 91);

void SetSyncView(SyncView* view) { RT().view = view; }
SyncView& SyncViewInUse() { return RT().view ? *RT().view : SilentView(); }

void SetKitchenPassHook(std::function<void(TDateTime)> hook) { RT().kitchenPass = std::move(hook); }

namespace sync_detail {

// An order the waiter sent that a failed or let-go pass left unwritten, or
// whose write is still out, is owed a pass: the timer runs for it by its rule
// (also while orders are not written automatically) until its write is
// stored. One the server answered and refused was told, and waits for the
// waiter.
void NoteSendsOwed(bool failed) {
    const auto& requested = TheSyncGlobals().SendRequested;
    bool owed = failed && !requested.empty();
    for (auto it = requested.begin(); !owed && it != requested.end(); ++it)
        owed = OrderWriteOut(it->first, it->second);
    SetRefreshPassOwed(owed);
}

// The end of a pass: a failure is reported; after a pass that went through,
// a connection told lost is told back.
void EndPass(std::exception_ptr error) {
    if (error) {
        ReportFailureOf(error);
    } else {
        if (TheSyncGlobals().ErrorReported)
            SyncViewInUse().connectionRestored();
        TheSyncGlobals().ErrorReported = false;
    }
    NoteSendsOwed(error != nullptr);
    RT().running = false;
    RT().inFlight = false;
    EndRefreshPass();
}

// A pass in flight is let go (what it applied stays; the next pass reads it
// all again).
void DropPassInFlight() {
    SyncRuntime& rt = RT();
    if (!rt.inFlight)
        return;
    ++rt.generation;
    rt.running = false;
    rt.inFlight = false;
    NoteSendsOwed(true);
    EndRefreshPass();
}

bool PassCurrent(const HallFlight& f) { return f->generation == RT().generation && IsNetworkMode(); }

// The answer of database work a pass handed over: whether the pass goes on.
// Not when it was let go meanwhile, nor when the work failed (the pass ends
// with the failure).
bool PassGoesOn(const HallFlight& f, std::exception_ptr error) {
    if (!PassCurrent(f)) {
        if (f->generation == RT().generation)
            DropPassInFlight();
        return false;
    }
    if (error) {
        EndPass(error);
        return false;
    }
    return true;
}

namespace {

// A slice waits this long at a time while the window is busy, this often
// at most.
constexpr int kBusyRetryMs = 20;
constexpr int kBusyRetries = 100;

// How many calls' bounds the reads of the changed catalogues may take (many
// statements in one go).
constexpr int kReloadBoundCalls = 4;

} // namespace

// Runs `step` from the event loop, on the refresh's channel, once the window
// is free; nothing when the pass was given up meanwhile.
void WhenFree(const HallFlight& f, std::function<void(const HallFlight&)> step, int delayMs) {
    QTimer::singleShot(delayMs, QCoreApplication::instance(), [f, step = std::move(step)] {
        SyncRuntime& rt = RT();
        if (!PassCurrent(f)) {
            if (f->generation == rt.generation)
                DropPassInFlight();
            return;
        }
        if ((rt.busy && rt.busy()) || DbCallWaiting()) {
            if (++f->waits > kBusyRetries) {
                qInfo("The network refresh gave its pass up: the window stayed busy");
                DropPassInFlight();
                return;
            }
            WhenFree(f, step, kBusyRetryMs);
            return;
        }
        f->waits = 0;
        const DbChannelScope channel(DbChannel::Refresh);
        step(f);
    });
}

namespace {

// One slice of the apply, and the next one queued. A slice takes orders
// while what it learnt of their cost says one more and the showing of all it
// changed still end within RT().applySliceMs (at least one order a slice); it
// ends with the screen showing what it applied.
void ApplyHallSlice(const HallFlight& f) {
    QElapsedTimer clock;
    clock.start();
    bool more = true;
    try {
        f->apply->fresh();
        do {
            const qint64 start = clock.nsecsElapsed();
            more = f->apply->next();
            f->longestOrderNs = std::max(f->longestOrderNs, clock.nsecsElapsed() - start);
        } while (more && !f->sliceFull(clock.nsecsElapsed()));
        const bool current = f->pass.looks.currentPending();
        const int buttons = f->pass.looks.buttons();
        const qint64 start = clock.nsecsElapsed();
        f->pass.looks.show();
        f->shown(clock.nsecsElapsed() - start, buttons, current);
    } catch (...) {
        // What was applied before the failure is shown all the same.
        const std::exception_ptr error = std::current_exception();
        f->pass.looks.show();
        EndPass(error);
        return;
    }
    SyncGlobals& g = TheSyncGlobals();
    g.LongestApplySliceMs = std::max(g.LongestApplySliceMs, double(clock.nsecsElapsed()) / 1e6);
    ++g.ApplySlices;
    if (more)
        WhenFree(f, ApplyHallSlice);
    else
        WhenFree(f, FinishHallPass);
}

} // namespace

// The end of a hall pass not waited for: the poll time, then the changed
// catalogues read on the refresh's database thread and applied once the
// window is free. A server that gives no answer has them read again by a
// later pass (their stamps stay).
void EndHallPassInFlight(const HallFlight& f) {
    std::shared_ptr<CatalogueReload> reload;
    try {
        MovePollTime(f->pass);
        const CatalogueReloadRequest what = CataloguesToReload(f->reads->stamps);
        if (AnyToReload(what))
            reload = TakeCatalogueReload(what);
    } catch (...) {
        EndPass(std::current_exception());
        return;
    }
    if (!reload) {
        EndPass(nullptr);
        return;
    }
    RunOnDbThreadAsync([reload] { RunCatalogueReload(*reload); },
                       [f, reload](std::exception_ptr error) {
                           // Given up: what it read is not taken.
                           if (!PassGoesOn(f, error))
                               return;
                           WhenFree(f, [reload](const HallFlight&) {
                               try {
                                   ApplyCatalogueReload(*reload);
                                   CataloguesReloaded();
                               } catch (...) {
                                   EndPass(std::current_exception());
                                   return;
                               }
                               EndPass(nullptr);
                           });
                       },
                       kReloadBoundCalls * DbCallBoundMs(DbChannel::Refresh));
}

// The reads of a hall pass not waited for.
void StartHallReads(const HallFlight& f) {
    const HallReadParams p = HallReadParamsNow();
    auto reads = std::make_shared<HallReads>();
    RunOnDbThreadAsync([p, reads] { ReadHall(p, *reads); },
                       [f, reads](std::exception_ptr error) {
                           if (!PassGoesOn(f, error))
                               return;
                           f->reads = reads;
                           f->apply = std::make_unique<HallApply>(f->pass, reads);
                           WhenFree(f, ApplyHallSlice);
                       });
}

} // namespace sync_detail

namespace {

// Starts a hall pass whose database calls are not waited for; `running`
// stays on until it ended. The server is reached and its time asked on the
// refresh's database thread first.
void StartHallPass() {
    auto f = std::make_shared<HallPassInFlight>();
    f->generation = RT().generation;
    RT().inFlight = true;
    const ServerAccessStep access = PlanServerAccessStep();
    const bool askClock = ServerNowAsksServer();
    auto P = std::make_shared<TDateTime>(0);
    RunOnDbThreadAsync(
        [access, askClock, P] {
            RunServerAccessStep(access);
            *P = askClock ? ServerClockOnLink() : NowDateTime();
        },
        [f, access, P](std::exception_ptr error) {
            if (!PassCurrent(f)) {
                if (f->generation == RT().generation)
                    DropPassInFlight();
                return;
            }
            NoteServerAccessStep(access);
            if (error) {
                EndPass(error);
                return;
            }
            f->pass.P = *P;
            WhenFree(f, RetryPendingOfPass);
        });
}

// One pass now. Waited for, or, with `async` in the hall, started: its reads
// and what follows them come later from the event loop.
void RunPass(bool async = false) {
    SyncRuntime& rt = RT();
    rt.running = true;
    // The timer waits for the pass's end (EndPass).
    BeginRefreshPass();
    // The refresh reads and writes on a connection of its own, off the UI
    // thread.
    const DbChannelScope channel(DbChannel::Refresh);
    ++TheSyncGlobals().Passes;
    if (async && WorkMode(TheSettings().WorkMode) == WorkMode::Hall) {
        StartHallPass();
        return;
    }
    try {
        PrepareServerAccess();
        const TDateTime P = ServerNow();
        // Paid states the server did not take yet go first, before the
        // hall reads the orders that are still open.
        RetryPendingPaidWrites(TheDbGlobals().CompId, P);
        // So are returns of goods whose money went back while the server
        // did not answer.
        RetryPendingReturns();
        switch (WorkMode(TheSettings().WorkMode)) {
        case WorkMode::Hall: HallBranch(P); break;
        case WorkMode::Kitchen:
            if (rt.kitchenPass)
                rt.kitchenPass(P);
            break;
        case WorkMode::Settings: SettingsBranch(); break;
        case WorkMode::BackOffice: BackOfficeBranch(); break;
        default: break; // the cash desk exchanges nothing
        }
    } catch (...) {
        EndPass(std::current_exception());
        return;
    }
    EndPass(nullptr);
}

// The pass once the server answered the probe; while an order action or a
// dialog is on, a little later (a refresh never runs inside a user action).
void PassAfterProbe(int generation, int tries) {
    SyncRuntime& rt = RT();
    // A pass given up since (a reset, the close) let its pause go then.
    if (generation != rt.generation)
        return;
    if (!IsNetworkMode()) {
        EndRefreshPass();
        return;
    }
    if ((rt.busy && rt.busy()) || DbCallWaiting() || rt.running) {
        // The next refresh comes with the timer or the next action.
        if (tries <= 0) {
            EndRefreshPass();
            return;
        }
        QTimer::singleShot(100, QCoreApplication::instance(),
                           [generation, tries] { PassAfterProbe(generation, tries - 1); });
        return;
    }
    RunPass(true);
}

bool OnUiThread() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

void SyncTick() {
    if (!IsNetworkMode())
        return;
    SyncRuntime& rt = RT();
    // A message box shown by a pass must not start another pass inside it,
    // nor a timer that fires while a database call is waited for.
    if (rt.running || rt.probing || DbCallWaiting())
        return;
    // Off the UI thread (no event loop to come back to) the pass is waited
    // for.
    if (!OnUiThread()) {
        RunPass();
        return;
    }
    // First a statement the server must answer, not waited for: a server that
    // gives no answer holds up no tap; the pass itself runs once it answered.
    // The pass holds the refresh's pause from here to its last slice, so that
    // the timer runs again, by its rule, once the pass has ended, however it
    // ended.
    rt.probing = true;
    BeginRefreshPass();
    const int generation = rt.generation;
    const DbChannelScope channel(DbChannel::Refresh);
    ProbeServerAsync([generation](std::exception_ptr error) {
        SyncRuntime& r = RT();
        if (generation != r.generation)
            return;
        r.probing = false;
        if (!error) {
            PassAfterProbe(generation, 20);
            return;
        }
        ++TheSyncGlobals().Passes;
        ReportFailureOf(error);
        NoteSendsOwed(true);
        EndRefreshPass();
    });
}

void SetSyncApplySliceMs(int ms) { RT().applySliceMs = std::max(ms, 1); }
// Also while the pass waits for the window to be free after its probe.
bool SyncPassPending() { return RT().probing || RT().running || RefreshPassOn(); }
void SetSyncBusyHook(std::function<bool()> busy) { RT().busy = std::move(busy); }

void SyncAtClose() {
    if (!IsNetworkMode())
        return;
    TheSettings().WorkMode = quint8(WorkMode::Hall);
    SyncRuntime& rt = RT();
    rt.quiet = true;
    // The timers have stopped for the close; the last pass leaves them so.
    RefreshPause closing;
    // The last pass runs now, also while a probe's answer or the reads of a
    // pass are on their way.
    DropPassInFlight();
    ++rt.generation;
    rt.probing = false;
    EndRefreshPass();
    if (!rt.running && !DbCallWaiting())
        RunPass();
    rt.quiet = false;
    closing.endStopped();
}

void InstallSyncTick(SyncView* view) {
    SetSyncView(view);
    SetSyncTickHook([] { SyncTick(); });
}

int HallSyncPeriodMs() { return TheSettings().MVremZaderzh * 1000 + TheSettings().KolStolik * 40; }
int KitchenEntrySyncPeriodMs() { return TheSettings().AvtoObovKI * 1000 + TheSettings().KolStolik * 50; }
int KitchenPassSyncPeriodMs(int kitchenOrders) {
    const Settings& s = TheSettings();
    const int n = s.KolStolik > 0 ? int(std::trunc(double(kitchenOrders) / s.KolStolik * s.AvtoObovKI)) : 0;
    return (s.AvtoObovKI + n) * 1000;
}
int OfficeSyncPeriodMs() { return TheSettings().MVremZaderzh * 5000; }
int DataFileSyncPeriodMs() { return TheSettings().AvtoObovKI * 1000; }
int SettingsSavedSyncPeriodMs() { return TheSettings().AvtoObovKI * 1000 + TheSettings().KolStolik * 40; }
