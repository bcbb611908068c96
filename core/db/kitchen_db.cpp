/*
 * Reads what the kitchen screen shows: open orders within the establishment filter or changed
 * since a stamp, the key of each open place, the lines of one or many orders, a dish's name and
 * portion, and an establishment's name. StoreDishReady writes a line's ready mark. The order reads
 * share ReadOrders and the line reads share ReadLines, so each kind of row is parsed in one place.
 * KitchenOpenCondition decides for all of them what counts as open. StoreDishReady works in a
 * transaction that locks the order row first and retries once on a conflict.
 */
#include "core/db/kitchen_db.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/order_db.h"
#include "core/settings/settings.h"

#include <QStringList>

#include <algorithm>

namespace {

// The statement must select STOL's columns plus OB.NAME as NAME; rows keep the statement's order.
std::vector<KitchenOrderRow> ReadOrders(const QString& sql) {
    std::vector<KitchenOrderRow> rows;
    DbQuery q(sql);
    q.exec();
    while (q.next()) {
        KitchenOrderRow r;
        r.id = q.intField(QStringLiteral("ID"));
        r.zav = q.intField(QStringLiteral("ID_ZAV"));
        r.nom = q.intField(QStringLiteral("NOM"));
        r.zak = q.intField(QStringLiteral("ZAK"));
        r.klient = q.intField(QStringLiteral("KLIENT"));
        r.idOb = q.intField(QStringLiteral("ID_OB"));
        r.sozd = q.realField(QStringLiteral("DAT_SOZD"));
        r.izm = q.realField(QStringLiteral("DAT_IZM"));
        r.chek = q.realField(QStringLiteral("DAT_CHEK"));
        r.waiter = q.textField(QStringLiteral("NAME"));
        rows.push_back(std::move(r));
    }
    q.finish();
    return rows;
}

} // namespace

QString KitchenOpenCondition() {
    // With ZakRZakK set, an order with a printed check (DAT_CHEK set) also counts as closed;
    // otherwise only payment closes it.
    return TheSettings().ZakRZakK != 0 ? QStringLiteral("(STOL.DAT_OPL is null) and (STOL.DAT_CHEK is null)")
                                       : QStringLiteral("(STOL.DAT_OPL is null)");
}

std::vector<KitchenOrderRow> ReadKitchenOpenOrders() {
    // Limited to the establishment filter and to rows that have ZAK set.
    return ReadOrders(QStringLiteral("select STOL.*, OB.NAME from STOL left join OB on STOL.ID_OB=OB.ID where STOL.") +
                      TheDbGlobals().ZavedFilterSql +
                      QStringLiteral(" and (STOL.UDAL_DT is null) and (STOL.ZAK is not null) and ") +
                      KitchenOpenCondition() + QStringLiteral(" order by STOL.ID"));
}

std::vector<KitchenOrderRow> ReadKitchenChangedOrders(TDateTime since) {
    // Takes changes strictly after `since` and applies no establishment filter, so changes of
    // every establishment come back.
    return ReadOrders(QStringLiteral("select STOL.*, OB.NAME from STOL left join OB on STOL.ID_OB=OB.ID where "
                                     "(STOL.UDAL_DT is null) and STOL.DAT_IZM>") +
                      SqlReal(since) + QStringLiteral(" and ") + KitchenOpenCondition() +
                      QStringLiteral(" order by STOL.ID"));
}

std::map<KitchenPlace, qint32> ReadKitchenOrderKeys() {
    std::map<KitchenPlace, qint32> keys;
    // Rows come in ID order, so the row that emplace keeps for a place is the one with the lowest
    // ID.
    DbQuery q(QStringLiteral("select ID, ID_ZAV, NOM, ZAK from STOL where (UDAL_DT is null) and ") +
              KitchenOpenCondition() + QStringLiteral(" order by ID"));
    q.exec();
    while (q.next()) {
        const KitchenPlace place{q.intField(QStringLiteral("ID_ZAV")), q.intField(QStringLiteral("NOM")),
                                 q.intField(QStringLiteral("ZAK"))};
        keys.emplace(place, q.intField(QStringLiteral("ID"))); // the oldest row of a place stays
    }
    q.finish();
    return keys;
}

namespace {

// Appends into `out` grouped by ID_STOL, so several calls can fill one map; within an order, lines
// come in POZ order. NOTSKID reads as true only when it is exactly 1.
void ReadLines(const QString& where, std::map<qint32, std::vector<KitchenLineRow>>& out) {
    DbQuery q(
        QStringLiteral("select STOLB.*, MODIFT.MODIF from STOLB left join MODIFT on STOLB.IDMOD=MODIFT.ID where ") +
        where + QStringLiteral(" order by STOLB.ID_STOL, STOLB.POZ"));
    q.exec();
    while (q.next()) {
        KitchenLineRow r;
        r.poz = q.intField(QStringLiteral("POZ"));
        r.dish = q.intField(QStringLiteral("ID_BL"));
        r.prim = q.intField(QStringLiteral("PRIM"));
        r.otv = q.intField(QStringLiteral("OTV"));
        r.otvKuh = q.intField(QStringLiteral("OTVKUH"));
        r.idMod = q.intField(QStringLiteral("IDMOD"));
        r.postSkid = q.intField(QStringLiteral("POSTSKID"));
        r.kol = q.realField(QStringLiteral("KOLR"));
        r.porc = q.realField(QStringLiteral("PORC"));
        r.cena = q.realField(QStringLiteral("CENA"));
        r.cenaKalk = q.realField(QStringLiteral("CENAZAKUP"));
        r.kolBr = q.realField(QStringLiteral("KOLBR"));
        r.got = q.realField(QStringLiteral("GOTBL"));
        r.notSkid = q.intField(QStringLiteral("NOTSKID")) == 1;
        r.izm = q.realField(QStringLiteral("DAT_IZM"));
        r.otm = q.realField(QStringLiteral("DAT_OTM"));
        r.modif = q.textField(QStringLiteral("MODIF"));
        out[q.intField(QStringLiteral("ID_STOL"))].push_back(std::move(r));
    }
    q.finish();
}

} // namespace

std::vector<KitchenLineRow> ReadKitchenLines(qint32 key) {
    std::map<qint32, std::vector<KitchenLineRow>> out;
    ReadLines(QStringLiteral("STOLB.ID_STOL=") + SqlInt(key), out);
    // operator[] creates an empty list for a key without lines, so such a key returns an empty
    // vector.
    return std::move(out[key]);
}

std::map<qint32, std::vector<KitchenLineRow>> ReadKitchenLinesOf(const std::vector<qint32>& keys) {
    std::map<qint32, std::vector<KitchenLineRow>> out;
    constexpr size_t kChunk = 500; // well inside the server's limit of an IN list
    // Keys go in lists of at most 500: 1203 keys make three reads of 500, 500 and 203. No keys
    // means no read and an empty map.
    for (size_t from = 0; from < keys.size(); from += kChunk) {
        QStringList list;
        for (size_t i = from; i < std::min(keys.size(), from + kChunk); ++i)
            list << SqlInt(keys[i]);
        ReadLines(QStringLiteral("STOLB.ID_STOL in (") + list.join(QLatin1Char(',')) + QLatin1Char(')'), out);
    }
    return out;
}

KitchenDish ReadKitchenDish(qint32 dish) {
    DbQuery q(QStringLiteral("select BLUDO.ID, BLUDO.NAZVA, BLUDO.PORC, EDIZM.NAME from BLUDO left join EDIZM on "
                             "BLUDO.EDIZM=EDIZM.IDED where BLUDO.ID=") +
              SqlInt(dish));
    q.execFirst();
    KitchenDish d{q.textField(QStringLiteral("NAZVA")), q.textField(QStringLiteral("NAME")),
                  q.realField(QStringLiteral("PORC"))};
    q.finish();
    return d;
}

QString ReadEstablishmentName(qint32 id) {
    DbQuery q(QStringLiteral("select ZAVED from ZAVED where ID=") + SqlInt(id));
    q.execFirst();
    const QString name = q.textField(QStringLiteral("ZAVED"));
    q.finish();
    return name;
}

// orderGone is optional and is reset first, so it ends up true only when the lock finds the order
// no longer open.
bool StoreDishReady(qint32 key, const AListStolB& line, qint32 position, TDateTime time, bool* orderGone) {
    if (orderGone)
        *orderGone = false;
    // Each attempt runs in a fresh transaction. Only a Conflict on the first attempt loops; a
    // second Conflict, or any other error, reaches the caller.
    for (int attempt = 0;; ++attempt) {
        try {
            DbTransaction tr;
            // The order's row is locked while its line is marked: a move
            // of the order waits for the mark and takes it along, or went
            // first, and then the order is not open any more.
            if (!LockOpenOrderRow(key)) {
                if (orderGone)
                    *orderGone = true;
                return false;
            }
            // Marking sets the ready time and makes the got quantity equal the ordered KOLR.
            const QString set =
                QStringLiteral("update STOLB set DAT_OTM=") + SqlReal(time) + QStringLiteral(", GOTBL=KOLR");
            int changed = DbExecCount(set + OrderLineWhere(line, key, true, position));
            if (changed == 0) {
                // The line moved: the first of its kind not yet ready.
                DbQuery q(QStringLiteral("select POZ from STOLB") + OrderLineWhere(line, key, false, 0) +
                          QStringLiteral(" and ((DAT_OTM is null) or DAT_OTM<=9999) order by POZ"));
                // POZ is used only when a row came back. Without one, nothing more is tried and
                // the call returns false without committing.
                const bool found = q.execFirst();
                const qint32 poz = q.intField(QStringLiteral("POZ"));
                q.finish();
                if (found)
                    changed = DbExecCount(set + OrderLineWhere(line, key, true, poz));
            }
            if (changed == 0)
                return false;
            // Stamping the order's DAT_IZM lets the changed-order reads, which look for DAT_IZM
            // after their last stamp, pick this order up again.
            DbExec(QStringLiteral("update STOL set DAT_IZM=") + SqlReal(time) + QStringLiteral(" where ID=") +
                   SqlInt(key));
            tr.commit();
            return true;
        } catch (const DbError& e) {
            // The order was changed by another workstation at this moment:
            // once more, on what it wrote.
            if (e.kind() != DbErrorKind::Conflict || attempt > 0)
                throw;
        }
    }
}
