#pragma once
// What the files of the network refresh share (core/sync only): the
// refresh's own state, one hall pass with what it changed on the screen, and
// the hall pass in flight whose steps come from the event loop. The refresh
// is split by concern:
//   sync_tick.cpp      the pass's schedule: the probe, the pass waited for or
//                      in flight, its slices, its end and its failure;
//   sync_apply.cpp     what a pass read, applied to the model and the screen;
//   sync_writes.cpp    this workstation's writes of a pass;
//   sync_messages.cpp  the messages of the hall and the kitchen.
#include "core/base/types.h"
#include "core/db/db_thread.h"
#include "core/db/hall_reads.h"
#include "core/db/reference_db.h"
#include "core/model/model.h"
#include "core/sync/sync_tick.h"
#include "core/sync/sync_view.h"

#include <QElapsedTimer>

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace sync_detail {

inline constexpr double kSecondsPerDay = 86400.0;
// The pass time less this is no time at all (a day number of 9999 or less).
inline constexpr double kNoTime = 9999;
// How long a slice of applying what a pass read takes, unless set otherwise.
inline constexpr qint64 kDefaultApplySliceMs = 16;
// How many calls' bounds of the refresh one order's write, or the paid
// states and returns still pending, may take.
inline constexpr int kWriteBoundCalls = 2;

struct SyncRuntime {
    SyncView* view = nullptr;
    std::function<void(TDateTime)> kitchenPass;
    std::function<bool()> busy;
    bool running = false;
    // The hall pass running is one whose reads or slices are still to come
    // from the event loop.
    bool inFlight = false;
    bool quiet = false;
    // The places whose order waits for its worker and whose waiter was told.
    std::set<std::pair<qint32, qint32>> askedForWorker;
    bool probing = false;
    int generation = 0; // a reset forgets the answers still on their way
    // Applying what a pass read goes in short slices: between two orders the
    // window paints and its timers run once a slice has taken this long.
    qint64 applySliceMs = kDefaultApplySliceMs;
};

SyncRuntime& RT();

inline AListStol& OrderAt(qint32 table, qint32 order) {
    return *TheModel().ListStolK[size_t(table)]->PLStol[size_t(order)];
}

inline bool ValidPlace(qint32 table, qint32 order, qint32 highestTable) {
    return table >= 0 && table <= std::min<qint32>(highestTable, TableCount) && order >= 0 && order < OrdersPerTable;
}

// ---- messages (sync_messages.cpp) ------------------------------------------

// A message shown as the display setting says: a box, or the pop-up window.
void Display(const DisplayMessage& message);
// Marks a pending message shown. True only when this very update changed the
// row: a message is shown by exactly one workstation.
bool ConsumeMessage(qint32 id, TDateTime passTime);
// A hall message consumed by this workstation, shown.
void ShowHallMessageRow(const HallMessageRow& r);

// ---- hall ------------------------------------------------------------------

// Steps of applying, or of writing, in slices of RT().applySliceMs.
class ApplySlices {
public:
    ApplySlices() { clock_.start(); }
    // The slice has run its time: the next step lets the window work.
    bool due() const { return clock_.elapsed() >= RT().applySliceMs; }
    void step() {
        if (!due())
            return;
        ProcessEventsBetweenDbCalls();
        clock_.restart();
    }

private:
    QElapsedTimer clock_;
};

// What the orders applied since they were last shown changed on the screen:
// the table buttons, each once, and whether the current table is to be shown
// again. Shown at the end of every slice (and before a message), so that
// whenever the window handles an event it shows the model as it stands.
class AppliedLooks {
public:
    // A place shown again moves to the end: the looks keep the order of
    // the last change of each place.
    void button(qint32 table, qint32 order, bool reset = false) {
        const auto same = [&](const SyncView::TableLook& l) { return l.table == table && l.order == order; };
        looks_.erase(std::remove_if(looks_.begin(), looks_.end(), same), looks_.end());
        looks_.push_back({table, order, reset});
    }
    void currentTable() { current_ = true; }
    bool currentPending() const { return current_; }
    int buttons() const { return int(looks_.size()); }
    void show() {
        if (looks_.empty() && !current_)
            return;
        std::vector<SyncView::TableLook> looks;
        looks.swap(looks_);
        const bool current = current_;
        current_ = false;
        SyncViewInUse().showAppliedOrders(looks, current);
    }

private:
    std::vector<SyncView::TableLook> looks_;
    bool current_ = false;
};

struct HallPass {
    TDateTime P = 0;
    bool clean = true;
    std::set<qint32> written; // keys this pass wrote: never copied back
    AppliedLooks looks;
};

// ---- writes (sync_writes.cpp) ----------------------------------------------

// Every changed order of the shown tables is written, each waited for.
void WriteChangedOrders(HallPass& pass);

// One pending message addressed to the hall (sync_messages.cpp).
void ShowHallMessage(HallPass& pass, const HallReads& reads);

// ---- applying what was read (sync_apply.cpp) -------------------------------

// What the hall's reads of this pass depend on, as they stand now.
HallReadParams HallReadParamsNow();
// The hall's reads, as one call of the refresh's database thread, waited for.
std::shared_ptr<HallReads> FetchHallReads();

// What a hall pass read, applied to the model one order at a time, in the
// order of the steps: the kitchen's ready marks of every order read, then
// the orders other workstations changed, then those paid or deleted
// elsewhere, then the orders that waited for their place. Between two
// orders the model is whole: each order is the old one or the new one.
class HallApply {
public:
    HallApply(HallPass& pass, std::shared_ptr<HallReads> reads);
    // An order paid here whose paid state still waits for the server stays
    // paid: asked again before each slice (a payment may come between two).
    void fresh();
    // Applies the next order; false when nothing is left.
    bool next();

private:
    enum class Stage { Marks, Open, Closed, Deferred, Done };
    void enter(Stage stage) {
        stage_ = stage;
        index_ = 0;
    }

    HallPass& pass_;
    std::shared_ptr<HallReads> reads_;
    Stage stage_ = Stage::Done;
    size_t index_ = 0;
    bool copies_ = false;
    std::set<qint32> paidHere_;
    std::vector<const HallOrderRow*> deferred_;
};

// What of the catalogues changed elsewhere is to be read again.
CatalogueReloadRequest CataloguesToReload(const CatalogueStamps& st);
bool AnyToReload(const CatalogueReloadRequest& what);
// The screens once catalogues were loaded again.
void CataloguesReloaded();
// A clean pass moves the poll time on.
void MovePollTime(const HallPass& pass);
// The end of a hall pass, after its message: the poll time, and changed
// catalogues are loaded.
void EndHallPass(const HallPass& pass, const HallReads& reads);
// The settings pages and the back office: changed catalogues loaded again.
void SettingsBranch();
void BackOfficeBranch();

// ---- the pass in flight (sync_tick.cpp) ------------------------------------

// Whether an order the waiter sent is owed a pass, after a pass that
// `failed` or went through.
void NoteSendsOwed(bool failed);
// The end of a pass: a failure is reported; after a pass that went through,
// a connection told lost is told back.
void EndPass(std::exception_ptr error);
// A pass in flight is let go (what it applied stays; the next pass reads it
// all again).
void DropPassInFlight();

// A hall pass whose reads are not waited for: they come from the refresh's
// database thread while the window goes on working, and what they bring is
// applied in slices of at most RT().applySliceMs, each started from the event
// loop; a tap between two slices finds every order whole, the old one or the
// new one. A slice waits while an order action or a dialog is on (or a
// database call is waited for); one that waits too long gives the pass up:
// what was applied stays, the poll time stays where it was, and the next
// pass reads it all again.
// What showing a slice's changes is taken to cost before a slice measured it.
inline constexpr qint64 kGuessedButtonNs = 200000;
inline constexpr qint64 kGuessedCurrentNs = 4000000;

struct HallPassInFlight {
    int generation = 0;
    HallPass pass;
    // The place from which the writes go on.
    qint32 writeTable = 0;
    qint32 writeOrder = 0;
    std::shared_ptr<HallReads> reads;
    std::unique_ptr<HallApply> apply;
    int waits = 0;
    // What this pass has learnt a slice costs, in nanoseconds: the longest
    // order applied, and the showing of what a slice changed, for each table
    // button and for showing the current table again (guesses until a slice
    // has shown one).
    qint64 longestOrderNs = 0;
    qint64 buttonNs = kGuessedButtonNs;
    qint64 currentNs = kGuessedCurrentNs;
    bool buttonMeasured = false;
    bool currentMeasured = false;

    // Whether a slice that ran this long has room for one more order (and
    // its table's button) and for showing all it changed.
    // A quarter of the slice is left for what the estimate does not know
    // (the machine's other work).
    bool sliceFull(qint64 elapsedNs) const {
        const AppliedLooks& looks = pass.looks;
        const qint64 show = qint64(looks.buttons() + 1) * buttonNs + (looks.currentPending() ? currentNs : 0);
        return elapsedNs + longestOrderNs + show >= RT().applySliceMs * 1000000 * 3 / 4;
    }
    // A slice showed `buttons` table buttons, and the current table when
    // `current`, in `ns`.
    void shown(qint64 ns, int buttons, bool current) {
        if (current) {
            const qint64 rest = std::max<qint64>(0, ns - (buttonMeasured ? qint64(buttons) * buttonNs : 0));
            currentNs = currentMeasured ? std::max(currentNs, rest) : rest;
            currentMeasured = true;
        } else if (buttons > 0) {
            const qint64 each = ns / buttons;
            buttonNs = buttonMeasured ? std::max(buttonNs, each) : each;
            buttonMeasured = true;
        }
    }
};
using HallFlight = std::shared_ptr<HallPassInFlight>;

bool PassCurrent(const HallFlight& f);
// The answer of database work a pass handed over: whether the pass goes on.
// Not when it was let go meanwhile, nor when the work failed (the pass ends
// with the failure).
bool PassGoesOn(const HallFlight& f, std::exception_ptr error);
// Runs `step` from the event loop, on the refresh's channel, once the window
// is free; nothing when the pass was given up meanwhile.
void WhenFree(const HallFlight& f, std::function<void(const HallFlight&)> step, int delayMs = 0);
// The end of a hall pass not waited for: the poll time, then the changed
// catalogues.
void EndHallPassInFlight(const HallFlight& f);
// The reads of a hall pass not waited for.
void StartHallReads(const HallFlight& f);

// The message of a pass not waited for, then its end (sync_messages.cpp).
void FinishHallPass(const HallFlight& f);
// Paid states and returns the server did not take yet, then the writes of a
// pass not waited for, then its reads (sync_writes.cpp).
void RetryPendingOfPass(const HallFlight& f);

} // namespace sync_detail
