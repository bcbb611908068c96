// What a pass read, applied: in the hall the kitchen's ready marks, the
// orders other workstations changed (merged with what was changed here and
// not written yet), the orders paid or deleted elsewhere, the catalogues
// changed elsewhere; on the settings pages and in the back office the
// catalogues. Each order is applied whole; what it changed on the screen is
// gathered in the pass's looks and shown by the one who runs the pass.
#include "core/sync/sync_pass.h"

#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/db/hall_reads.h"
#include "core/db/line_clash.h"
#include "core/db/order_db.h"
#include "core/db/order_merge.h"
#include "core/db/reference_db.h"
#include "core/db/unsent_orders.h"
#include "core/refresh/refresh_timer.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/datafile.h"
#include "core/storage/pending_paid_writes.h"
#include "core/text/numbers.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"

#include <QDebug>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace sync_detail {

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

std::shared_ptr<HallReads> FetchHallReads() {
    const HallReadParams p = HallReadParamsNow();
    auto reads = std::make_shared<HallReads>();
    RunOnDbThread([p, reads] { ReadHall(p, *reads); }, 0, true);
    return reads;
}

namespace {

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

} // namespace

HallApply::HallApply(HallPass& pass, std::shared_ptr<HallReads> reads) : pass_(pass), reads_(std::move(reads)) {
    const Settings& s = TheSettings();
    stage_ = s.OtmKuh ? Stage::Marks : s.ObnovDanBO ? Stage::Open : Stage::Done;
    copies_ = s.ObnovDanBO;
    fresh();
}

void HallApply::fresh() { paidHere_ = PendingPaidKeys(); }

bool HallApply::next() {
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

void CataloguesReloaded() {
    SyncViewInUse().hallCatalogsReloaded();
    SaveDataFile(false);
    SyncViewInUse().focusInput();
}

namespace {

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

} // namespace

void MovePollTime(const HallPass& pass) {
    ForgetStoredUnsentOrders();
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

} // namespace sync_detail

using namespace sync_detail;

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
    SetRefreshPassOwed(false);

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
