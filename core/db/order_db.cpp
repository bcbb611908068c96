#include "core/db/order_db.h"

#include "core/base/program_state.h"
#include "core/db/line_clash.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/payment_db.h"
#include "core/db/save_texts.h"
#include "core/db/stored_line_columns.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/storage/storage_hooks.h"
#include "core/db/db_thread.h"
#include "core/text/numbers.h"
#include "core/settings/money.h"

#include <QCoreApplication>
#include <QDebug>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace {

std::function<std::optional<PanelWorker>()>& PanelWorkerHook() {
    static std::function<std::optional<PanelWorker>()> hook;
    return hook;
}
KAVIO_PROGRAM_STATE(hook, SetOrderPanelWorkerHook({}));

// The line columns of STOLB and STOLBARH, in parameter order.
const QString kLineColumns =
    QStringLiteral("(ID_STOL, DAT_IZM, DAT_OTM, POZ, ID_BL, KOLR, PORC, CENA, PRIM, OTV, OTVKUH, NOTSKID, POSTSKID, "
                   "IDMOD, CENAZAKUP, KOLBR, GOTBL) values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, :f9, :f10, "
                   ":f11, :f12, :f13, :f14, :f15, :f16)");
// The same with the correction mark of STOLB.
const QString kLineColumnsMarked =
    QStringLiteral("(ID_STOL, DAT_IZM, DAT_OTM, POZ, ID_BL, KOLR, PORC, CENA, PRIM, OTV, OTVKUH, NOTSKID, POSTSKID, "
                   "IDMOD, CENAZAKUP, KOLBR, GOTBL, DAT_ISPR) values (:f0, :f1, :f2, :f3, :f4, :f5, :f6, :f7, :f8, "
                   ":f9, :f10, :f11, :f12, :f13, :f14, :f15, :f16, :f17)");

// Worker of the order. False: the order is not written.
bool ApplyWorker(qint32 table, qint32 order, AListStol& zakaz) {
    const Settings& s = TheSettings();
    if (!s.IspDanBO) {
        zakaz.Naim_OB.clear();
        zakaz.ID_OB = 0;
        zakaz.Otvets = 0;
        return true;
    }
    // The panel shows the current order only: its choice belongs to that
    // order and never to the other orders a refresh writes.
    const Model& m = TheModel();
    if (table == m.CurStol && order == m.CurZak && PanelWorkerHook()) {
        if (const std::optional<PanelWorker> w = PanelWorkerHook()()) {
            zakaz.Naim_OB = w->name.trimmed();
            zakaz.Otvets = w->role;
        }
    }
    const QString name = zakaz.Naim_OB.trimmed();
    if (name.isEmpty())
        return false;
    for (const auto& ob : m.ListOB) {
        if (ob && ob->Naim_OB.trimmed() == name) {
            zakaz.ID_OB = ob->ID;
            break;
        }
    }
    return true;
}

} // namespace

void SetOrderPanelWorkerHook(std::function<std::optional<PanelWorker>()> hook) { PanelWorkerHook() = std::move(hook); }

bool LineFullyReady(const AListStolB& line) { return line.Kol - line.GotBl < 0.001; }

namespace {

OrderTotals ComputeOrderTotalsWith(const AListStol& order, const Settings& s) {
    const OrderSums sums = ComputeOrderSums(order, s, order.Obsluz);
    OrderTotals t;
    t.Sum = sums.gross;
    t.Discounted = sums.net;
    t.Excluded = sums.noService;
    t.Discount = sums.discount;
    t.Service = sums.service;
    t.Total = sums.total;
    return t;
}

} // namespace

OrderTotals ComputeOrderTotals(const AListStol& order) { return ComputeOrderTotalsWith(order, TheSettings()); }

QString OrderLineWhere(const AListStolB& line, qint32 orderKey, bool withPosition, qint32 position) {
    QString w = QStringLiteral(" where ID_STOL=") + SqlInt(orderKey) + QStringLiteral(" and ID_BL=") + SqlInt(line.ID);
    if (line.IDModif <= 0)
        w += QStringLiteral(" and (IDMOD=0 or (IDMOD is null))");
    else
        w += QStringLiteral(" and IDMOD=") + SqlInt(line.IDModif);
    if (line.Prim != 0)
        w += QStringLiteral(" and PRIM=") + SqlInt(line.Prim);
    else
        w += QStringLiteral(" and (PRIM=0 or (PRIM is null))");
    if (withPosition)
        w += QStringLiteral(" and POZ=") + SqlInt(position);
    return w;
}

void InsertLineRow(const QString& table, const AListStolB& line, qint32 orderKey, qint32 position, bool withCounts,
                   const QString& connection) {
    // Only open lines carry the correction mark, where the database has it.
    const bool marked = table == QLatin1String("STOLB") && LineCorrectionColumnPresent();
    DbQuery q(QStringLiteral("insert into ") + table + u' ' + (marked ? kLineColumnsMarked : kLineColumns), connection);
    q.setInt(0, orderKey);
    q.setReal(1, line.DAT_IZM);
    if (LineFullyReady(line))
        q.setTime(2, line.DAT_OTM);
    q.setInt(3, position);
    q.setInt(4, line.ID);
    q.setReal(5, line.Kol);
    q.setQty(6, line.Porc);
    q.setReal(7, line.Cena);
    q.setIntIfNonZero(8, line.Prim);
    q.setIntIfNonZero(9, line.Otvets);
    q.setIntIfPositive(10, line.OtvKuh);
    q.setFlag(11, line.NotSkid);
    q.setIntIfNonZero(12, line.PostSkid);
    q.setIntIfPositive(13, line.IDModif);
    q.setMoney(14, line.CenaKalk);
    if (withCounts) {
        q.setQty(15, line.BilPet);
        q.setQty(16, line.GotBl);
    }
    if (marked)
        q.setTime(17, line.DAT_ISPR);
    q.exec();
    q.finish();
}

void InsertOrderLine(quint8 mode, AListStolB& line, qint32 orderKey, qint32 position) {
    if (!LineFullyReady(line))
        line.DAT_OTM = 0;
    InsertLineRow(mode >= 10 ? QStringLiteral("STOLBARH") : QStringLiteral("STOLB"), line, orderKey, position,
                  mode < 12);
}

void OrderLineFromRow(const DbQuery& q, AListStolB& line) {
    InitOrderLine(line);
    line.DAT_IZM = q.realField(QStringLiteral("DAT_IZM"));
    line.DAT_OTM = q.realField(QStringLiteral("DAT_OTM"));
    line.ID = q.intField(QStringLiteral("ID_BL"));
    line.Naim = q.textField(QStringLiteral("NAZVA"));
    line.Naim_nBl = line.Naim;
    line.Porc = q.realField(QStringLiteral("PORC")); // the line's own portion comes first
    line.EdIzm = q.textField(QStringLiteral("NAME"));
    line.Kol = q.realField(QStringLiteral("KOLR"));
    line.Cena = RoundMoney(q.realField(QStringLiteral("CENA")));
    line.CenaKalk = Round2(q.realField(QStringLiteral("CENAZAKUP")));
    line.Otvets = quint8(std::clamp(q.intField(QStringLiteral("OTV")), 0, 255));
    line.OtvKuh = q.intField(QStringLiteral("OTVKUH"));
    line.Prim = quint8(std::clamp(q.intField(QStringLiteral("PRIM")), 0, 255));
    line.Modif = q.textField(QStringLiteral("MODIF"));
    line.IDModif = q.intField(QStringLiteral("IDMOD"));
    line.BilPet = q.realField(QStringLiteral("KOLBR"));
    line.GotBl = q.realField(QStringLiteral("GOTBL"));
    line.NotSkid = q.intField(QStringLiteral("NOTSKID")) == 1;
    line.PostSkid = quint8(std::clamp(q.intField(QStringLiteral("POSTSKID")), 0, 100));
    line.DAT_ISPR = q.realField(QStringLiteral("DAT_ISPR")); // none in STOLBARH or an older database
    if (!LineFullyReady(line))
        line.DAT_OTM = 0;
}

void LoadOrderLines(const QString& table, StolBList& lines, qint32 orderKey) {
    if (table != QLatin1String("STOLB") && table != QLatin1String("STOLBARH"))
        throw DbError(QStringLiteral("Unknown order-line table ") + table);
    FreeRecordList(lines);
    const QString& t = table;
    DbQuery q(QStringLiteral("select ") + t +
              QStringLiteral(".*, BLUDO.NAZVA, BLUDO.PORC, EDIZM.NAME, MODIFT.MODIF from ") + t +
              QStringLiteral(" left join BLUDO on ") + t +
              QStringLiteral(".ID_BL=BLUDO.ID left join EDIZM on "
                             "BLUDO.EDIZM=EDIZM.IDED left join MODIFT on ") +
              t + QStringLiteral(".IDMOD=MODIFT.ID where ") + t + QStringLiteral(".ID_STOL=") + SqlInt(orderKey) +
              QStringLiteral(" order by ") + t + QStringLiteral(".POZ"));
    q.exec();
    while (q.next()) {
        auto line = std::make_unique<AListStolB>();
        OrderLineFromRow(q, *line);
        lines.push_back(std::move(line));
    }
    q.finish();
}

AListKuhn* FindKitchenOrder(qint32 table, qint32 order, qint32 establishment) {
    for (const auto& k : TheModel().ListKuhn)
        if (k && k->Stol == table && k->Zakaz == order && k->ID_ZAV == establishment)
            return k.get();
    return nullptr;
}

namespace {

// What a save reads of this workstation's state besides the order: taken on
// the UI thread with the order's copy, so that the statements can run on a
// database thread. What the statements settle of it (in-doubt writes found,
// copies that came back) is put back on the UI thread afterwards.
struct SaveContext {
    Settings settings;
    qint32 establishment = 0;
    qint32 compId = 0;
    QString zavedFilter;
    bool askServerClock = false;
    SaveTexts texts; // in the UI language, taken on the UI thread
    bool logRow = false;
    ServerAccessStep access;
    // The stored copies and in-doubt rewrites of the keys the save may meet
    // (the order's own and the in-doubt inserts of its table).
    std::map<qint32, StoredOrderCopy> copies;
    std::map<qint32, StoredOrderCopy> inDoubtRewrites;
    std::map<qint32, std::pair<qint32, qint32>> inDoubtInserts;
    // The places of the table: lock hook answer, and whether it holds no
    // lines here and no key (a free place to move to).
    bool locked[OrdersPerTable] = {};
    bool freeHere[OrdersPerTable] = {};
    // The check number a new order gets when it has none.
    qint32 checkCandidate = 0;

    // The keys of the in-doubt writes taken: the maps above, as the
    // statements leave them, take their place.
    std::set<qint32> inDoubtInsertsTaken;
    std::set<qint32> inDoubtRewritesTaken;
    // What the statements settled besides.
    std::map<qint32, StoredOrderCopy> copiesLanded;
    bool checkAssigned = false;
    TDateTime logTime = 0;
    bool logged = false;

    const StoredOrderCopy* copyOf(qint32 key) const {
        const auto it = copies.find(key);
        return it == copies.end() ? nullptr : &it->second;
    }
};

// What a rewrite of a stored order came to. `merged`: the stored order had
// changed since this workstation's copy, and `lines` (the stored lines with
// the changes made here) were written in place of the order's own.
struct Rewrite {
    bool written = false;
    bool merged = false;
    StolBList lines;
    std::vector<LineClash> clashes;
};

// The stored order K is rewritten. Not written: the stored one is as new or
// newer and nothing was changed here since.
Rewrite RewriteOrder(AListStol& zakaz, qint32 key, OrderTotals t, TDateTime saveTime, SaveContext& c) {
    const Settings& s = c.settings;
    Rewrite rw;
    // The row is locked first: a second workstation rewriting the same order
    // waits for this one and then tries again on what this one wrote.
    TDateTime stored = 0;
    {
        DbQuery q(QStringLiteral("select DAT_IZM from STOL where ID=") + SqlInt(key) + QStringLiteral(" with lock"));
        q.execFirst();
        stored = q.realField(QStringLiteral("DAT_IZM"));
        q.finish();
    }
    // A rewrite of this order whose commit answer was lost: when it was
    // stored after all, it is the copy, and the stored lines come back here.
    bool landed = false;
    auto& inDoubt = c.inDoubtRewrites;
    if (const auto it = inDoubt.find(key); it != inDoubt.end()) {
        landed = it->second.version == stored;
        if (landed) {
            c.copies[key] = it->second;
            c.copiesLanded[key] = it->second;
        }
        inDoubt.erase(it);
    }
    const StoredOrderCopy* copy = c.copyOf(key);
    const bool movedOn = landed || (copy ? copy->version != stored : stored >= zakaz.DAT_IZM);
    if (movedOn) {
        StolBList storedLines;
        LoadOrderLines(QStringLiteral("STOLB"), storedLines, key);
        const std::vector<AListStolB> base = copy ? copy->lines : CommonLines(zakaz.PLStol, storedLines);
        // Nothing changed here: the stored order stands. A change waiting
        // here since the copy that left the lines as they were (guests,
        // discount, card) is written with the stored lines.
        if (SameLinesAsCopy(base, zakaz.PLStol) && (!copy || zakaz.ZapBD))
            return rw;
        rw.lines = MergeOrderLinesTellingClashes(base, zakaz.PLStol, storedLines, &rw.clashes);
        rw.merged = true;
        for (const auto& line : rw.lines)
            if (line->DAT_OTM == kLineChangedMark)
                line->DAT_OTM = 0;
        zakaz.PLStol.swap(rw.lines);
        t = ComputeOrderTotalsWith(zakaz, s);
        zakaz.PLStol.swap(rw.lines);
        // Written after the stored change, so every workstation takes it.
        zakaz.DAT_IZM = std::max({zakaz.DAT_IZM, saveTime, stored + 1.0 / 86400000});
    } else if (stored >= zakaz.DAT_IZM) {
        return rw;
    }
    rw.written = true;
    {
        // The check number, the card holder and the advance may have been set
        // by another workstation: they are written only when this one holds
        // a value for them, never cleared.
        QString sql = QStringLiteral("update STOL set KLIENT=:f0, ID_OB=:f1, DAT_IZM=:f2, SUMMA=:f3, SKIDKA=:f4, "
                                     "SUM_SKID=:f5, OBSLUZ=:f6, SUM_ITOGO=:f7");
        int next = 8;
        const int nchet = zakaz.NChek > 0 ? next++ : -1;
        const int idkl = zakaz.IDKL > 0 ? next++ : -1;
        const int avans = zakaz.Avans >= 0.01 ? next++ : -1;
        if (nchet >= 0)
            sql += QStringLiteral(", NCHET=:f") + QString::number(nchet);
        if (idkl >= 0)
            sql += QStringLiteral(", IDKL=:f") + QString::number(idkl);
        if (avans >= 0)
            sql += QStringLiteral(", AVANS=:f") + QString::number(avans);
        DbQuery q(sql + QStringLiteral(" where ID=") + SqlInt(key));
        if (s.Klient && zakaz.Klient != 0)
            q.setInt(0, zakaz.Klient);
        if (s.IspDanBO)
            q.setIntIfPositive(1, zakaz.ID_OB);
        q.setTime(2, zakaz.DAT_IZM);
        if (t.Sum > 0)
            q.setReal(3, t.Sum);
        q.setIntIfNonZero(4, zakaz.Skidka);
        q.setMoney(5, t.Discount);
        q.setMoney(6, t.Service);
        q.setReal(7, t.Total);
        if (nchet >= 0)
            q.setInt(nchet, zakaz.NChek);
        if (idkl >= 0)
            q.setInt(idkl, zakaz.IDKL);
        if (avans >= 0)
            q.setReal(avans, zakaz.Avans);
        q.exec();
        q.finish();
    }
    if (!zakaz.BPChek)
        DbExec(QStringLiteral("update STOL set DAT_CHEK=null where ID=") + SqlInt(key));
    else // a bill's stamp that did not reach the server (nobody waits for it)
        DbExec(QStringLiteral("update STOL set DAT_CHEK=") + SqlReal(zakaz.DAT_IZM) + QStringLiteral(" where ID=") +
               SqlInt(key) + QStringLiteral(" and (DAT_CHEK is null)"));

    // The kitchen's ready marks come into memory before the lines are replaced
    // (merged lines carry the stored ones already).
    for (qsizetype i = 0; !rw.merged && i < qsizetype(zakaz.PLStol.size()); ++i) {
        AListStolB& line = *zakaz.PLStol[i];
        DbQuery q(QStringLiteral("select DAT_OTM, GOTBL from STOLB") + OrderLineWhere(line, key, true, qint32(i)));
        q.execFirst();
        const TDateTime storedOtm = q.realField(QStringLiteral("DAT_OTM"));
        const double storedGot = q.realField(QStringLiteral("GOTBL"));
        q.finish();
        if (line.DAT_OTM == kLineChangedMark)
            line.DAT_OTM = 0;
        else if (storedOtm > line.DAT_OTM)
            line.DAT_OTM = storedOtm;
        if (storedGot > line.GotBl)
            line.GotBl = storedGot;
    }

    // The old lines go and the new ones come inside this transaction, so
    // other workstations see one set or the other. No line is ever parked
    // under a key that another order could hold.
    DbExec(QStringLiteral("delete from STOLB where ID_STOL=") + SqlInt(key));
    StolBList& lines = rw.merged ? rw.lines : zakaz.PLStol;
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i)
        InsertOrderLine(0, *lines[i], key, qint32(i));
    OrderSavedHook(key, saveTime);
    return rw;
}

// A new STOL row; answers its key.
qint32 InsertOrder(qint32 table, qint32 order, AListStol& zakaz, const OrderTotals& t, const SaveContext& c) {
    const Settings& s = c.settings;
    DbQuery q(QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, ID_OB, DAT_SOZD, DAT_IZM, "
                             "SUMMA, IDKL, SKIDKA, SUM_SKID, OBSLUZ, SUM_ITOGO, AVANS) values (:f0, :f1, :f2, :f3, "
                             ":f4, :f5, :f6, :f7, :f8, :f9, :f10, :f11, :f12, :f13, :f14, :f15) returning ID"));
    q.setInt(0, c.establishment);
    q.setInt(1, c.compId);
    q.setInt(2, table);
    q.setInt(3, order);
    q.setIntIfPositive(4, zakaz.NChek);
    if (s.Klient && zakaz.Klient != 0)
        q.setInt(5, zakaz.Klient);
    if (s.IspDanBO)
        q.setIntIfPositive(6, zakaz.ID_OB);
    q.setReal(7, zakaz.DAT_SOZD);
    q.setReal(8, zakaz.DAT_IZM);
    q.setReal(9, t.Sum);
    q.setIntIfPositive(10, zakaz.IDKL);
    q.setIntIfNonZero(11, zakaz.Skidka);
    q.setMoney(12, t.Discount);
    q.setMoney(13, t.Service);
    q.setReal(14, t.Total);
    q.setMoney(15, zakaz.Avans);
    q.exec();
    const qint32 key = q.intField(QStringLiteral("ID"));
    q.finish();
    if (key <= 0)
        throw DbError(QStringLiteral("The new order got no key"));
    return key;
}

} // namespace

namespace {

// The open orders of a table of the current establishment: their places.
std::vector<qint32> OpenPlacesOfTable(const SaveContext& c, qint32 table) {
    std::vector<qint32> places;
    DbQuery q(QStringLiteral("select ZAK from STOL where ") + c.zavedFilter + QStringLiteral(" and NOM=") +
              SqlInt(table) + QStringLiteral(" and (UDAL_DT is null) and (DAT_OPL is null)"));
    q.exec();
    while (q.next())
        places.push_back(q.intField(QStringLiteral("ZAK")));
    q.finish();
    return places;
}

// Takes the lock row of a place of a table inside the running transaction: a
// second workstation doing the same waits for the first and then fails with
// a conflict. Then answers whether an open order already stands there.
bool LockPlaceAndCheckFree(const SaveContext& c, qint32 table, qint32 order, TDateTime time) {
    {
        DbQuery q(QStringLiteral("update or insert into STOL_SLOT (ID_ZAV, NOM, ZAK, DAT) values (:f0, :f1, :f2, :f3) "
                                 "matching (ID_ZAV, NOM, ZAK)"));
        q.setInt(0, c.establishment);
        q.setInt(1, table);
        q.setInt(2, order);
        q.setReal(3, time);
        q.exec();
        q.finish();
    }
    DbQuery q(QStringLiteral("select count(*) as N from STOL where ") + c.zavedFilter + QStringLiteral(" and NOM=") +
              SqlInt(table) + QStringLiteral(" and ZAK=") + SqlInt(order) +
              QStringLiteral(" and (UDAL_DT is null) and (DAT_OPL is null)"));
    q.execFirst();
    const bool free = q.intField(QStringLiteral("N")) == 0;
    q.finish();
    return free;
}

// Another workstation opened an order at this place first: the order moves to
// the first place of the table that holds no lines here and no open order in
// the database. Answers the new place, or -1 when none is free. The move in
// memory is made when the outcome is put back.
qint32 FreePlaceFor(SaveContext& c, qint32 table, qint32 order) {
    const std::vector<qint32> taken = OpenPlacesOfTable(c, table);
    for (qint32 j = 0; j < OrdersPerTable; ++j) {
        if (j == order || std::find(taken.begin(), taken.end(), j) != taken.end() || !c.freeHere[j])
            continue;
        // The empty order of that place takes this one's.
        std::swap(c.freeHere[order], c.freeHere[j]);
        return j;
    }
    return -1;
}

OrderSaveResult Result(SaveStatus status, const QString& reason = {}) {
    OrderSaveResult r;
    r.status = status;
    r.reason = reason;
    return r;
}

// What the waiter is told of an order paid or deleted elsewhere.
QString GoneText(const SaveTexts& texts, qint32 table, qint32 firstPlace, bool paid, qint32 newPlace,
                 const QStringList& entries) {
    if (entries.isEmpty())
        return texts.about(paid ? SaveTextId::PaidElsewhere : SaveTextId::GoneElsewhere, table, firstPlace);
    return texts.about(paid ? SaveTextId::PaidElsewhereAdded : SaveTextId::GoneElsewhereAdded, table, firstPlace)
        .arg(QString::number(newPlace + 1), entries.join(QStringLiteral(", ")));
}

// A place already taken in the database by an order this workstation never
// stored.
struct PlaceTaken {};

constexpr int kMaxSaveAttempts = 12;

// The journal row of a new order, inside its transaction. Logging never
// stops what is logged.
void LogOrderAdded(SaveContext& c, qint32 key) {
    try {
        StorageHooks& hooks = GetStorageHooks();
        c.logTime = c.askServerClock ? ServerClockOnLink() : NowDateTime();
        if (hooks.WriteLogRow)
            hooks.WriteLogRow(EventLogEntry{c.logTime, qint32(LogEvent::OrderAdded), qint32(LogTable::STOL), key, {}});
        c.logged = true;
    } catch (...) {}
}

} // namespace

// One save of an order: its copy and what the save needs (taken on the UI
// thread), the statements' outcome, and what is put back on the live order.
struct OrderWrite {
    qint32 table = 0;
    qint32 firstPlace = 0;
    bool log = false;
    AListStol* live = nullptr;
    // The order as it stood when the copy was taken, to see whether the
    // waiter changed it meanwhile.
    std::vector<AListStolB> linesTaken;
    TDateTime changedTaken = 0;
    double fingerprintTaken = 0;
    OrderTotals totals;
    // The copy the statements work on, and what they need.
    AListStol order;
    SaveContext c;

    // The outcome.
    OrderSaveResult result;
    qint32 place = 0;                             // where the order was stored
    std::vector<std::pair<qint32, qint32>> moves; // places swapped, in order
    bool written = false;                         // a new row, or a rewrite that wrote
    bool merged = false;
    StolBList mergedLines;
    std::vector<LineClash> clashes;
    // The stored order of the copy was paid or deleted elsewhere meanwhile:
    // its key, and whether it was paid. Only what was entered here since
    // was written, as a new order (none when nothing was).
    qint32 goneKey = 0;
    bool gonePaid = false;
    QStringList goneEntries;
    // The correction times of the quantities typed in here that it writes.
    std::vector<TDateTime> typedTimes;

    // Between the database thread and the UI thread.
    std::mutex mu;
    bool finished = false;  // the statements ended
    bool abandoned = false; // given up before they ended: their outcome is not taken
    bool answered = false;  // the call handed over came back (or was given up)
    bool applied = false;
    // Known before the commit, for a write given up while it commits.
    qint32 insertedKey = 0;
    qint32 rewrittenKey = 0;
    StoredOrderCopy sent;
    std::vector<std::pair<qint32, qint32>> movesSoFar;
    qint32 placeSoFar = 0;

    OrderWrite() = default;
    OrderWrite(const OrderWrite&) = delete;
    OrderWrite& operator=(const OrderWrite&) = delete;
    ~OrderWrite();
};

namespace {

// The writes handed over and not yet put back.
std::vector<std::shared_ptr<OrderWrite>>& WritesOut() {
    static std::vector<std::shared_ptr<OrderWrite>> out;
    return out;
}
KAVIO_PROGRAM_STATE(out, WritesOut().clear());

AListStol* LiveOrderAt(qint32 table, qint32 order) {
    AListStolK* stolK = nullptr;
    StolBList* lines = nullptr;
    AListStol* zakaz = nullptr;
    StolList* orders = nullptr;
    return LocateOrder(table, order, stolK, lines, zakaz, orders) ? zakaz : nullptr;
}

// The place of table `table` that holds `live` now (-1: none).
qint32 PlaceOf(qint32 table, const AListStol* live) {
    const Model& m = TheModel();
    if (table < 0 || size_t(table) >= m.ListStolK.size() || !m.ListStolK[size_t(table)])
        return -1;
    const StolList& orders = m.ListStolK[size_t(table)]->PLStol;
    for (qint32 j = 0; j < qint32(orders.size()); ++j)
        if (orders[size_t(j)].get() == live)
            return j;
    return -1;
}

// The order's fields and a copy of each of its lines.
void CopyOrderInto(const AListStol& o, AListStol& c) {
    c.DAT_SOZD = o.DAT_SOZD;
    c.DAT_IZM = o.DAT_IZM;
    c.ZapBD = o.ZapBD;
    c.IDZAK = o.IDZAK;
    c.ID_OB = o.ID_OB;
    c.Naim_OB = o.Naim_OB;
    c.Otvets = o.Otvets;
    c.BPChek = o.BPChek;
    c.BPChekR = o.BPChekR;
    c.NChek = o.NChek;
    c.Skidka = o.Skidka;
    c.Obsluz = o.Obsluz;
    c.Avans = o.Avans;
    c.Nalich = o.Nalich;
    c.Sdacha = o.Sdacha;
    c.IzmObsl = o.IzmObsl;
    c.Klient = o.Klient;
    c.IDKL = o.IDKL;
    c.Kod = o.Kod;
    c.ID_Dost = o.ID_Dost;
    FreeRecordList(c.PLStol);
    c.PLStol.reserve(o.PLStol.size());
    for (const auto& line : o.PLStol)
        c.PLStol.push_back(std::make_unique<AListStolB>(*line));
}

} // namespace

std::shared_ptr<OrderWrite> TakeOrderWrite(qint32 table, qint32 order, bool log, OrderSaveResult& early) {
    KeepSaveClashes({});
    if (!IsNetworkMode()) {
        early = Result(SaveStatus::NothingToSave);
        return nullptr;
    }
    // A write of this order still on its way is put back first.
    if (AListStol* before = LiveOrderAt(table, order))
        SettleOrderWritesOf(before);
    AListStol* zakaz = LiveOrderAt(table, order);
    SaveTexts texts = SaveTextsNow();
    if (!zakaz) {
        early = Result(SaveStatus::Failed, texts[SaveTextId::NoSuchOrder]);
        return nullptr;
    }
    if (zakaz->PLStol.empty()) {
        early = Result(SaveStatus::NothingToSave);
        return nullptr;
    }
    for (const auto& line : zakaz->PLStol)
        if (!line) {
            early = Result(SaveStatus::Failed, texts[SaveTextId::EmptyLine]);
            return nullptr;
        }
    if (!ApplyWorker(table, order, *zakaz)) {
        early = Result(SaveStatus::Failed, texts.about(SaveTextId::NoWorker, table, order));
        return nullptr;
    }
    if (TheSettings().Klient && zakaz->Klient == 0) {
        early = Result(SaveStatus::Failed, texts.about(SaveTextId::NoGuests, table, order));
        return nullptr;
    }

    auto w = std::make_shared<OrderWrite>();
    w->table = table;
    w->firstPlace = order;
    w->place = order;
    w->log = log;
    w->live = zakaz;
    w->totals = ComputeOrderTotals(*zakaz);
    CopyOrderInto(*zakaz, w->order);
    w->linesTaken.reserve(zakaz->PLStol.size());
    for (size_t i = 0; i < zakaz->PLStol.size(); ++i) {
        w->linesTaken.push_back(*zakaz->PLStol[i]);
        if (QuantityTypedHere(*zakaz->PLStol[i])) {
            AListStolB& copy = *w->order.PLStol[i];
            NoteQuantityTyped(copy);
            // The correction's own time, not the time the copy was noted.
            copy.DAT_ISPR = zakaz->PLStol[i]->DAT_ISPR;
            w->typedTimes.push_back(copy.DAT_ISPR);
        }
    }
    w->changedTaken = zakaz->DAT_IZM;
    w->fingerprintTaken = OrderFingerprint(*zakaz);

    SaveContext& c = w->c;
    c.settings = TheSettings();
    c.establishment = c.settings.CurZavedId;
    const DbGlobals& g = TheDbGlobals();
    c.compId = g.CompId;
    c.zavedFilter = g.ZavedFilterSql;
    c.askServerClock = ServerNowAsksServer();
    c.texts = std::move(texts);
    c.logRow = log && c.settings.VestiLog;
    c.access = PlanServerAccessStep();
    std::set<qint32> keys;
    if (zakaz->IDZAK > 0)
        keys.insert(zakaz->IDZAK);
    for (const auto& [key, place] : g.InDoubtInserts)
        if (place.first == table) {
            c.inDoubtInserts[key] = place;
            c.inDoubtInsertsTaken.insert(key);
            keys.insert(key);
        }
    for (qint32 key : keys) {
        if (const auto it = g.StoredCopies.find(key); it != g.StoredCopies.end())
            c.copies[key] = it->second;
        if (const auto it = g.InDoubtRewrites.find(key); it != g.InDoubtRewrites.end()) {
            c.inDoubtRewrites[key] = it->second;
            c.inDoubtRewritesTaken.insert(key);
        }
    }
    const StolList& places = TheModel().ListStolK[size_t(table)]->PLStol;
    for (qint32 j = 0; j < OrdersPerTable && j < qint32(places.size()); ++j) {
        c.locked[j] = OrderLockHook(table, j);
        const AListStol* other = places[size_t(j)].get();
        c.freeHere[j] = other && other->PLStol.empty() && other->IDZAK <= 0;
    }
    // Also for an order that has a number: a stored order paid elsewhere
    // meanwhile leaves what was added here to a new check.
    qint32 n = TheModel().NomCheta;
    if (n < 0 || n > 999999)
        n = 0;
    c.checkCandidate = n + 1;
    return w;
}

namespace {

// What one attempt of an order write came to.
enum class AttemptEnd {
    Again,     // the next attempt follows
    Ended,     // the write ended (its result is set)
    Abandoned, // given up: nothing is put back
};

// The order's key, times and ready marks before an attempt, put back when
// the attempt fails.
class OrderBefore {
public:
    explicit OrderBefore(AListStol& order)
        : order_(order), key_(order.IDZAK), created_(order.DAT_SOZD), changed_(order.DAT_IZM) {
        marks_.reserve(order.PLStol.size());
        for (const auto& line : order.PLStol)
            marks_.emplace_back(line->DAT_OTM, line->GotBl);
    }
    void restore() const {
        order_.IDZAK = key_;
        order_.DAT_SOZD = created_;
        order_.DAT_IZM = changed_;
        for (qsizetype i = 0; i < qsizetype(marks_.size()) && i < qsizetype(order_.PLStol.size()); ++i) {
            order_.PLStol[i]->DAT_OTM = marks_[i].first;
            order_.PLStol[i]->GotBl = marks_[i].second;
        }
    }

private:
    AListStol& order_;
    qint32 key_;
    TDateTime created_, changed_;
    std::vector<std::pair<TDateTime, double>> marks_;
};

// The statements of one order write, attempt by attempt, on the copy only.
class OrderWriteRun {
public:
    explicit OrderWriteRun(OrderWrite& w)
        : w_(w), c_(w.c), zakaz_(&w.order), table_(w.table), order_(w.firstPlace), firstPlace_(w.firstPlace) {}

    void run() {
        bool ended = false;
        for (int attempt = 0; attempt < kMaxSaveAttempts && !ended; ++attempt) {
            const AttemptEnd end = tryOnce(attempt);
            if (end == AttemptEnd::Abandoned)
                return;
            ended = end == AttemptEnd::Ended;
        }
        if (!ended)
            result_ = Result(SaveStatus::Failed, c_.texts.about(SaveTextId::KeepsChanging, table_, order_));
        finish();
    }

private:
    bool abandoned() {
        const std::lock_guard lock(w_.mu);
        return w_.abandoned;
    }

    AttemptEnd tryOnce(int attempt) {
        if (abandoned())
            return AttemptEnd::Abandoned;
        const OrderBefore before(*zakaz_);
        insertedKey_ = 0;
        rewrittenKey_ = 0;
        sent_ = {};
        try {
            RunServerAccessStep(c_.access);
            const qint32 key = OpenOrderKey(c_.zavedFilter, table_, order_, zakaz_->IDZAK);
            if (zakaz_->IDZAK > 0 && key != zakaz_->IDZAK && w_.goneKey == 0) {
                if (const std::optional<AttemptEnd> end = takeGoneOrder())
                    return *end;
            }
            if (key > 0 && zakaz_->IDZAK <= 0)
                adoptInDoubtInsert(key);
            return write(key);
        } catch (const PlaceTaken&) {
            before.restore();
            return placeTaken();
        } catch (const DbError& e) {
            before.restore();
            return failed(e, attempt);
        } catch (const std::exception& e) {
            before.restore();
            qWarning("Order %d.%d not saved: %s", table_ + 1, order_ + 1, e.what());
            result_ = Result(SaveStatus::Failed, c_.texts.about(SaveTextId::ProgramFault, table_, order_));
            return AttemptEnd::Ended;
        }
    }

    // The stored order of this copy was paid or deleted elsewhere since: it
    // is never written again as an open order. What was entered here since
    // the copy becomes a new order of its own. Nothing when it is still open.
    std::optional<AttemptEnd> takeGoneOrder() {
        const StoredOrderState gone = ReadStoredOrderState(zakaz_->IDZAK);
        if (gone != StoredOrderState::Paid && gone != StoredOrderState::Deleted)
            return std::nullopt;
        const qint32 goneKey = zakaz_->IDZAK;
        std::vector<AListStolB> base;
        if (const StoredOrderCopy* copy = c_.copyOf(goneKey)) {
            base = copy->lines;
        } else {
            StolBList stored;
            LoadOrderLines(QStringLiteral("STOLB"), stored, goneKey);
            for (const auto& line : stored)
                base.push_back(*line);
        }
        StolBList added = LinesAddedSince(base, zakaz_->PLStol);
        w_.goneKey = goneKey;
        w_.gonePaid = gone == StoredOrderState::Paid;
        w_.goneEntries = UnsentEntries(nullptr, added);
        FreeRecordList(zakaz_->PLStol);
        zakaz_->PLStol = std::move(added);
        zakaz_->IDZAK = 0;
        zakaz_->NChek = 0;
        zakaz_->BPChek = zakaz_->BPChekR = false;
        zakaz_->Avans = 0;
        zakaz_->DAT_SOZD = 0;
        if (zakaz_->PLStol.empty()) {
            result_ = Result(SaveStatus::Saved);
            return AttemptEnd::Ended;
        }
        w_.totals = ComputeOrderTotalsWith(*zakaz_, c_.settings);
        return AttemptEnd::Again;
    }

    // This workstation's own insert, whose commit answer was lost, is this
    // order; anything else at its place is another's.
    void adoptInDoubtInsert(qint32 key) {
        auto& inDoubt = c_.inDoubtInserts;
        const auto it = inDoubt.find(key);
        if (it == inDoubt.end() || it->second != std::pair{table_, order_})
            throw PlaceTaken{};
        inDoubt.erase(it);
        zakaz_->IDZAK = key;
    }

    // The order rewritten over its stored row `key`, or inserted when it has
    // none, and committed.
    AttemptEnd write(qint32 key) {
        const TDateTime saveTime = c_.askServerClock ? ServerClockOnLink() : NowDateTime();
        DbTransaction tx;
        Rewrite rw;
        if (key > 0) {
            sent_.lines.clear();
            for (const auto& line : zakaz_->PLStol)
                sent_.lines.push_back(*line);
            rw = RewriteOrder(*zakaz_, key, w_.totals, saveTime, c_);
            zakaz_->IDZAK = key;
            if (rw.written) {
                rewrittenKey_ = key;
                sent_.version = zakaz_->DAT_IZM;
            }
        } else if (!insert(tx, saveTime)) {
            return AttemptEnd::Ended;
        }
        {
            // A write given up before this point is not committed (its
            // transaction goes back); one given up from now on may be
            // stored all the same, and is known in doubt.
            const std::lock_guard lock(w_.mu);
            if (w_.abandoned)
                throw DbError(QStringLiteral("The save was given up before its commit"), DbErrorKind::Connection);
            w_.insertedKey = insertedKey_;
            w_.rewrittenKey = rewrittenKey_;
            w_.sent = sent_;
        }
        tx.commit();
        committed(key, rw);
        return AttemptEnd::Ended;
    }

    // A new row of the order and its lines. False (the result set) when the
    // place may not be changed now.
    bool insert(DbTransaction& tx, TDateTime saveTime) {
        if (zakaz_->NChek <= 0) {
            zakaz_->NChek = c_.checkCandidate;
            c_.checkAssigned = true;
        }
        if (c_.locked[order_]) {
            tx.rollback();
            result_ = Result(SaveStatus::RefusedByServer, c_.texts.about(SaveTextId::OrderLocked, table_, order_));
            return false;
        }
        if (!LockPlaceAndCheckFree(c_, table_, order_, saveTime)) {
            tx.rollback();
            throw PlaceTaken{};
        }
        // The order was created with its first dish, not with its first
        // save: the kitchen sorts the orders by this time.
        if (zakaz_->DAT_SOZD < 1)
            zakaz_->DAT_SOZD = saveTime;
        zakaz_->DAT_IZM = saveTime;
        const qint32 newKey = InsertOrder(table_, order_, *zakaz_, w_.totals, c_);
        insertedKey_ = newKey;
        zakaz_->IDZAK = newKey;
        for (qsizetype i = 0; i < qsizetype(zakaz_->PLStol.size()); ++i)
            InsertOrderLine(0, *zakaz_->PLStol[i], newKey, qint32(i));
        if (c_.logRow)
            LogOrderAdded(c_, newKey);
        return true;
    }

    void committed(qint32 key, Rewrite& rw) {
        result_ = Result(SaveStatus::Saved);
        w_.written = key <= 0 || rw.written;
        if (rw.merged) {
            w_.merged = true;
            w_.mergedLines = std::move(rw.lines);
            w_.clashes = std::move(rw.clashes);
            result_.merged = true;
        }
        if (order_ != firstPlace_) {
            result_.movedTo = order_;
            result_.reason =
                c_.texts.about(SaveTextId::SavedAtOtherPlace, table_, firstPlace_).arg(QString::number(order_ + 1));
        }
    }

    // The place is another workstation's: the order goes to a free place of
    // the table, when it has one.
    AttemptEnd placeTaken() {
        const qint32 j = FreePlaceFor(c_, table_, order_);
        if (j < 0) {
            qWarning("Order %d.%d not saved: the place is taken and the table has no free place", table_ + 1,
                     order_ + 1);
            result_ = Result(SaveStatus::RefusedByServer, c_.texts.about(SaveTextId::NoFreePlace, table_, firstPlace_));
            return AttemptEnd::Ended;
        }
        w_.moves.emplace_back(order_, j);
        {
            const std::lock_guard lock(w_.mu);
            w_.movesSoFar = w_.moves;
            w_.placeSoFar = j;
        }
        order_ = j;
        zakaz_->IDZAK = 0;
        return AttemptEnd::Again;
    }

    AttemptEnd failed(const DbError& e, int attempt) {
        // The link went while the new row was committed: it may be stored.
        // Found there later, it is known as this order's own.
        if (e.kind() == DbErrorKind::Connection && insertedKey_ > 0)
            c_.inDoubtInserts[insertedKey_] = {table_, order_};
        if (e.kind() == DbErrorKind::Connection && rewrittenKey_ > 0)
            c_.inDoubtRewrites[rewrittenKey_] = std::move(sent_);
        // Two workstations took the same place at once: the loser tries
        // again and finds the winner's order. It waited on the winner's lock
        // row, which is stored by then when the winner made it new.
        const bool lostThePlace = e.kind() == DbErrorKind::Conflict || e.kind() == DbErrorKind::Duplicate;
        if (lostThePlace && attempt + 1 < kMaxSaveAttempts) {
            qInfo("Order %d.%d: another workstation was writing the same place; trying again", table_ + 1, order_ + 1);
            return AttemptEnd::Again;
        }
        qWarning("Order %d.%d not saved: %s", table_ + 1, order_ + 1, qPrintable(e.detail()));
        // A link the server dropped (it restarted) is opened again at once,
        // and the save tried once more on the new one.
        if (e.kind() == DbErrorKind::Connection && !retriedConnection_) {
            retriedConnection_ = true;
            RunServerAccessStep(c_.access);
            if (IsDatabaseOpen() && !ConnectionLost())
                return AttemptEnd::Again;
        }
        const SaveStatus status = e.kind() == DbErrorKind::Refused ? SaveStatus::RefusedByServer : SaveStatus::Failed;
        result_ = Result(status, c_.texts.about(SaveTextId::StoppedBy, table_, order_).arg(c_.texts.of(e.kind())));
        return AttemptEnd::Ended;
    }

    // The outcome handed to the UI thread, unless the write was given up.
    void finish() {
        if (w_.goneKey > 0 && result_.status == SaveStatus::Saved) {
            // Told where what was added went (its own place when it stayed).
            result_.movedTo = order_;
            result_.reason = GoneText(c_.texts, table_, firstPlace_, w_.gonePaid, order_, w_.goneEntries);
            result_.merged = true; // the order here is shown anew
        }
        const std::lock_guard lock(w_.mu);
        if (w_.abandoned)
            return;
        w_.result = result_;
        w_.place = order_;
        w_.finished = true;
    }

    OrderWrite& w_;
    SaveContext& c_;
    AListStol* zakaz_;
    const qint32 table_;
    qint32 order_;
    const qint32 firstPlace_;
    bool retriedConnection_ = false;
    OrderSaveResult result_ = Result(SaveStatus::Failed);
    // Of the attempt under way.
    qint32 insertedKey_ = 0;
    qint32 rewrittenKey_ = 0;
    StoredOrderCopy sent_; // what a rewrite wrote: its DAT_IZM and the lines here
};

} // namespace

void RunOrderWrite(OrderWrite& w) { OrderWriteRun(w).run(); }

namespace {

// The places the save moved the order through, swapped in memory as well,
// while the order still stands where the save began.
void MovePlaces(qint32 table, const AListStol* live, const std::vector<std::pair<qint32, qint32>>& moves) {
    if (moves.empty() || PlaceOf(table, live) != moves.front().first)
        return;
    Model& m = TheModel();
    StolList& orders = m.ListStolK[size_t(table)]->PLStol;
    for (const auto& [from, to] : moves) {
        std::swap(orders[size_t(from)], orders[size_t(to)]);
        if (m.CurStol == table && m.CurZak == from) {
            m.CurZak = to;
            LocateCurrentOrder();
        }
    }
}

// The stored order was paid or deleted elsewhere: the order here keeps only
// what was written as a new order, and what the waiter changed meanwhile.
void ApplyGoneOrder(OrderWrite& w, AListStol& live, bool changed) {
    ForgetStoredCopy(w.goneKey);
    StolBList lines = MergeOrderLines(w.linesTaken, live.PLStol, w.order.PLStol);
    ForgetTypedQuantities(live.PLStol);
    FreeRecordList(live.PLStol);
    live.PLStol = std::move(lines);
    live.IDZAK = w.order.IDZAK;
    live.BPChek = live.BPChekR = false;
    live.Avans = 0;
    live.DAT_SOZD = w.order.DAT_SOZD;
    live.DAT_IZM = std::max(live.DAT_IZM, w.order.DAT_IZM);
    if (live.PLStol.empty()) {
        const qint32 idOb = live.ID_OB;
        const QString naimOb = live.Naim_OB;
        const quint8 otvets = live.Otvets;
        InitOrder(live, false, false);
        live.ID_OB = idOb;
        live.Naim_OB = naimOb;
        live.Otvets = otvets;
        return;
    }
    live.NChek = w.order.NChek;
    Model& m = TheModel();
    if (m.NomCheta < 0 || m.NomCheta > 999999)
        m.NomCheta = 0;
    m.NomCheta = std::max(m.NomCheta, live.NChek);
    if (live.IDZAK > 0)
        RememberStoredCopy(live.IDZAK, w.order.DAT_IZM, w.order.PLStol);
    if (changed) {
        live.ZapBD = false;
        w.result.keptNewerChange = true;
    }
}

void Forget(const OrderWrite& w) {
    auto& out = WritesOut();
    out.erase(std::remove_if(out.begin(), out.end(), [&](const auto& o) { return o.get() == &w; }), out.end());
}

} // namespace

OrderSaveResult ApplyOrderWrite(OrderWrite& w) {
    bool finished = false;
    {
        const std::lock_guard lock(w.mu);
        if (w.applied)
            return w.result;
        w.applied = true;
        finished = w.finished;
        if (!finished)
            w.abandoned = true;
    }
    Forget(w);
    DbGlobals& g = TheDbGlobals();
    if (!finished) {
        // Given up before it ended: as a lost connection. What it may have
        // stored is known as this order's own when found there later.
        const std::lock_guard lock(w.mu);
        if (w.insertedKey > 0)
            g.InDoubtInserts[w.insertedKey] = {w.table, w.placeSoFar};
        if (w.rewrittenKey > 0)
            g.InDoubtRewrites[w.rewrittenKey] = w.sent;
        MovePlaces(w.table, w.live, w.movesSoFar);
        qWarning("Order %d.%d not saved: the database server gave no answer", w.table + 1, w.placeSoFar + 1);
        w.result = Result(
            SaveStatus::Failed,
            w.c.texts.about(SaveTextId::StoppedBy, w.table, w.placeSoFar).arg(w.c.texts.of(DbErrorKind::Connection)));
        return w.result;
    }
    NoteServerAccessStep(w.c.access);
    SaveContext& c = w.c;
    for (qint32 key : c.inDoubtInsertsTaken)
        g.InDoubtInserts.erase(key);
    for (const auto& [key, place] : c.inDoubtInserts)
        g.InDoubtInserts[key] = place;
    for (qint32 key : c.inDoubtRewritesTaken)
        g.InDoubtRewrites.erase(key);
    for (const auto& [key, copy] : c.inDoubtRewrites)
        g.InDoubtRewrites[key] = copy;
    for (const auto& [key, copy] : c.copiesLanded)
        g.StoredCopies[key] = copy;
    if (c.logged) {
        const Settings& s = TheSettings();
        StorageHooks& hooks = GetStorageHooks();
        if (s.VestiLog && s.VestiFotoLog && s.FotoLogRejim == 0 && hooks.PhotoLogSnapshot)
            hooks.PhotoLogSnapshot(c.logTime);
    }

    AListStol* live = w.live;
    // The waiter changed the order while it was written.
    const bool changed = PlaceOf(w.table, live) >= 0 &&
                         (live->DAT_IZM != w.changedTaken || OrderFingerprint(*live) != w.fingerprintTaken ||
                          !SameLinesAsCopy(w.linesTaken, live->PLStol));
    MovePlaces(w.table, live, w.moves);
    if (PlaceOf(w.table, live) < 0) {
        w.result = Result(SaveStatus::Failed, c.texts[SaveTextId::NoSuchOrder]);
        return w.result;
    }
    if (c.checkAssigned && live->NChek <= 0) {
        live->NChek = w.order.NChek;
        Model& m = TheModel();
        if (m.NomCheta < 0 || m.NomCheta > 999999)
            m.NomCheta = 0;
        m.NomCheta = std::max(m.NomCheta, live->NChek);
    }
    if (w.result.status != SaveStatus::Saved)
        return w.result;
    if (w.goneKey > 0) {
        ApplyGoneOrder(w, *live, changed);
        return w.result;
    }

    live->IDZAK = w.order.IDZAK;
    // A later change elsewhere that meets these corrections is told here.
    NoteCorrectionsStored(live->IDZAK, w.typedTimes);
    if (!changed) {
        live->DAT_SOZD = w.order.DAT_SOZD;
        live->DAT_IZM = w.order.DAT_IZM;
        if (w.merged) {
            FreeRecordList(live->PLStol);
            live->PLStol = std::move(w.mergedLines);
        } else {
            for (size_t i = 0; i < live->PLStol.size() && i < w.order.PLStol.size(); ++i) {
                live->PLStol[i]->DAT_OTM = w.order.PLStol[i]->DAT_OTM;
                live->PLStol[i]->GotBl = w.order.PLStol[i]->GotBl;
            }
        }
        KeepSaveClashes(std::move(w.clashes));
        // Stored: a quantity typed in from now on meets the stored one.
        ForgetTypedQuantities(live->PLStol);
        if (w.written)
            RememberStoredCopy(live->IDZAK, live->DAT_IZM, live->PLStol);
        return w.result;
    }
    // What the waiter changed meanwhile stays, on top of what was stored;
    // it is written by the next save (the order stays unsaved).
    if (live->DAT_SOZD < 1)
        live->DAT_SOZD = w.order.DAT_SOZD;
    const StolBList& stored = w.merged ? w.mergedLines : w.order.PLStol;
    StolBList lines = MergeOrderLines(w.linesTaken, live->PLStol, stored);
    if (w.written)
        RememberStoredCopy(live->IDZAK, w.order.DAT_IZM, stored);
    ForgetTypedQuantities(w.mergedLines);
    FreeRecordList(live->PLStol);
    live->PLStol = std::move(lines);
    live->DAT_IZM = std::max(live->DAT_IZM, w.order.DAT_IZM + 1.0 / 86400000);
    live->ZapBD = false;
    KeepSaveClashes(std::move(w.clashes));
    w.result.keptNewerChange = true;
    return w.result;
}

OrderWrite::~OrderWrite() {
    ForgetTypedQuantities(order.PLStol);
    ForgetTypedQuantities(mergedLines);
}

void NoteOrderWriteOut(const std::shared_ptr<OrderWrite>& w) { WritesOut().push_back(w); }

void NoteOrderWriteAnswered(OrderWrite& w) {
    const std::lock_guard lock(w.mu);
    w.answered = true;
}

void StartOrderWrite(const std::shared_ptr<OrderWrite>& w, std::function<void(std::exception_ptr)> answered,
                     int boundMs) {
    NoteOrderWriteOut(w);
    RunOnDbThreadAsync([w] { RunOrderWrite(*w); },
                       [w, answered = std::move(answered)](std::exception_ptr error) {
                           NoteOrderWriteAnswered(*w);
                           if (answered)
                               answered(error);
                       },
                       boundMs);
}

bool OrderWriteOut(qint32 table, qint32 order) {
    const AListStol* live = LiveOrderAt(table, order);
    for (const auto& w : WritesOut())
        if (w->live == live)
            return true;
    return false;
}

void SettleOrderWritesOf(const AListStol* live) {
    for (;;) {
        std::shared_ptr<OrderWrite> w;
        for (const auto& o : WritesOut())
            if (o->live == live) {
                w = o;
                break;
            }
        if (!w)
            return;
        if (QCoreApplication::instance()) {
            // Its answer comes through the event loop; nothing else is let
            // at the database meanwhile.
            const DbWaitScope waiting;
            for (;;) {
                {
                    const std::lock_guard lock(w->mu);
                    if (w->answered)
                        break;
                }
                QEventLoop loop;
                QTimer::singleShot(5, &loop, &QEventLoop::quit);
                loop.exec(QEventLoop::ExcludeUserInputEvents);
            }
        }
        ApplyOrderWrite(*w);
    }
}

void PutBackAnsweredOrderWrites() {
    std::vector<std::shared_ptr<OrderWrite>> answered;
    for (const auto& w : WritesOut()) {
        const std::lock_guard lock(w->mu);
        if (w->answered)
            answered.push_back(w);
    }
    for (const auto& w : answered)
        ApplyOrderWrite(*w);
}

void ForgetOrderWrites() {
    for (const auto& w : WritesOut()) {
        const std::lock_guard lock(w->mu);
        w->applied = true;
        w->abandoned = true;
    }
    WritesOut().clear();
}

OrderSaveResult SaveOrderToDb(qint32 table, qint32 order, bool log) {
    OrderSaveResult early;
    const std::shared_ptr<OrderWrite> w = TakeOrderWrite(table, order, log, early);
    if (!w)
        return early;
    // The statements are waited for, each as long as its channel lets it.
    RunOrderWrite(*w);
    return ApplyOrderWrite(*w);
}

void MarkOrderDeletedInDb(qint32 orderKey, TDateTime time) {
    if (orderKey <= 0)
        return;
    DbTransaction transaction;
    {
        DbQuery lines(QStringLiteral("delete from STOLB where ID_STOL=") + SqlInt(orderKey));
        lines.exec();
        lines.finish();
    }
    {
        DbQuery order(QStringLiteral("update STOL set UDAL_DT=") + SqlReal(time) + QStringLiteral(", DAT_IZM=") +
                      SqlReal(time) + QStringLiteral(" where ID=") + SqlInt(orderKey) +
                      QStringLiteral(" and (DAT_OPL is null)"));
        order.exec();
        order.finish();
    }
    transaction.commit();
}

bool LockOpenOrderRow(qint32 orderKey) {
    DbQuery q(QStringLiteral("select ID from STOL where ID=") + SqlInt(orderKey) +
              QStringLiteral(" and (UDAL_DT is null) and (DAT_OPL is null) with lock"));
    const bool open = q.execFirst();
    q.finish();
    return open;
}

bool TakeOrderForMove(qint32 orderKey, TDateTime time, StolBList& stored) {
    FreeRecordList(stored);
    if (orderKey <= 0)
        return false;
    for (int attempt = 0;; ++attempt) {
        try {
            DbTransaction transaction;
            if (!LockOpenOrderRow(orderKey))
                return false;
            LoadOrderLines(QStringLiteral("STOLB"), stored, orderKey);
            DbExec(QStringLiteral("delete from STOLB where ID_STOL=") + SqlInt(orderKey));
            DbExec(QStringLiteral("update STOL set UDAL_DT=") + SqlReal(time) + QStringLiteral(", DAT_IZM=") +
                   SqlReal(time) + QStringLiteral(" where ID=") + SqlInt(orderKey));
            transaction.commit();
            return true;
        } catch (const DbError& e) {
            // Another workstation changed the order at this moment: once
            // more, on what it wrote.
            FreeRecordList(stored);
            if (e.kind() != DbErrorKind::Conflict || attempt > 0)
                throw;
        }
    }
}

void TakeKitchenMarks(StolBList& lines, const StolBList& stored) {
    for (qsizetype i = 0; i < qsizetype(lines.size()) && i < qsizetype(stored.size()); ++i) {
        AListStolB& line = *lines[i];
        const AListStolB& row = *stored[i];
        if (row.ID != line.ID || std::max(row.IDModif, 0) != std::max(line.IDModif, 0) || row.Prim != line.Prim)
            continue;
        if (row.GotBl > line.GotBl)
            line.GotBl = row.GotBl;
        if (line.DAT_OTM != kLineChangedMark && row.DAT_OTM > line.DAT_OTM && LineFullyReady(line))
            line.DAT_OTM = row.DAT_OTM;
    }
}
