// The writes of a hall pass: every changed order of the shown tables (with
// AvtoDobav, or the ones the waiter sent) is written, one at a time, and what
// each write came to is taken: stored, moved to the table's next free place,
// merged with the lines stored elsewhere, or kept to be written by a later
// pass. Paid states and returns the server did not take yet go first.
#include "core/sync/sync_pass.h"

#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_thread.h"
#include "core/db/line_clash.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/settings/settings.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace sync_detail {
namespace {

// An order that took the lines another workstation stored with its own:
// its table button, and the table when it is the one shown.
void ShowMergedOrder(qint32 table, qint32 order) {
    TheModel().StolChanged = true;
    SyncViewInUse().refreshTableButton(table, order);
    if (table == TheModel().CurStol && SyncViewInUse().orderViewEnabled())
        SyncViewInUse().showCurrentTable();
}

// An order of the shown tables that the pass writes: its place, whether the
// waiter sent it, and its change time before the pass stamped it.
struct OrderToWrite {
    qint32 table = 0;
    qint32 order = 0;
    bool sent = false;
    TDateTime before = 0;
    AListStol* o = nullptr;
};

// Walks the places of the shown tables from (`t`, `z`) on to the next
// changed order to write. False when none is left.
bool NextOrderToWrite(qint32& t, qint32& z, OrderToWrite& out) {
    const Settings& s = TheSettings();
    auto& requested = TheSyncGlobals().SendRequested;
    if (!s.AvtoDobav && requested.empty())
        return false;
    const qint32 shown = std::clamp<qint32>(s.KolStolik, 0, TableCount + 1);
    for (; t < shown; ++t, z = 0) {
        for (; z < OrdersPerTable; ++z) {
            AListStol& o = OrderAt(t, z);
            if (o.PLStol.empty())
                RT().askedForWorker.erase({t, z});
            const bool sent = requested.count({t, z}) > 0;
            if (o.PLStol.empty() || o.ZapBD) {
                requested.erase({t, z});
                continue;
            }
            if (!s.AvtoDobav && !sent)
                continue;
            // Its write of an earlier pass has not come back yet: a later
            // pass writes it.
            if (OrderWriteOut(t, z))
                continue;
            // One the waiter sent stays asked for until its write is known
            // to be stored: a pass let go while the write is out leaves it
            // to a later pass.
            out = {t, z, sent, o.DAT_IZM, &o};
            ++z;
            return true;
        }
    }
    return false;
}

// What the write of one order came to, taken by the pass.
void TakeWriteResult(HallPass& pass, const OrderToWrite& w, const OrderSaveResult& saved) {
    const Settings& s = TheSettings();
    auto& requested = TheSyncGlobals().SendRequested;
    const qint32 t = w.table, z = w.order;
    AListStol& o = *w.o;
    // Where workers belong to orders, one without a worker is not
    // stored: its waiter is asked, once, until it is stored.
    const bool missingWorker = saved.status == SaveStatus::Failed && s.IspDanBO && o.Naim_OB.trimmed().isEmpty();
    if (saved.status == SaveStatus::Saved)
        RT().askedForWorker.erase({t, z});
    if (missingWorker && RT().askedForWorker.insert({t, z}).second)
        SyncViewInUse().askForWorker(t, z);
    const std::vector<LineClash> clashes = TakeSaveClashes();
    if (saved.status == SaveStatus::Saved || saved.status == SaveStatus::NothingToSave)
        requested.erase({t, z});
    if (saved.status == SaveStatus::Saved) {
        // Another workstation had taken this place first: the order
        // now stands, stored, on the table's next free place.
        AListStol& stored = saved.movedTo >= 0 ? OrderAt(t, saved.movedTo) : o;
        // Changed here while it was written: stored as it was, the change
        // is written by the next pass.
        if (!saved.keptNewerChange)
            stored.ZapBD = true;
        if (stored.IDZAK > 0)
            pass.written.insert(stored.IDZAK);
        if (saved.movedTo >= 0)
            SyncViewInUse().showNotice(saved.reason);
        if (saved.merged)
            ShowMergedOrder(t, saved.movedTo >= 0 ? saved.movedTo : z);
        if (!clashes.empty())
            SyncViewInUse().showLineClashes(t, saved.movedTo >= 0 ? saved.movedTo : z, clashes);
    } else {
        // Not written: its own change time stays, so a newer change
        // made elsewhere still wins against it.
        if (o.DAT_IZM == pass.P)
            o.DAT_IZM = w.before;
        // One the waiter sent is told, and stays to be sent.
        if (w.sent && !saved.reason.isEmpty())
            SyncViewInUse().showNotice(saved.reason);
    }
}

} // namespace

// Every changed order of the shown tables is written, each waited for.
void WriteChangedOrders(HallPass& pass) {
    PutBackAnsweredOrderWrites();
    ApplySlices slices;
    qint32 t = 0, z = 0;
    OrderToWrite w;
    while (NextOrderToWrite(t, z, w)) {
        slices.step();
        w.o->DAT_IZM = pass.P;
        TakeWriteResult(pass, w, SaveOrderToDb(w.table, w.order, true));
    }
}

namespace {

// The writes of a pass not waited for: one order at a time, its copy taken
// here, its statements on the refresh's database thread, its outcome put
// back once the window is free. Then the reads.
void WriteNextOrderOf(const HallFlight& f);
void WriteNextOrder(const HallFlight& f) {
    try {
        WriteNextOrderOf(f);
    } catch (...) {
        EndPass(std::current_exception());
    }
}

void WriteNextOrderOf(const HallFlight& f) {
    OrderToWrite w;
    while (NextOrderToWrite(f->writeTable, f->writeOrder, w)) {
        w.o->DAT_IZM = f->pass.P;
        OrderSaveResult early;
        const std::shared_ptr<OrderWrite> write = TakeOrderWrite(w.table, w.order, true, early);
        if (!write) {
            TakeWriteResult(f->pass, w, early);
            continue;
        }
        // A server that hangs is given up on after a few calls' bounds (a
        // commit whose answer is lost that way is found again, in doubt,
        // by the next save).
        StartOrderWrite(
            write,
            [f, w, write](std::exception_ptr error) {
                WhenFree(f, [w, write, error](const HallFlight& g) {
                    try {
                        TakeWriteResult(g->pass, w, ApplyOrderWrite(*write));
                    } catch (...) {
                        EndPass(std::current_exception());
                        return;
                    }
                    // The server gave no answer: the pass ends here, and the
                    // orders left are written by a later one.
                    if (error) {
                        EndPass(error);
                        return;
                    }
                    WriteNextOrder(g);
                });
            },
            kWriteBoundCalls * DbCallBoundMs(DbChannel::Refresh));
        return;
    }
    StartHallReads(f);
}

// The writes of the pass, once what was pending went first.
void WriteOrdersOfPass(const HallFlight& f) {
    PutBackAnsweredOrderWrites();
    WriteNextOrder(f);
}

} // namespace

// Paid states and returns the server did not take yet go first, before the
// hall reads the orders still open: taken here, their statements on the
// refresh's database thread, the files of what is pending updated as soon
// as the answer came (a server that gave none within the bound has them
// stay pending, and nothing of them is committed after); then the writes.
void RetryPendingOfPass(const HallFlight& f) {
    std::shared_ptr<PendingPaidWork> paid;
    std::shared_ptr<PendingReturnsWork> returns;
    try {
        paid = TakePendingPaidRetry(TheDbGlobals().CompId, f->pass.P);
        returns = TakePendingReturnsRetry();
    } catch (...) {
        EndPass(std::current_exception());
        return;
    }
    if (!paid && !returns) {
        WriteOrdersOfPass(f);
        return;
    }
    RunOnDbThreadAsync(
        [paid, returns] {
            if (paid)
                RunPendingPaidRetry(*paid);
            if (returns)
                RunPendingReturnsRetry(*returns);
        },
        [f, paid, returns](std::exception_ptr error) {
            // The files only: put back also when the pass was let go.
            try {
                if (paid)
                    ApplyPendingPaidRetry(*paid);
                if (returns)
                    ApplyPendingReturnsRetry(*returns);
            } catch (...) {
                if (!error)
                    error = std::current_exception();
            }
            if (PassGoesOn(f, error))
                WhenFree(f, WriteOrdersOfPass);
        },
        kWriteBoundCalls * DbCallBoundMs(DbChannel::Refresh));
}

} // namespace sync_detail

using namespace sync_detail;

void RememberWorkerAsked(qint32 table, qint32 order) { RT().askedForWorker.insert({table, order}); }

void RequestOrderSend(qint32 table, qint32 order) {
    if (table >= 0 && table <= TableCount && order >= 0 && order < OrdersPerTable)
        TheSyncGlobals().SendRequested.insert({table, order});
}

QString WriteHallBeforeEstablishmentChange() {
    if (!IsNetworkMode())
        return {};
    Model& m = TheModel();
    for (qint32 t = 0; t < qint32(m.ListStolK.size()); ++t) {
        for (qint32 z = 0; z < OrdersPerTable; ++z) {
            AListStol& o = OrderAt(t, z);
            if (o.PLStol.empty() || o.ZapBD)
                continue;
            const TDateTime before = o.DAT_IZM;
            o.DAT_IZM = ServerNow();
            const OrderSaveResult saved = SaveOrderToDb(t, z, true);
            if (saved.status != SaveStatus::Saved) {
                o.DAT_IZM = before;
                return saved.reason.isEmpty() ? QStringLiteral("?") : saved.reason;
            }
            (saved.movedTo >= 0 ? OrderAt(t, saved.movedTo) : o).ZapBD = true;
        }
    }
    return {};
}
