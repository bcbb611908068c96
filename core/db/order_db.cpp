#include "core/db/order_db.h"

#include "core/base/program_state.h"
#include "core/db/line_clash.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/stored_line_columns.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/numbers.h"
#include "core/settings/money.h"

#include <QDebug>

#include <algorithm>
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

OrderTotals ComputeOrderTotals(const AListStol& order) {
    const OrderSums sums = ComputeOrderSums(order, TheSettings(), order.Obsluz);
    OrderTotals t;
    t.Sum = sums.gross;
    t.Discounted = sums.net;
    t.Excluded = sums.noService;
    t.Discount = sums.discount;
    t.Service = sums.service;
    t.Total = sums.total;
    return t;
}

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
Rewrite RewriteOrder(AListStol& zakaz, qint32 key, OrderTotals t, TDateTime saveTime) {
    const Settings& s = TheSettings();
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
    auto& inDoubt = TheDbGlobals().InDoubtRewrites;
    if (const auto it = inDoubt.find(key); it != inDoubt.end()) {
        landed = it->second.version == stored;
        if (landed)
            TheDbGlobals().StoredCopies[key] = it->second;
        inDoubt.erase(it);
    }
    const StoredOrderCopy* copy = StoredCopyOf(key);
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
        t = ComputeOrderTotals(zakaz);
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
qint32 InsertOrder(qint32 table, qint32 order, AListStol& zakaz, const OrderTotals& t) {
    const Settings& s = TheSettings();
    DbQuery q(QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, ID_OB, DAT_SOZD, DAT_IZM, "
                             "SUMMA, IDKL, SKIDKA, SUM_SKID, OBSLUZ, SUM_ITOGO, AVANS) values (:f0, :f1, :f2, :f3, "
                             ":f4, :f5, :f6, :f7, :f8, :f9, :f10, :f11, :f12, :f13, :f14, :f15) returning ID"));
    q.setInt(0, TheSettings().CurZavedId);
    q.setInt(1, TheDbGlobals().CompId);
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
std::vector<qint32> OpenPlacesOfTable(qint32 table) {
    std::vector<qint32> places;
    DbQuery q(QStringLiteral("select ZAK from STOL where ") + TheDbGlobals().ZavedFilterSql +
              QStringLiteral(" and NOM=") + SqlInt(table) +
              QStringLiteral(" and (UDAL_DT is null) and (DAT_OPL is null)"));
    q.exec();
    while (q.next())
        places.push_back(q.intField(QStringLiteral("ZAK")));
    q.finish();
    return places;
}

// Takes the lock row of a place of a table inside the running transaction: a
// second workstation doing the same waits for the first and then fails with
// a conflict. Then answers whether an open order already stands there.
bool LockPlaceAndCheckFree(qint32 table, qint32 order, TDateTime time) {
    {
        DbQuery q(QStringLiteral("update or insert into STOL_SLOT (ID_ZAV, NOM, ZAK, DAT) values (:f0, :f1, :f2, :f3) "
                                 "matching (ID_ZAV, NOM, ZAK)"));
        q.setInt(0, TheSettings().CurZavedId);
        q.setInt(1, table);
        q.setInt(2, order);
        q.setReal(3, time);
        q.exec();
        q.finish();
    }
    DbQuery q(QStringLiteral("select count(*) as N from STOL where ") + TheDbGlobals().ZavedFilterSql +
              QStringLiteral(" and NOM=") + SqlInt(table) + QStringLiteral(" and ZAK=") + SqlInt(order) +
              QStringLiteral(" and (UDAL_DT is null) and (DAT_OPL is null)"));
    q.execFirst();
    const bool free = q.intField(QStringLiteral("N")) == 0;
    q.finish();
    return free;
}

// Another workstation opened an order at this place first: the order moves in
// memory to the first place of the table that holds no lines here and no open
// order in the database. Answers the new place, or -1 when none is free.
qint32 MoveToFreePlace(qint32 table, qint32 order) {
    AListStolK& stol = *TheModel().ListStolK[size_t(table)];
    const std::vector<qint32> taken = OpenPlacesOfTable(table);
    for (qint32 j = 0; j < qint32(stol.PLStol.size()); ++j) {
        if (j == order || std::find(taken.begin(), taken.end(), j) != taken.end())
            continue;
        const AListStol* other = stol.PLStol[size_t(j)].get();
        if (!other || !other->PLStol.empty() || other->IDZAK > 0)
            continue;
        std::swap(stol.PLStol[size_t(order)], stol.PLStol[size_t(j)]);
        Model& m = TheModel();
        if (m.CurStol == table && m.CurZak == order) {
            m.CurZak = j;
            LocateCurrentOrder();
        }
        return j;
    }
    return -1;
}

QString PlaceText(qint32 table, qint32 order) {
    return QStringLiteral("заказ ") + QString::number(order + 1) + QStringLiteral(" стола ") +
           QString::number(table + 1);
}

OrderSaveResult Result(SaveStatus status, const QString& reason = {}) {
    OrderSaveResult r;
    r.status = status;
    r.reason = reason;
    return r;
}

// A place already taken in the database by an order this workstation never
// stored.
struct PlaceTaken {};

constexpr int kMaxSaveAttempts = 12;

} // namespace

OrderSaveResult SaveOrderToDb(qint32 table, qint32 order, bool log) {
    KeepSaveClashes({});
    if (!IsNetworkMode())
        return Result(SaveStatus::NothingToSave);
    AListStolK* stolK = nullptr;
    StolBList* lines = nullptr;
    AListStol* zakaz = nullptr;
    StolList* orders = nullptr;
    if (!LocateOrder(table, order, stolK, lines, zakaz, orders) || !zakaz)
        return Result(SaveStatus::Failed, QStringLiteral("Такого заказа нет."));
    if (zakaz->PLStol.empty())
        return Result(SaveStatus::NothingToSave);
    for (const auto& line : zakaz->PLStol)
        if (!line)
            return Result(SaveStatus::Failed, QStringLiteral("В заказе пустая строка."));
    if (!ApplyWorker(table, order, *zakaz))
        return Result(SaveStatus::Failed, QStringLiteral("Не сохранён ") + PlaceText(table, order) +
                                              QStringLiteral(": не выбран официант."));
    if (TheSettings().Klient && zakaz->Klient == 0)
        return Result(SaveStatus::Failed, QStringLiteral("Не сохранён ") + PlaceText(table, order) +
                                              QStringLiteral(": не указано число гостей."));
    const OrderTotals totals = ComputeOrderTotals(*zakaz);

    const qint32 firstPlace = order;
    bool retriedConnection = false;
    OrderSaveResult result = Result(SaveStatus::Failed);
    for (int attempt = 0; attempt < kMaxSaveAttempts; ++attempt) {
        // What the order looked like before, put back when the save fails.
        const qint32 oldKey = zakaz->IDZAK;
        const TDateTime oldCreated = zakaz->DAT_SOZD;
        const TDateTime oldChanged = zakaz->DAT_IZM;
        std::vector<std::pair<TDateTime, double>> oldMarks;
        oldMarks.reserve(zakaz->PLStol.size());
        for (const auto& line : zakaz->PLStol)
            oldMarks.emplace_back(line->DAT_OTM, line->GotBl);
        auto restore = [&] {
            zakaz->IDZAK = oldKey;
            zakaz->DAT_SOZD = oldCreated;
            zakaz->DAT_IZM = oldChanged;
            for (qsizetype i = 0; i < qsizetype(oldMarks.size()) && i < qsizetype(zakaz->PLStol.size()); ++i) {
                zakaz->PLStol[i]->DAT_OTM = oldMarks[i].first;
                zakaz->PLStol[i]->GotBl = oldMarks[i].second;
            }
        };
        qint32 insertedKey = 0;
        qint32 rewrittenKey = 0;
        StoredOrderCopy sent; // what a rewrite wrote: its DAT_IZM and the lines here
        try {
            PrepareServerAccess();
            const qint32 key = GetOrderDbId(table, order);
            if (key > 0 && zakaz->IDZAK <= 0) {
                // This workstation's own insert, whose commit answer was
                // lost, is this order; anything else is another's.
                auto& inDoubt = TheDbGlobals().InDoubtInserts;
                const auto it = inDoubt.find(key);
                if (it == inDoubt.end() || it->second != std::pair{table, order})
                    throw PlaceTaken{};
                inDoubt.erase(it);
                zakaz->IDZAK = key;
            }
            const TDateTime saveTime = ServerNow();
            DbTransaction tx;
            Rewrite rw;
            if (key > 0) {
                sent.lines.clear();
                for (const auto& line : zakaz->PLStol)
                    sent.lines.push_back(*line);
                rw = RewriteOrder(*zakaz, key, totals, saveTime);
                zakaz->IDZAK = key;
                if (rw.written) {
                    rewrittenKey = key;
                    sent.version = zakaz->DAT_IZM;
                }
            } else {
                AssignCheckNumber(*zakaz);
                if (OrderLockHook(table, order)) {
                    tx.rollback();
                    return Result(SaveStatus::RefusedByServer, QStringLiteral("Не сохранён ") +
                                                                   PlaceText(table, order) +
                                                                   QStringLiteral(": заказ сейчас нельзя изменять."));
                }
                if (!LockPlaceAndCheckFree(table, order, saveTime)) {
                    tx.rollback();
                    throw PlaceTaken{};
                }
                // The order was created with its first dish, not with its
                // first save: the kitchen sorts the orders by this time.
                if (zakaz->DAT_SOZD < 1)
                    zakaz->DAT_SOZD = saveTime;
                zakaz->DAT_IZM = saveTime;
                const qint32 newKey = InsertOrder(table, order, *zakaz, totals);
                insertedKey = newKey;
                zakaz->IDZAK = newKey;
                for (qsizetype i = 0; i < qsizetype(zakaz->PLStol.size()); ++i)
                    InsertOrderLine(0, *zakaz->PLStol[i], newKey, qint32(i));
                if (log)
                    WriteLog(LogEvent::OrderAdded, LogTable::STOL, newKey);
            }
            tx.commit();
            result = Result(SaveStatus::Saved);
            if (rw.merged) {
                FreeRecordList(zakaz->PLStol);
                zakaz->PLStol = std::move(rw.lines);
                result.merged = true;
                KeepSaveClashes(std::move(rw.clashes));
            }
            // Stored: a quantity typed in from now on meets the stored one.
            ForgetTypedQuantities(zakaz->PLStol);
            if (key <= 0 || rw.written)
                RememberStoredCopy(zakaz->IDZAK, zakaz->DAT_IZM, zakaz->PLStol);
            if (order != firstPlace) {
                result.movedTo = order;
                result.reason = QStringLiteral("Заказ ") + QString::number(firstPlace + 1) + QStringLiteral(" стола ") +
                                QString::number(table + 1) +
                                QStringLiteral(" уже открыт на другом рабочем месте. Ваш заказ сохранён как заказ ") +
                                QString::number(order + 1) + u'.';
            }
            return result;
        } catch (const PlaceTaken&) {
            restore();
            const qint32 j = MoveToFreePlace(table, order);
            if (j < 0) {
                qWarning("Order %d.%d not saved: the place is taken and the table has no free place", table + 1,
                         order + 1);
                return Result(SaveStatus::RefusedByServer,
                              QStringLiteral("Не сохранён ") + PlaceText(table, firstPlace) +
                                  QStringLiteral(": на этом месте уже открыт заказ другого "
                                                 "рабочего места, а свободного места у стола нет."));
            }
            order = j;
            zakaz->IDZAK = 0;
        } catch (const DbError& e) {
            restore();
            // The link went while the new row was committed: it may be
            // stored. Found there later, it is known as this order's own.
            if (e.kind() == DbErrorKind::Connection && insertedKey > 0)
                TheDbGlobals().InDoubtInserts[insertedKey] = {table, order};
            if (e.kind() == DbErrorKind::Connection && rewrittenKey > 0)
                TheDbGlobals().InDoubtRewrites[rewrittenKey] = std::move(sent);
            // Two workstations took the same place at once: the loser tries
            // again and finds the winner's order.
            if (e.kind() == DbErrorKind::Conflict && attempt + 1 < kMaxSaveAttempts) {
                qInfo("Order %d.%d: another workstation was writing the same place; trying again", table + 1,
                      order + 1);
                continue;
            }
            qWarning("Order %d.%d not saved: %s", table + 1, order + 1, qPrintable(e.detail()));
            // A link the server dropped (it restarted) is opened again at
            // once, and the save tried once more on the new one.
            if (e.kind() == DbErrorKind::Connection && !retriedConnection) {
                retriedConnection = true;
                PrepareServerAccess();
                if (IsDatabaseOpen() && !ConnectionLost())
                    continue;
            }
            const SaveStatus status =
                e.kind() == DbErrorKind::Refused ? SaveStatus::RefusedByServer : SaveStatus::Failed;
            return Result(status, QStringLiteral("Не сохранён ") + PlaceText(table, order) + QStringLiteral(": ") +
                                      QString::fromStdString(e.what()));
        } catch (const std::exception& e) {
            restore();
            qWarning("Order %d.%d not saved: %s", table + 1, order + 1, e.what());
            return Result(SaveStatus::Failed, QStringLiteral("Не сохранён ") + PlaceText(table, order) +
                                                  QStringLiteral(": ошибка программы."));
        }
    }
    return Result(SaveStatus::Failed, QStringLiteral("Не сохранён ") + PlaceText(table, order) +
                                          QStringLiteral(": другое рабочее место всё время меняет этот заказ."));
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
