#include "core/sync/sync_tick.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/db/order_db.h"
#include "core/db/payment_db.h"
#include "core/db/reference_db.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/pending_paid_writes.h"
#include "core/sync/sync_view.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/settings/money.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

constexpr double kSecondsPerDay = 86400.0;
// The pass time less this is no time at all (a day number of 9999 or less).
constexpr double kNoTime = 9999;

SyncView& SilentView() {
    static SyncView view;
    return view;
}

struct SyncRuntime {
    SyncView* view = nullptr;
    std::function<void(TDateTime)> kitchenPass;
    bool running = false;
    bool quiet = false;
};

SyncRuntime& RT() {
    static SyncRuntime rt;
    return rt;
}

AListStol& OrderAt(qint32 table, qint32 order) { return *M().ListStolK[size_t(table)]->PLStol[size_t(order)]; }

bool ValidPlace(qint32 table, qint32 order, qint32 highestTable) {
    return table >= 0 && table <= std::min<qint32>(highestTable, TableCount) && order >= 0 && order < OrdersPerTable;
}

// A message shown as the display setting says: a box, or the pop-up window.
void Display(const DisplayMessage& message) {
    if (S().PoluSoob == 1)
        SyncViewInUse().showMessageBox(MessageBoxText(message));
    else
        SyncViewInUse().showAlertMessage(message);
}

// Lock and update conflicts of a message consumed at the same moment by
// another workstation: that workstation has it.
bool IsConcurrentUpdate(const QString& text) {
    const QString t = text.toLower();
    return t.contains(QLatin1String("update conflicts")) || t.contains(QLatin1String("deadlock")) ||
           t.contains(QLatin1String("lock conflict"));
}

// Marks a pending message shown. True only when this very update changed the
// row: a message is shown by exactly one workstation.
bool ConsumeMessage(qint32 id, TDateTime passTime) {
    int changedRows = 0;
    try {
        changedRows = DbExecCount(QStringLiteral("update SOOB set UDAL_DT=") + SqlReal(passTime) +
                                  QStringLiteral(" where ID=") + SqlInt(id) + QStringLiteral(" and (UDAL_DT is null)"));
    } catch (const DbError& e) {
        if (e.kind() != DbErrorKind::Conflict && !IsConcurrentUpdate(e.detail()))
            throw;
    }
    if (changedRows == 1)
        return true;
    ++SG().MessagesLost;
    return false;
}

// ---- hall ------------------------------------------------------------------

struct HallPass {
    TDateTime P = 0;
    bool clean = true;
    std::set<qint32> written; // keys this pass wrote: never copied back
};

// An order that took the lines another workstation stored with its own:
// its table button, and the table when it is the one shown.
void ShowMergedOrder(qint32 table, qint32 order) {
    M().StolChanged = true;
    SyncViewInUse().refreshTableButton(table, order);
    if (table == M().CurStol && SyncViewInUse().orderViewEnabled())
        SyncViewInUse().showCurrentTable();
}

// Every changed order of the shown tables is written.
void WriteChangedOrders(HallPass& pass) {
    const Settings& s = S();
    if (!s.AvtoDobav)
        return;
    const qint32 shown = std::clamp<qint32>(s.KolStolik, 0, TableCount + 1);
    for (qint32 t = 0; t < shown; ++t) {
        for (qint32 z = 0; z < OrdersPerTable; ++z) {
            AListStol& o = OrderAt(t, z);
            if (o.PLStol.empty() || o.ZapBD)
                continue;
            const TDateTime before = o.DAT_IZM;
            o.DAT_IZM = pass.P;
            const OrderSaveResult saved = SaveOrderToDb(t, z, true);
            if (saved.status == SaveStatus::Saved) {
                // Another workstation had taken this place first: the order
                // now stands, stored, on the table's next free place.
                AListStol& stored = saved.movedTo >= 0 ? OrderAt(t, saved.movedTo) : o;
                stored.ZapBD = true;
                if (stored.IDZAK > 0)
                    pass.written.insert(stored.IDZAK);
                if (saved.movedTo >= 0)
                    SyncViewInUse().showNotice(saved.reason);
                if (saved.merged)
                    ShowMergedOrder(t, saved.movedTo >= 0 ? saved.movedTo : z);
            } else {
                // Not written: its own change time stays, so a newer change
                // made elsewhere still wins against it.
                o.DAT_IZM = before;
            }
        }
    }
}

struct PlaceRow {
    qint32 id = 0;
    qint32 nom = 0;
    qint32 zak = 0;
    TDateTime izm = 0;
};

std::vector<PlaceRow> ReadPlaces(const QString& sql) {
    std::vector<PlaceRow> rows;
    DbQuery q(sql);
    q.exec();
    while (q.next())
        rows.push_back({q.intField(QStringLiteral("ID")), q.intField(QStringLiteral("NOM")),
                        q.intField(QStringLiteral("ZAK")), q.realField(QStringLiteral("DAT_IZM"))});
    q.finish();
    return rows;
}

// The kitchen's marks of one stored line.
struct StoredMark {
    qint32 poz = 0, dish = 0, modifier = 0, prim = 0;
    TDateTime readyAt = 0;
    double got = 0;
};

// The marks of every stored line of an order, in one read. A line matches
// the stored row at its own position with the same dish, modifier and note
// bits (the rows OrderLineWhere with the position finds).
std::vector<StoredMark> ReadMarks(qint32 key) {
    std::vector<StoredMark> marks;
    DbQuery q(QStringLiteral("select POZ, ID_BL, IDMOD, PRIM, DAT_OTM, GOTBL from STOLB where ID_STOL=") + SqlInt(key) +
              QStringLiteral(" order by POZ"));
    q.exec();
    while (q.next())
        marks.push_back({q.intField(QStringLiteral("POZ")), q.intField(QStringLiteral("ID_BL")),
                         q.intField(QStringLiteral("IDMOD")), q.intField(QStringLiteral("PRIM")),
                         q.realField(QStringLiteral("DAT_OTM")), q.realField(QStringLiteral("GOTBL"))});
    q.finish();
    return marks;
}

const StoredMark* MarkOf(const std::vector<StoredMark>& marks, const AListStolB& line, qint32 position) {
    for (const StoredMark& m : marks)
        if (m.poz == position && m.dish == line.ID && std::max(m.modifier, 0) == std::max(line.IDModif, 0) &&
            m.prim == line.Prim)
            return &m;
    return nullptr;
}

// The kitchen's ready marks of the open orders changed since the
// last pass.
void TakeReadyMarks(HallPass& pass) {
    const Settings& s = S();
    if (!s.OtmKuh)
        return;
    const std::vector<PlaceRow> rows =
        ReadPlaces(QStringLiteral("select ID, NOM, ZAK, DAT_IZM from STOL where ") + DBG().ZavedFilterSql +
                   QStringLiteral(" and DAT_IZM>=") + SqlReal(SG().LastPollTime) +
                   QStringLiteral(" and (DAT_OPL is null) and (UDAL_DT is null)"));
    Model& m = M();
    for (const PlaceRow& r : rows) {
        if (!ValidPlace(r.nom, r.zak, TableCount))
            continue;
        AListStol& o = OrderAt(r.nom, r.zak);
        // The marks belong to that stored order, not to another one that
        // happens to stand in the same place here.
        if (o.IDZAK != r.id)
            continue;
        // This very version is here already, marks and all.
        if (o.ZapBD && o.DAT_IZM >= r.izm)
            continue;
        bool wanted = false;
        for (const auto& line : o.PLStol)
            wanted = wanted || (line->DAT_OTM < 2 && line->ID > 0);
        if (!wanted)
            continue;
        const std::vector<StoredMark> marks = ReadMarks(r.id);
        bool changed = false;
        for (qsizetype i = 0; i < qsizetype(o.PLStol.size()); ++i) {
            AListStolB& line = *o.PLStol[size_t(i)];
            if (!(line.DAT_OTM < 2) || line.ID <= 0)
                continue;
            const StoredMark* mark = MarkOf(marks, line, qint32(i));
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
                    msg.title = UiLine(339) + QStringLiteral("  ") + SyncTimeText(k);
                    // The line ends in a blank before the number; a language
                    // file that lost it still shows the number apart.
                    QString table = UiLine(59);
                    if (!table.isEmpty() && !table.back().isSpace())
                        table += QLatin1Char(' ');
                    msg.body << table + QString::number(r.nom + 1)
                             << line.Naim + QStringLiteral(" = ") + QtyDotText(line.Kol - line.GotBl);
                    Display(msg);
                }
            }
            if (storedGot > line.GotBl)
                line.GotBl = storedGot;
        }
        if (changed) {
            m.StolChanged = true;
            SyncViewInUse().refreshTableButton(r.nom, r.zak);
        }
    }
}

struct OrderRow {
    qint32 id = 0, nom = 0, zak = 0;
    TDateTime sozd = 0, izm = 0, chek = 0;
    qint32 nchet = 0, klient = 0, idOb = 0, otv = 0, skidka = 0, idDost = 0, idkl = 0;
    QString name, kod;
    double obsluz = 0, avans = 0;
};

enum class RowFate { Taken, Skipped, Deferred };

// For one row: the local order of that place takes the stored one.
RowFate TakeOrderRow(const HallPass& pass, const OrderRow& r) {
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
        StolBList stored;
        LoadOrderLines(QStringLiteral("STOLB"), stored, r.id);
        StolBList merged = MergeOrderLines(copy ? copy->lines : CommonLines(o.PLStol, stored), o.PLStol, stored);
        const bool watch = r.nom == M().CurStol && SyncViewInUse().orderViewEnabled();
        const double before = watch ? OrderFingerprint(o) : 0;
        FreeRecordList(o.PLStol);
        o.PLStol = std::move(merged);
        RememberStoredCopy(r.id, r.izm, stored);
        M().StolChanged = true;
        SyncViewInUse().refreshTableButton(r.nom, r.zak);
        if (watch && OrderFingerprint(o) != before)
            SyncViewInUse().showCurrentTable();
        return RowFate::Taken;
    }
    if (sameOrder && o.DAT_IZM >= r.izm)
        return RowFate::Skipped;

    // The lines first: a failed read leaves the order as it was.
    StolBList lines;
    LoadOrderLines(QStringLiteral("STOLB"), lines, r.id);
    if (lines.empty())
        LoadOrderLines(QStringLiteral("STOLBARH"), lines, r.id);

    const Settings& s = S();
    Model& m = M();
    const bool watch = r.nom == m.CurStol && SyncViewInUse().orderViewEnabled();
    const double before = watch ? OrderFingerprint(o) : 0;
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
    o.PLStol.swap(lines);
    RememberStoredCopy(r.id, r.izm, o.PLStol);
    if (o.ID_Dost > 0)
        SyncViewInUse().applyDeliveryText(r.nom, o);
    o.ZapBD = true;
    m.StolChanged = true;
    SyncViewInUse().refreshTableButton(r.nom, r.zak);
    if (watch && OrderFingerprint(o) != before)
        SyncViewInUse().showCurrentTable();
    return RowFate::Taken;
}

// For one row: a local order paid or deleted elsewhere is reset.
void DropOrderRow(const HallPass& pass, const PlaceRow& r) {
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
    M().StolChanged = true;
    SyncViewInUse().resetTableLook(r.nom, r.zak);
    if (r.nom == M().CurStol)
        SyncViewInUse().showCurrentTable();
}

// Other workstations' orders.
void CopyOtherOrders(HallPass& pass) {
    const Settings& s = S();
    if (!s.ObnovDanBO)
        return;
    const QString since = SqlReal(SG().LastPollTime);
    std::vector<OrderRow> rows;
    {
        DbQuery q(
            QStringLiteral("select STOL.*, OB.NAME, OB.OTV, KLSKID.KOD from STOL left join OB on STOL.ID_OB=OB.ID "
                           "left join KLSKID on STOL.IDKL=KLSKID.ID where STOL.DAT_IZM>=") +
            since + QStringLiteral(" and STOL.") + DBG().ZavedFilterSql +
            QStringLiteral(" and (STOL.DAT_OPL is null) and (STOL.UDAL_DT is null) order by STOL.ID"));
        q.exec();
        while (q.next()) {
            OrderRow r;
            r.id = q.intField(QStringLiteral("ID"));
            r.nom = q.intField(QStringLiteral("NOM"));
            r.zak = q.intField(QStringLiteral("ZAK"));
            if (!ValidPlace(r.nom, r.zak, s.KolStolik))
                continue;
            r.sozd = q.realField(QStringLiteral("DAT_SOZD"));
            r.izm = q.realField(QStringLiteral("DAT_IZM"));
            r.chek = q.realField(QStringLiteral("DAT_CHEK"));
            r.nchet = q.intField(QStringLiteral("NCHET"));
            r.klient = q.intField(QStringLiteral("KLIENT"));
            r.idOb = q.intField(QStringLiteral("ID_OB"));
            r.name = q.textField(QStringLiteral("NAME"));
            r.otv = q.intField(QStringLiteral("OTV"));
            r.skidka = q.intField(QStringLiteral("SKIDKA"));
            r.obsluz = q.realField(QStringLiteral("OBSLUZ"));
            r.avans = q.realField(QStringLiteral("AVANS"));
            r.idDost = q.intField(QStringLiteral("ID_DOST"));
            r.idkl = q.intField(QStringLiteral("IDKL"));
            r.kod = q.textField(QStringLiteral("KOD"));
            rows.push_back(std::move(r));
        }
        q.finish();
    }
    // An order paid here whose paid state still waits for the server stays paid.
    const std::set<qint32> paidHere = PendingPaidKeys();
    std::erase_if(rows, [&](const OrderRow& r) { return paidHere.count(r.id) > 0; });
    std::vector<const OrderRow*> deferred;
    for (const OrderRow& r : rows)
        if (TakeOrderRow(pass, r) == RowFate::Deferred)
            deferred.push_back(&r);

    const std::vector<PlaceRow> closed = ReadPlaces(
        QStringLiteral("select ID, NOM, ZAK, DAT_IZM from STOL where DAT_IZM>=") + since + QStringLiteral(" and ") +
        DBG().ZavedFilterSql + QStringLiteral(" and ((DAT_OPL is not null) or (UDAL_DT is not null)) order by ID"));
    for (const PlaceRow& r : closed)
        if (ValidPlace(r.nom, r.zak, s.KolStolik))
            DropOrderRow(pass, r);

    // An order that waited for its place: the place may be free now.
    for (const OrderRow* r : deferred)
        if (TakeOrderRow(pass, *r) == RowFate::Deferred)
            qWarning("Order %d of table %d, place %d, is left alone: another order stands there", r->id, r->nom + 1,
                     r->zak + 1);
}

// One pending message addressed to the hall.
void ShowHallMessage(HallPass& pass) {
    SyncView& view = SyncViewInUse();
    view.clearHiddenAlert();
    if (view.alertMessageCount() > 0)
        return;
    struct MessageRow {
        qint32 id = 0, naprv = 0;
        TDateTime dat = 0;
        QString text, name;
    };
    std::vector<MessageRow> rows;
    {
        DbQuery q(QStringLiteral("select SOOB.*, OB.NAME from SOOB left join OB on SOOB.ID_OB=OB.ID where "
                                 "(SOOB.UDAL_DT is null) and SOOB.NAPRV>=0 and SOOB.NAPRV<=7777 and SOOB.") +
                  DBG().ZavedFilterSql + QStringLiteral(" order by SOOB.ID"));
        q.exec();
        // A few, in case others consume the first ones at the same moment.
        while (rows.size() < 8 && q.next())
            rows.push_back({q.intField(QStringLiteral("ID")), q.intField(QStringLiteral("NAPRV")),
                            q.realField(QStringLiteral("DAT")), q.textField(QStringLiteral("TEXT")),
                            q.textField(QStringLiteral("NAME"))});
        q.finish();
    }
    for (const MessageRow& r : rows) {
        if (!ConsumeMessage(r.id, pass.P))
            continue;
        const HallMessageText t = HallMessageFor(r.naprv, r.name, r.text);
        if (!t.text.isEmpty()) {
            DisplayMessage msg;
            msg.title = t.title + QStringLiteral("  ") + SyncTimeText(r.dat);
            msg.body << t.text;
            Display(msg);
        }
        return;
    }
}

struct Stamps {
    TDateTime menu = 0, cards = 0, ref = 0;
};

Stamps ReadStamps() {
    DbQuery q(QStringLiteral("select DATTU, DATDK, DAT from IZMEN where ID=") + SqlInt(S().CurZavedId));
    q.execFirst();
    Stamps st{q.realField(QStringLiteral("DATTU")), q.realField(QStringLiteral("DATDK")),
              q.realField(QStringLiteral("DAT"))};
    q.finish();
    return st;
}

// Catalogues changed elsewhere.
void ReloadHallCatalogues() {
    DbGlobals& g = DBG();
    const Stamps st = ReadStamps();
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
    if (ran) {
        SyncViewInUse().hallCatalogsReloaded();
        SaveDataFile(false);
        SyncViewInUse().focusInput();
    }
}

void HallBranch(TDateTime P) {
    HallPass pass;
    pass.P = P;
    WriteChangedOrders(pass);
    TakeReadyMarks(pass);
    CopyOtherOrders(pass);
    ShowHallMessage(pass);
    if (pass.clean)
        SG().LastPollTime = std::max(SG().LastPollTime, P - S().MVremZaderzh / kSecondsPerDay);
    ReloadHallCatalogues();
}

void SettingsBranch() {
    DbGlobals& g = DBG();
    const Stamps st = ReadStamps();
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
    DbGlobals& g = DBG();
    const Stamps st = ReadStamps();
    if (st.menu > g.MenuStamp) {
        RefreshMenuSince(g.MenuStamp);
        g.MenuStamp = st.menu;
        SyncViewInUse().backOfficeMenuReloaded();
    }
    if (st.ref > g.RefStamp)
        LoadReferenceData(false, false);
}

void ReportFailure(const QString& text) {
    SyncGlobals& g = SG();
    ++g.FailedPasses;
    qWarning("Network refresh failed: %s", qUtf8Printable(text));
    if (g.ErrorReported || RT().quiet)
        return;
    g.ErrorReported = true;
    SyncViewInUse().reportError(text);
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

SyncGlobals& SG() {
    static SyncGlobals g;
    return g;
}

void ResetSyncState() {
    SG() = SyncGlobals{};
    RT().kitchenPass = {};
    RT().running = false;
    RT().quiet = false;
}

void SetSyncView(SyncView* view) { RT().view = view; }
SyncView& SyncViewInUse() { return RT().view ? *RT().view : SilentView(); }

void SetKitchenPassHook(std::function<void(TDateTime)> hook) { RT().kitchenPass = std::move(hook); }

void SyncTick() {
    if (!IsNetworkMode())
        return;
    SyncRuntime& rt = RT();
    // A message box shown by a pass must not start another pass inside it,
    // nor a timer that fires while a database call is waited for.
    if (rt.running || DbCallWaiting())
        return;
    rt.running = true;
    // The refresh reads and writes on a connection of its own, off the UI
    // thread.
    const DbChannelScope channel(DbChannel::Refresh);
    struct Done {
        ~Done() { RT().running = false; }
    } done;
    ++SG().Passes;
    try {
        PrepareServerAccess();
        const TDateTime P = ServerNow();
        // Paid states the server did not take yet go first, before the
        // hall reads the orders that are still open.
        RetryPendingPaidWrites(DBG().CompId, P);
        switch (S().WorkMode) {
        case 1: HallBranch(P); break;
        case 2:
            if (rt.kitchenPass)
                rt.kitchenPass(P);
            break;
        case 4: SettingsBranch(); break;
        case 0: BackOfficeBranch(); break;
        default: break; // the cash desk exchanges nothing
        }
        if (SG().ErrorReported)
            SyncViewInUse().connectionRestored();
        SG().ErrorReported = false;
    } catch (const std::exception& e) {
        ReportFailure(QString::fromUtf8(e.what()));
    } catch (...) {
        ReportFailure(QStringLiteral("unknown error"));
    }
}

void SyncAtClose() {
    if (!IsNetworkMode())
        return;
    S().WorkMode = 1;
    RT().quiet = true;
    SyncTick();
    RT().quiet = false;
}

void InstallSyncTick(SyncView* view) {
    SetSyncView(view);
    SetSyncTickHook([] { SyncTick(); });
}

int HallSyncPeriodMs() { return S().MVremZaderzh * 1000 + S().KolStolik * 40; }
int KitchenEntrySyncPeriodMs() { return S().AvtoObovKI * 1000 + S().KolStolik * 50; }
int KitchenPassSyncPeriodMs(int kitchenOrders) {
    const Settings& s = S();
    const int n = s.KolStolik > 0 ? int(std::trunc(double(kitchenOrders) / s.KolStolik * s.AvtoObovKI)) : 0;
    return (s.AvtoObovKI + n) * 1000;
}
int OfficeSyncPeriodMs() { return S().MVremZaderzh * 5000; }
int DataFileSyncPeriodMs() { return S().AvtoObovKI * 1000; }
int SettingsSavedSyncPeriodMs() { return S().AvtoObovKI * 1000 + S().KolStolik * 40; }

HallMessageText HallMessageFor(qint32 address, const QString& senderName, const QString& messageText) {
    const QString name = senderName.trimmed();
    // Order-ready messages of every table: table index 0..300, order 0..9.
    if (address >= 0 && address <= TableCount * 10 + OrdersPerTable - 1) {
        QString text = UiLine(80) + QLatin1Char(' ') + QString::number(address / 10 + 1) + QLatin1Char('.') +
                       QString::number(address % 10 + 1);
        if (!name.isEmpty())
            text += QStringLiteral(" (") + name + QStringLiteral(") - ") + UiLine(366);
        return {UiLine(41), text};
    }
    if (address == 7777) {
        if (name.isEmpty())
            return {};
        return {UiLine(41), name + QStringLiteral(" - ") + UiLine(367)};
    }
    if (address == 5555)
        return {UiLine(76), messageText};
    return {};
}

bool ShowKitchenTextMessage(TDateTime passTime) {
    SyncView& view = SyncViewInUse();
    view.clearHiddenAlert();
    if (view.alertMessageCount() > 0)
        return false;
    struct Row {
        qint32 id = 0;
        TDateTime dat = 0;
        QString text, establishment, sender;
    };
    std::vector<Row> rows;
    {
        DbQuery q(
            QStringLiteral("select SOOB.ID, SOOB.DAT, SOOB.TEXT, ZAVED.ZAVED, OB.NAME from SOOB left join ZAVED on "
                           "SOOB.ID_ZAV=ZAVED.ID left join OB on SOOB.ID_OB=OB.ID where SOOB.NAPRV=9999 and "
                           "(SOOB.UDAL_DT is null) order by SOOB.ID"));
        q.exec();
        while (rows.size() < 8 && q.next())
            rows.push_back({q.intField(QStringLiteral("ID")), q.realField(QStringLiteral("DAT")),
                            q.textField(QStringLiteral("TEXT")), q.textField(QStringLiteral("ZAVED")),
                            q.textField(QStringLiteral("NAME"))});
        q.finish();
    }
    for (const Row& r : rows) {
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
