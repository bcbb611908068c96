#include "core/sync/sync_tick.h"

#include "core/base/program_state.h"
#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/db/hall_reads.h"
#include "core/db/order_db.h"
#include "core/db/line_clash.h"
#include "core/db/order_merge.h"
#include "core/db/payment_db.h"
#include "core/db/reference_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/datafile.h"
#include "core/storage/pending_paid_writes.h"
#include "core/sync/sync_view.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "core/settings/money.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;
// The pass time less this is no time at all (a day number of 9999 or less).
constexpr double kNoTime = 9999;
// How long a slice of applying what a pass read takes, unless set otherwise.
constexpr qint64 kDefaultApplySliceMs = 16;

SyncView& SilentView() {
    static SyncView view;
    return view;
}
KAVIO_PROGRAM_STATE_KEPT(view, "the silent view used while none is set; it holds nothing");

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
    bool probeFirst = false;
    bool probing = false;
    int generation = 0; // a reset forgets the answers still on their way
    // Applying what a pass read goes in short slices: between two orders the
    // window paints and its timers run once a slice has taken this long.
    qint64 applySliceMs = kDefaultApplySliceMs;
};

SyncRuntime& RT() {
    static SyncRuntime rt;
    return rt;
}
KAVIO_PROGRAM_STATE_BY(rt, ResetSyncState);

AListStol& OrderAt(qint32 table, qint32 order) { return *TheModel().ListStolK[size_t(table)]->PLStol[size_t(order)]; }

bool ValidPlace(qint32 table, qint32 order, qint32 highestTable) {
    return table >= 0 && table <= std::min<qint32>(highestTable, TableCount) && order >= 0 && order < OrdersPerTable;
}

// A message shown as the display setting says: a box, or the pop-up window.
void Display(const DisplayMessage& message) {
    if (TheSettings().PoluSoob == 1)
        SyncViewInUse().showMessageBox(MessageBoxText(message));
    else
        SyncViewInUse().showAlertMessage(message);
}

// Marks a pending message shown. True only when this very update changed the
// row: a message is shown by exactly one workstation.
bool ConsumeMessage(qint32 id, TDateTime passTime) {
    const int changedRows = ConsumeMessageRow(id, passTime);
    if (changedRows == 1)
        return true;
    ++TheSyncGlobals().MessagesLost;
    return false;
}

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
            requested.erase({t, z});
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
        if (w.sent) {
            requested.insert({t, z});
            if (!saved.reason.isEmpty())
                SyncViewInUse().showNotice(saved.reason);
        }
    }
}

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

// What the hall's reads of this pass depend on, as they stand now.
HallReadParams HallReadParamsNow() {
    const Settings& s = TheSettings();
    HallReadParams p;
    p.since = SqlReal(TheSyncGlobals().LastPollTime);
    p.filter = TheDbGlobals().ZavedFilterSql;
    p.orders = s.OtmKuh || s.ObnovDanBO;
    p.closed = s.ObnovDanBO;
    p.establishment = s.CurZavedId;
    SyncView& view = SyncViewInUse();
    view.clearHiddenAlert();
    p.messages = view.alertMessageCount() == 0;
    return p;
}

// The hall's reads, as one call of the refresh's database thread, waited for.
std::shared_ptr<HallReads> FetchHallReads() {
    const HallReadParams p = HallReadParamsNow();
    auto reads = std::make_shared<HallReads>();
    RunOnDbThread([p, reads] { ReadHall(p, *reads); }, 0, true);
    return reads;
}

// The stored lines of an order that takes them (each order row is taken at
// most once).
StolBList TakeLines(std::map<qint32, StolBList>& from, qint32 key) {
    const auto it = from.find(key);
    return it == from.end() ? StolBList{} : std::move(it->second);
}

const StoredLineMark* MarkOf(const std::vector<StoredLineMark>& marks, const AListStolB& line, qint32 position) {
    for (const StoredLineMark& m : marks)
        if (m.poz == position && m.dish == line.ID && std::max(m.modifier, 0) == std::max(line.IDModif, 0) &&
            m.prim == line.Prim)
            return &m;
    return nullptr;
}

// The kitchen's ready marks of the open orders changed since the last pass.
// One order row: the local order with that key takes the marks of its lines.
void TakeReadyMarksOf(HallPass& pass, const HallReads& reads, const HallOrderRow& r) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    static const std::vector<StoredLineMark> kNoMarks;
    if (!ValidPlace(r.nom, r.zak, TableCount))
        return;
    AListStol& o = OrderAt(r.nom, r.zak);
    // The marks belong to that stored order, not to another one that
    // happens to stand in the same place here.
    if (o.IDZAK != r.id)
        return;
    // This very version is here already, marks and all.
    if (o.ZapBD && o.DAT_IZM >= r.izm)
        return;
    const auto found = reads.marks.find(r.id);
    const std::vector<StoredLineMark>& marks = found != reads.marks.end() ? found->second : kNoMarks;
    bool changed = false;
    for (qsizetype i = 0; i < qsizetype(o.PLStol.size()); ++i) {
        AListStolB& line = *o.PLStol[size_t(i)];
        if (!(line.DAT_OTM < 2) || line.ID <= 0)
            continue;
        const StoredLineMark* mark = MarkOf(marks, line, qint32(i));
        const TDateTime k = mark ? mark->readyAt : 0;
        const double storedGot = mark ? mark->got : 0;
        const bool readyAfterChange = k > kNoTime && line.DAT_IZM <= k;
        if (readyAfterChange && line.DAT_OTM == kLineChangedMark) {
            line.DAT_OTM = 0;
            pass.clean = false;
        }
        if (readyAfterChange && line.DAT_OTM == 0) {
            line.DAT_OTM = k;
            if (r.nom == m.CurStol && SyncViewInUse().shownOrderTab() == r.zak &&
                i < qsizetype(m.ListZakazView.size())) {
                AListStolB& row = *m.ListZakazView[size_t(i)];
                if (row.ID == line.ID && row.Prim == line.Prim)
                    row.DAT_OTM = k;
            }
            changed = true;
            if (s.GotBludSoob) {
                DisplayMessage msg;
                msg.title = UiLine(339) + QStringLiteral("  ") + SyncTimeText(k); // "Готово на кухне"
                // The line ends in a blank before the number; a language
                // file that lost it still shows the number apart.
                QString table = UiLine(UiLineId::TableNo);
                if (!table.isEmpty() && !table.back().isSpace())
                    table += QLatin1Char(' ');
                msg.body << table + QString::number(r.nom + 1)
                         << line.Naim + QStringLiteral(" = ") + QtyDotText(line.Kol - line.GotBl);
                // The screen is up to date before the message goes up.
                pass.looks.show();
                Display(msg);
            }
        }
        if (storedGot > line.GotBl)
            line.GotBl = storedGot;
    }
    if (changed) {
        m.StolChanged = true;
        pass.looks.button(r.nom, r.zak);
        // The rows shown take the ready colour now.
        if (r.nom == m.CurStol && SyncViewInUse().orderViewEnabled())
            pass.looks.currentTable();
    }
}

enum class RowFate { Taken, Skipped, Deferred };

// What the kitchen reported of an order's lines: ready quantities and ready
// times. The order fingerprint leaves them out, and a stored order taken
// again may differ in nothing else.
double ReadyFingerprint(const AListStol& o) {
    double f = 0;
    for (qsizetype i = 0; i < qsizetype(o.PLStol.size()); ++i) {
        const AListStolB& line = *o.PLStol[size_t(i)];
        f += double(i + 1) * (line.GotBl * 7 + (line.DAT_OTM > kNoTime ? 1 : 0));
    }
    return f;
}

// For one row: the local order of that place takes the stored one.
RowFate TakeOrderRow(HallPass& pass, HallReads& reads, const HallOrderRow& r) {
    if (pass.written.count(r.id))
        return RowFate::Skipped;
    AListStol& o = OrderAt(r.nom, r.zak);
    const bool sameOrder = o.IDZAK == r.id;
    // Another order stands in this place here (a new one not stored yet, or
    // another stored one): it is never overwritten. An order with nothing to
    // write and no key yet (read back from the state file) takes its row.
    if (!sameOrder && !o.PLStol.empty() && (o.IDZAK > 0 || !o.ZapBD))
        return RowFate::Deferred;
    // That version is here already, or a newer one (a local change, written
    // or not yet): an older copy never replaces it. A newer stored one wins.
    // Changes made here and not written yet are kept: the stored lines
    // come in with them, and the order still waits to be written.
    if (sameOrder && !o.ZapBD) {
        const StoredOrderCopy* copy = StoredCopyOf(r.id);
        if (copy ? copy->version == r.izm : o.DAT_IZM >= r.izm)
            return RowFate::Skipped;
        StolBList stored = TakeLines(reads.lines, r.id);
        std::vector<LineClash> clashes = CorrectionsMetElsewhere(r.id, o.PLStol, stored);
        StolBList merged = MergeOrderLinesTellingClashes(copy ? copy->lines : CommonLines(o.PLStol, stored), o.PLStol,
                                                         stored, &clashes);
        const bool watch = r.nom == TheModel().CurStol && SyncViewInUse().orderViewEnabled();
        const double before = watch ? OrderFingerprint(o) : 0;
        const double readyBefore = watch ? ReadyFingerprint(o) : 0;
        FreeRecordList(o.PLStol);
        o.PLStol = std::move(merged);
        RememberStoredCopy(r.id, r.izm, stored);
        TheModel().StolChanged = true;
        pass.looks.button(r.nom, r.zak);
        if (watch && (OrderFingerprint(o) != before || ReadyFingerprint(o) != readyBefore))
            pass.looks.currentTable();
        if (!clashes.empty())
            SyncViewInUse().showLineClashes(r.nom, r.zak, clashes);
        return RowFate::Taken;
    }
    if (sameOrder && o.DAT_IZM >= r.izm)
        return RowFate::Skipped;

    StolBList lines = TakeLines(reads.lines, r.id);
    if (lines.empty())
        lines = TakeLines(reads.archived, r.id);

    const Settings& s = TheSettings();
    Model& m = TheModel();
    const bool watch = r.nom == m.CurStol && SyncViewInUse().orderViewEnabled();
    const double before = watch ? OrderFingerprint(o) : 0;
    const double readyBefore = watch ? ReadyFingerprint(o) : 0;
    o.IDZAK = r.id;
    if (o.NChek == 0 && s.IzmNadbObsluz)
        o.IzmObsl = true;
    o.DAT_SOZD = r.sozd;
    o.DAT_IZM = r.izm;
    o.NChek = r.nchet;
    o.Klient = quint8(std::clamp(r.klient, 0, 255));
    o.ID_OB = r.idOb;
    o.Naim_OB = r.name;
    o.Otvets = quint8(std::clamp(r.otv, 0, 255));
    if (r.chek > kNoTime) {
        o.BPChek = true;
        o.BPChekR = true;
    } else {
        o.BPChek = false;
    }
    o.Skidka = quint8(std::clamp(r.skidka, 0, 100));
    o.Obsluz = RoundMoney(r.obsluz);
    o.Avans = RoundMoney(r.avans);
    o.Nalich = 0;
    o.Sdacha = 0;
    o.ID_Dost = r.idDost;
    o.IDKL = r.idkl;
    o.Kod = r.kod;
    const std::vector<LineClash> corrections =
        sameOrder ? CorrectionsMetElsewhere(r.id, o.PLStol, lines) : std::vector<LineClash>{};
    o.PLStol.swap(lines);
    RememberStoredCopy(r.id, r.izm, o.PLStol);
    if (!corrections.empty())
        SyncViewInUse().showLineClashes(r.nom, r.zak, corrections);
    if (o.ID_Dost > 0)
        SyncViewInUse().applyDeliveryText(r.nom, o);
    o.ZapBD = true;
    m.StolChanged = true;
    pass.looks.button(r.nom, r.zak);
    if (watch && (OrderFingerprint(o) != before || ReadyFingerprint(o) != readyBefore))
        pass.looks.currentTable();
    return RowFate::Taken;
}

// For one row: a local order paid or deleted elsewhere is reset.
void DropOrderRow(HallPass& pass, const HallPlaceRow& r) {
    if (pass.written.count(r.id))
        return;
    AListStol& o = OrderAt(r.nom, r.zak);
    // Only that very order goes; a new order standing in its place stays.
    if (o.IDZAK != r.id)
        return;
    // What the waiter entered here and could not send is named to him.
    if (!o.ZapBD) {
        const QStringList lost = UnsentEntries(StoredCopyOf(r.id), o.PLStol);
        if (!lost.isEmpty())
            SyncViewInUse().showNotice(QStringLiteral("Заказ ") + QString::number(r.zak + 1) +
                                       QStringLiteral(" стола ") + QString::number(r.nom + 1) +
                                       QStringLiteral(" закрыт на другом рабочем месте. Не отправлено на кухню: ") +
                                       lost.join(QStringLiteral(", ")));
    }
    ForgetStoredCopy(r.id);
    FreeRecordList(o.PLStol);
    InitOrder(o, true, false);
    TheModel().StolChanged = true;
    pass.looks.button(r.nom, r.zak, true);
    if (r.nom == TheModel().CurStol)
        pass.looks.currentTable();
}

// What a hall pass read, applied to the model one order at a time, in the
// order of the steps: the kitchen's ready marks of every order read, then
// the orders other workstations changed, then those paid or deleted
// elsewhere, then the orders that waited for their place. Between two
// orders the model is whole: each order is the old one or the new one.
class HallApply {
public:
    HallApply(HallPass& pass, std::shared_ptr<HallReads> reads) : pass_(pass), reads_(std::move(reads)) {
        const Settings& s = TheSettings();
        stage_ = s.OtmKuh ? Stage::Marks : s.ObnovDanBO ? Stage::Open : Stage::Done;
        copies_ = s.ObnovDanBO;
        fresh();
    }
    // An order paid here whose paid state still waits for the server stays
    // paid: asked again before each slice (a payment may come between two).
    void fresh() { paidHere_ = PendingPaidKeys(); }
    // Applies the next order; false when nothing is left.
    bool next() {
        const Settings& s = TheSettings();
        HallReads& reads = *reads_;
        for (;;) {
            switch (stage_) {
            case Stage::Marks:
                if (index_ < reads.open.size()) {
                    TakeReadyMarksOf(pass_, reads, reads.open[index_++]);
                    return true;
                }
                enter(copies_ ? Stage::Open : Stage::Done);
                break;
            case Stage::Open:
                if (index_ < reads.open.size()) {
                    const HallOrderRow& r = reads.open[index_++];
                    if (!ValidPlace(r.nom, r.zak, s.KolStolik) || paidHere_.count(r.id))
                        break;
                    if (TakeOrderRow(pass_, reads, r) == RowFate::Deferred)
                        deferred_.push_back(&r);
                    return true;
                }
                enter(Stage::Closed);
                break;
            case Stage::Closed:
                if (index_ < reads.closed.size()) {
                    const HallPlaceRow& r = reads.closed[index_++];
                    if (!ValidPlace(r.nom, r.zak, s.KolStolik))
                        break;
                    DropOrderRow(pass_, r);
                    return true;
                }
                enter(Stage::Deferred);
                break;
            case Stage::Deferred:
                // An order that waited for its place: the place may be free now.
                if (index_ < deferred_.size()) {
                    const HallOrderRow* r = deferred_[index_++];
                    if (TakeOrderRow(pass_, reads, *r) == RowFate::Deferred)
                        qWarning("Order %d of table %d, place %d, is left alone: another order stands there", r->id,
                                 r->nom + 1, r->zak + 1);
                    return true;
                }
                enter(Stage::Done);
                break;
            case Stage::Done: return false;
            }
        }
    }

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

// A hall message consumed by this workstation, shown.
void ShowHallMessageRow(const HallMessageRow& r) {
    const HallMessageText t = HallMessageFor(r.naprv, r.name, r.text);
    if (t.text.isEmpty())
        return;
    DisplayMessage msg;
    msg.title = t.title + QStringLiteral("  ") + SyncTimeText(r.dat);
    msg.body << t.text;
    Display(msg);
}

// One pending message addressed to the hall.
void ShowHallMessage(HallPass& pass, const HallReads& reads) {
    if (SyncViewInUse().alertMessageCount() > 0)
        return;
    for (const HallMessageRow& r : reads.messages) {
        if (!ConsumeMessage(r.id, pass.P))
            continue;
        ShowHallMessageRow(r);
        return;
    }
}

// What of the catalogues changed elsewhere is to be read again.
CatalogueReloadRequest CataloguesToReload(const CatalogueStamps& st) {
    const DbGlobals& g = TheDbGlobals();
    CatalogueReloadRequest what;
    if (st.menu > g.MenuStamp) {
        what.menu = true;
        what.menuSince = g.MenuStamp;
        what.menuStamp = st.menu;
    }
    if (st.cards > g.CardStamp) {
        what.cards = true;
        what.cardsSince = g.CardStamp;
        what.cardStamp = st.cards;
    }
    what.reference = st.ref > g.RefStamp;
    return what;
}

bool AnyToReload(const CatalogueReloadRequest& what) { return what.menu || what.cards || what.reference; }

// The screens once catalogues were loaded again.
void CataloguesReloaded() {
    SyncViewInUse().hallCatalogsReloaded();
    SaveDataFile(false);
    SyncViewInUse().focusInput();
}

// Catalogues changed elsewhere, each call waited for.
void ReloadHallCatalogues(const CatalogueStamps& st) {
    DbGlobals& g = TheDbGlobals();
    bool ran = false;
    if (st.menu > g.MenuStamp) {
        RefreshMenuSince(g.MenuStamp);
        g.MenuStamp = st.menu;
        ran = true;
    }
    if (st.cards > g.CardStamp) {
        RefreshCardClientsSince(g.CardStamp);
        g.CardStamp = st.cards;
        ran = true;
    }
    if (st.ref > g.RefStamp) {
        LoadReferenceData(false, false);
        ran = true;
    }
    if (ran)
        CataloguesReloaded();
}

// A clean pass moves the poll time on.
void MovePollTime(const HallPass& pass) {
    if (pass.clean)
        TheSyncGlobals().LastPollTime =
            std::max(TheSyncGlobals().LastPollTime, pass.P - TheSettings().MVremZaderzh / kSecondsPerDay);
}

// The end of a hall pass, after its message: the poll time, and changed
// catalogues are loaded.
void EndHallPass(const HallPass& pass, const HallReads& reads) {
    MovePollTime(pass);
    ReloadHallCatalogues(reads.stamps);
}

// A hall pass whose database calls are waited for.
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

void SettingsBranch() {
    DbGlobals& g = TheDbGlobals();
    const CatalogueStamps st = ReadStamps(TheSettings().CurZavedId);
    bool ran = false;
    if (st.cards > g.CardStamp) {
        RefreshCardClientsSince(g.CardStamp);
        g.CardStamp = st.cards;
        SyncViewInUse().settingsCardHoldersReloaded();
        ran = true;
    }
    if (st.ref > g.RefStamp) {
        LoadReferenceData(false, false);
        SyncViewInUse().settingsReferenceReloaded();
        ran = true;
    }
    if (ran) {
        SaveDataFile(false);
        SyncViewInUse().focusInput();
    }
}

void BackOfficeBranch() {
    DbGlobals& g = TheDbGlobals();
    const CatalogueStamps st = ReadStamps(TheSettings().CurZavedId);
    if (st.menu > g.MenuStamp) {
        RefreshMenuSince(g.MenuStamp);
        g.MenuStamp = st.menu;
        SyncViewInUse().backOfficeMenuReloaded();
    }
    if (st.ref > g.RefStamp)
        LoadReferenceData(false, false);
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

QString MessageBoxText(const DisplayMessage& message) {
    const QString pad(15, QLatin1Char(' '));
    QString out = message.title;
    if (!message.senderBold.isEmpty() || !message.senderTail.isEmpty())
        out += QLatin1Char('\r') + pad + message.senderBold + message.senderTail;
    for (const QString& p : message.body)
        out += QStringLiteral("\r\r") + pad + p;
    return out;
}

SyncGlobals& TheSyncGlobals() {
    static SyncGlobals g;
    return g;
}
KAVIO_PROGRAM_STATE_BY(g, ResetSyncState);

void ResetSyncState() {
    TheSyncGlobals() = SyncGlobals{};
    RT().kitchenPass = {};
    RT().busy = {};
    RT().running = false;
    RT().inFlight = false;
    RT().quiet = false;
    RT().askedForWorker.clear();
    RT().probeFirst = false;
    RT().probing = false;
    RT().applySliceMs = kDefaultApplySliceMs;
    ++RT().generation;
}
KAVIO_PROGRAM_RESET(ResetSyncState, kResetRankCore + 91);

void RememberWorkerAsked(qint32 table, qint32 order) { RT().askedForWorker.insert({table, order}); }

void SetSyncView(SyncView* view) { RT().view = view; }
SyncView& SyncViewInUse() { return RT().view ? *RT().view : SilentView(); }

void SetKitchenPassHook(std::function<void(TDateTime)> hook) { RT().kitchenPass = std::move(hook); }

namespace {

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
    RT().running = false;
    RT().inFlight = false;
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
}

// A hall pass whose reads are not waited for: they come from the refresh's
// database thread while the window goes on working, and what they bring is
// applied in slices of at most RT().applySliceMs, each started from the event
// loop; a tap between two slices finds every order whole, the old one or the
// new one. A slice waits while an order action or a dialog is on (or a
// database call is waited for); one that waits too long gives the pass up:
// what was applied stays, the poll time stays where it was, and the next
// pass reads it all again.
// What showing a slice's changes is taken to cost before a slice measured it.
constexpr qint64 kGuessedButtonNs = 200000;
constexpr qint64 kGuessedCurrentNs = 4000000;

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

// A slice waits this long at a time while the window is busy, this often
// at most.
constexpr int kBusyRetryMs = 20;
constexpr int kBusyRetries = 100;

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

// How many calls' bounds of the refresh one order's write, or the paid
// states and returns still pending, may take.
constexpr int kWriteBoundCalls = 2;
// And the reads of the changed catalogues (many statements in one go).
constexpr int kReloadBoundCalls = 4;

// Runs `step` from the event loop, on the refresh's channel, once the window
// is free; nothing when the pass was given up meanwhile.
void WhenFree(const HallFlight& f, std::function<void(const HallFlight&)> step, int delayMs = 0) {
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

void FinishHallPass(const HallFlight& f);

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

// The message of the pass: consumed on the database thread (the first one
// of those read that no other workstation took first), shown here.
void FinishHallPass(const HallFlight& f) {
    const std::vector<HallMessageRow>& candidates = f->reads->messages;
    if (candidates.empty() || SyncViewInUse().alertMessageCount() > 0) {
        EndHallPassInFlight(f);
        return;
    }
    std::vector<qint32> ids;
    for (const HallMessageRow& r : candidates)
        ids.push_back(r.id);
    const TDateTime P = f->pass.P;
    // Which one was consumed (-1: none), and how many others had gone.
    auto outcome = std::make_shared<std::pair<int, int>>(-1, 0);
    RunOnDbThreadAsync(
        [ids, P, outcome] {
            for (size_t i = 0; i < ids.size(); ++i) {
                if (ConsumeMessageRow(ids[i], P) == 1) {
                    outcome->first = int(i);
                    return;
                }
                ++outcome->second;
            }
        },
        [f, outcome](std::exception_ptr error) {
            if (!PassCurrent(f)) {
                if (f->generation == RT().generation)
                    DropPassInFlight();
                return;
            }
            TheSyncGlobals().MessagesLost += outcome->second;
            if (error) {
                EndPass(error);
                return;
            }
            WhenFree(f, [outcome](const HallFlight& g) {
                if (outcome->first >= 0)
                    ShowHallMessageRow(g->reads->messages[size_t(outcome->first)]);
                EndHallPassInFlight(g);
            });
        });
}

void StartHallReads(const HallFlight& f);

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

void RetryPendingOfPass(const HallFlight& f);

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

// The writes of the pass, once what was pending went first.
void WriteOrdersOfPass(const HallFlight& f) {
    PutBackAnsweredOrderWrites();
    WriteNextOrder(f);
}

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

// One pass now. Waited for, or, with `async` in the hall, started: its reads
// and what follows them come later from the event loop.
void RunPass(bool async = false) {
    SyncRuntime& rt = RT();
    rt.running = true;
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
    if (generation != rt.generation || !IsNetworkMode())
        return;
    if ((rt.busy && rt.busy()) || DbCallWaiting() || rt.running) {
        if (tries <= 0)
            return; // the next refresh comes with the timer or the next action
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
    if (!rt.probeFirst || !OnUiThread()) {
        RunPass();
        return;
    }
    // First a statement the server must answer, not waited for: a server that
    // gives no answer holds up no tap; the pass itself runs once it answered.
    rt.probing = true;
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
    });
}

void RequestOrderSend(qint32 table, qint32 order) {
    if (table >= 0 && table <= TableCount && order >= 0 && order < OrdersPerTable)
        TheSyncGlobals().SendRequested.insert({table, order});
}

void SetSyncProbeFirst(bool on) { RT().probeFirst = on; }
void SetSyncApplySliceMs(int ms) { RT().applySliceMs = std::max(ms, 1); }
bool SyncProbeFirst() { return RT().probeFirst; }
bool SyncPassPending() { return RT().probing || RT().running; }
void SetSyncBusyHook(std::function<bool()> busy) { RT().busy = std::move(busy); }

void SyncAtClose() {
    if (!IsNetworkMode())
        return;
    TheSettings().WorkMode = quint8(WorkMode::Hall);
    SyncRuntime& rt = RT();
    rt.quiet = true;
    // The last pass runs now, also while a probe's answer or the reads of a
    // pass are on their way.
    DropPassInFlight();
    ++rt.generation;
    rt.probing = false;
    if (!rt.running && !DbCallWaiting())
        RunPass();
    rt.quiet = false;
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

void LoadHallOfCurrentEstablishment() {
    if (!IsNetworkMode())
        return;
    // What a pass in flight read belongs to the establishment left.
    DropPassInFlight();
    ForgetOrderWrites();
    Model& m = TheModel();
    SyncView& view = SyncViewInUse();
    for (qint32 t = 0; t < qint32(m.ListStolK.size()); ++t) {
        for (qint32 z = 0; z < OrdersPerTable; ++z) {
            AListStol& o = OrderAt(t, z);
            if (o.PLStol.empty() && o.IDZAK <= 0)
                continue;
            if (o.IDZAK > 0)
                ForgetStoredCopy(o.IDZAK);
            FreeRecordList(o.PLStol);
            InitOrder(o, true, false);
            view.resetTableLook(t, z);
        }
    }
    m.StolChanged = true;
    SyncGlobals& g = TheSyncGlobals();
    g.LastPollTime = 0;
    g.SendRequested.clear();

    PrepareServerAccess();
    const TDateTime P = ServerNow();
    HallReadParams p;
    p.since = SqlReal(0);
    p.filter = TheDbGlobals().ZavedFilterSql;
    p.orders = true;
    p.establishment = TheSettings().CurZavedId;
    auto reads = std::make_shared<HallReads>();
    RunOnDbThread([p, reads] { ReadHall(p, *reads); }, 0, true);
    HallPass pass;
    pass.P = P;
    const std::set<qint32> paidHere = PendingPaidKeys();
    try {
        for (const HallOrderRow& r : reads->open)
            if (ValidPlace(r.nom, r.zak, TheSettings().KolStolik) && !paidHere.count(r.id))
                TakeOrderRow(pass, *reads, r);
    } catch (...) {
        pass.looks.show();
        throw;
    }
    pass.looks.show();
    g.LastPollTime = std::max<TDateTime>(0, P - TheSettings().MVremZaderzh / kSecondsPerDay);
    if (TheSettings().WorkMode == WorkMode::Hall && view.orderViewEnabled())
        view.showCurrentTable();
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

HallMessageText HallMessageFor(qint32 address, const QString& senderName, const QString& messageText) {
    const QString name = senderName.trimmed();
    // Order-ready messages of every table: table index 0..300, order 0..9.
    if (address >= 0 && address <= TableCount * 10 + OrdersPerTable - 1) {
        // UI line 80: "Заказ столика №"
        QString text = UiLine(UiLineId::TableOrderNo) + QLatin1Char(' ') + QString::number(address / 10 + 1) +
                       QLatin1Char('.') + QString::number(address % 10 + 1);
        if (!name.isEmpty())
            text += QStringLiteral(" (") + name + QStringLiteral(") - ") + UiLine(UiLineId::Ready);
        return {UiLine(UiLineId::Kitchen), text};
    }
    if (address == 7777) {
        if (name.isEmpty())
            return {};
        return {UiLine(UiLineId::Kitchen), name + QStringLiteral(" - ") + UiLine(UiLineId::ComeToKitchen)};
    }
    if (address == 5555)
        return {UiLine(76), messageText}; // "Бухгалтер"
    return {};
}

bool ShowKitchenTextMessage(TDateTime passTime) {
    SyncView& view = SyncViewInUse();
    view.clearHiddenAlert();
    if (view.alertMessageCount() > 0)
        return false;
    const std::vector<KitchenTextRow> rows = ReadKitchenTexts();
    for (const KitchenTextRow& r : rows) {
        if (!ConsumeMessage(r.id, passTime))
            continue;
        DisplayMessage msg;
        msg.title = r.establishment;
        msg.senderBold = r.sender;
        msg.senderTail = QStringLiteral("  ") + SyncTimeText(r.dat);
        msg.body << r.text;
        Display(msg);
        return true;
    }
    return false;
}

QString SyncTimeText(TDateTime t) { return FormatDateDMY(t) + QLatin1Char(' ') + FormatTimeHMS(t); }
