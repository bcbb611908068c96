/*
 * Reads what one hall refresh needs: the open orders changed since a stamp with their stored lines
 * and kitchen marks, the orders closed since, a few pending messages and the catalogue stamps. It
 * also consumes a message once shown and reads the kitchen's pending texts. ReadHall runs its
 * reads one after another and fills a HallReads that the caller applies later. ConsumeMessageRow
 * is the only write: a conditional update whose row count tells whether this workstation took the
 * message.
 */
#include "core/db/hall_reads.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/order_db.h"

#include <memory>
#include <utility>

namespace {

// Each row is read as ID, NOM, ZAK and DAT_IZM, so the statement must select those columns under
// those names. Rows keep the statement's order.
std::vector<HallPlaceRow> ReadPlaces(const QString& sql) {
    std::vector<HallPlaceRow> rows;
    DbQuery q(sql);
    q.exec();
    while (q.next())
        rows.push_back({q.intField(QStringLiteral("ID")), q.intField(QStringLiteral("NOM")),
                        q.intField(QStringLiteral("ZAK")), q.realField(QStringLiteral("DAT_IZM"))});
    q.finish();
    return rows;
}

// Lock and update conflicts of a message consumed at the same moment by
// another workstation: that workstation has it.
bool IsConcurrentUpdate(const QString& text) {
    // The text is lowercased first, so the phrases match whatever case the server's message uses;
    // any one of the three counts.
    const QString t = text.toLower();
    return t.contains(QLatin1String("update conflicts")) || t.contains(QLatin1String("deadlock")) ||
           t.contains(QLatin1String("lock conflict"));
}

} // namespace

CatalogueStamps ReadStamps(qint32 establishment) {
    DbQuery q(QStringLiteral("select DATTU, DATDK, DAT from IZMEN where ID=") + SqlInt(establishment));
    q.execFirst();
    CatalogueStamps st{q.realField(QStringLiteral("DATTU")), q.realField(QStringLiteral("DATDK")),
                       q.realField(QStringLiteral("DAT"))};
    q.finish();
    return st;
}

void ReadHall(const HallReadParams& p, HallReads& r) {
    // Both order reads share this condition: changed at or after p.since, inside p.filter, neither
    // paid nor deleted. The lines read filters STOL by the very same text, so its orders are the
    // ones the first read returned, barring changes between the two statements.
    const QString openChanged = QStringLiteral("STOL.DAT_IZM>=") + p.since + QStringLiteral(" and STOL.") + p.filter +
                                QStringLiteral(" and (STOL.DAT_OPL is null) and (STOL.UDAL_DT is null)");
    // Results are appended to r's vectors and maps; nothing already in them is cleared.
    if (p.orders) {
        {
            DbQuery q(QStringLiteral("select STOL.*, OB.NAME, OB.OTV, KLSKID.KOD from STOL left join OB on "
                                     "STOL.ID_OB=OB.ID left join KLSKID on STOL.IDKL=KLSKID.ID where ") +
                      openChanged + QStringLiteral(" order by STOL.ID"));
            q.exec();
            while (q.next()) {
                HallOrderRow o;
                o.id = q.intField(QStringLiteral("ID"));
                o.nom = q.intField(QStringLiteral("NOM"));
                o.zak = q.intField(QStringLiteral("ZAK"));
                o.sozd = q.realField(QStringLiteral("DAT_SOZD"));
                o.izm = q.realField(QStringLiteral("DAT_IZM"));
                o.chek = q.realField(QStringLiteral("DAT_CHEK"));
                o.nchet = q.intField(QStringLiteral("NCHET"));
                o.klient = q.intField(QStringLiteral("KLIENT"));
                o.idOb = q.intField(QStringLiteral("ID_OB"));
                o.name = q.textField(QStringLiteral("NAME"));
                o.otv = q.intField(QStringLiteral("OTV"));
                o.skidka = q.intField(QStringLiteral("SKIDKA"));
                o.obsluz = q.realField(QStringLiteral("OBSLUZ"));
                o.avans = q.realField(QStringLiteral("AVANS"));
                o.idDost = q.intField(QStringLiteral("ID_DOST"));
                o.idkl = q.intField(QStringLiteral("IDKL"));
                o.kod = q.textField(QStringLiteral("KOD"));
                r.open.push_back(std::move(o));
            }
            q.finish();
        }
        // Skipped when no open order was read, because the lines read would then select nothing.
        if (!r.open.empty()) {
            // The lines of all of them in one read, with the marks as stored.
            DbQuery q(QStringLiteral("select STOLB.*, BLUDO.NAZVA, BLUDO.PORC, EDIZM.NAME, MODIFT.MODIF from STOL "
                                     "join STOLB on STOLB.ID_STOL=STOL.ID left join BLUDO on STOLB.ID_BL=BLUDO.ID "
                                     "left join EDIZM on BLUDO.EDIZM=EDIZM.IDED left join MODIFT on "
                                     "STOLB.IDMOD=MODIFT.ID where ") +
                      openChanged + QStringLiteral(" order by STOLB.ID_STOL, STOLB.POZ"));
            q.exec();
            // Column positions are looked up once, so each row reads its columns by index instead
            // of by name.
            const int cKey = q.columnIndex(QStringLiteral("ID_STOL"));
            const int cPoz = q.columnIndex(QStringLiteral("POZ"));
            const int cDish = q.columnIndex(QStringLiteral("ID_BL"));
            const int cMod = q.columnIndex(QStringLiteral("IDMOD"));
            const int cPrim = q.columnIndex(QStringLiteral("PRIM"));
            const int cReady = q.columnIndex(QStringLiteral("DAT_OTM"));
            const int cGot = q.columnIndex(QStringLiteral("GOTBL"));
            while (q.next()) {
                const qint32 key = q.intAt(cKey);
                // ID_STOL keys both maps. The order by ID_STOL, POZ keeps each order's marks and
                // lines in position order and in step with each other.
                r.marks[key].push_back(
                    {q.intAt(cPoz), q.intAt(cDish), q.intAt(cMod), q.intAt(cPrim), q.realAt(cReady), q.realAt(cGot)});
                auto line = std::make_unique<AListStolB>();
                // OrderLineFromRow fills the line from the same row the marks came from.
                OrderLineFromRow(q, *line);
                r.lines[key].push_back(std::move(line));
            }
            q.finish();
        }
        // An open order without any STOLB line has no entry in r.lines. Only those orders get
        // their lines from STOLBARH into r.archived, and nothing runs when r.open is empty.
        for (const HallOrderRow& o : r.open)
            if (!r.lines.count(o.id))
                LoadOrderLines(QStringLiteral("STOLBARH"), r.archived[o.id], o.id);
    }
    // Closed means paid (DAT_OPL set) or deleted (UDAL_DT set). The filter goes in unqualified
    // here because STOL is the only table.
    if (p.closed)
        r.closed = ReadPlaces(QStringLiteral("select ID, NOM, ZAK, DAT_IZM from STOL where DAT_IZM>=") + p.since +
                              QStringLiteral(" and ") + p.filter +
                              QStringLiteral(" and ((DAT_OPL is not null) or (UDAL_DT is not null)) order by ID"));
    if (p.messages) {
        DbQuery q(QStringLiteral("select SOOB.*, OB.NAME from SOOB left join OB on SOOB.ID_OB=OB.ID where "
                                 "(SOOB.UDAL_DT is null) and SOOB.NAPRV>=0 and SOOB.NAPRV<=7777 and SOOB.") +
                  p.filter + QStringLiteral(" order by SOOB.ID"));
        // The size test comes before next(), so reading stops at eight rows without fetching a
        // ninth.
        q.exec();
        // A few, in case others consume the first ones at the same moment.
        while (r.messages.size() < 8 && q.next())
            r.messages.push_back({q.intField(QStringLiteral("ID")), q.intField(QStringLiteral("NAPRV")),
                                  q.realField(QStringLiteral("DAT")), q.textField(QStringLiteral("TEXT")),
                                  q.textField(QStringLiteral("NAME"))});
        q.finish();
    }
    // Read on every pass, whatever the flags say.
    r.stamps = ReadStamps(p.establishment);
}

// Only a row that is still pending is updated, so two workstations consuming the same message get
// 1 and 0. An error of kind Conflict, or one whose text IsConcurrentUpdate recognises, counts as
// the other workstation's win and gives 0. Any other error is rethrown.
int ConsumeMessageRow(qint32 id, TDateTime time) {
    try {
        return DbExecCount(QStringLiteral("update SOOB set UDAL_DT=") + SqlReal(time) + QStringLiteral(" where ID=") +
                           SqlInt(id) + QStringLiteral(" and (UDAL_DT is null)"));
    } catch (const DbError& e) {
        if (e.kind() != DbErrorKind::Conflict && !IsConcurrentUpdate(e.detail()))
            throw;
    }
    return 0;
}

// Limited like the hall's messages: at most eight rows in ID order, taken across all
// establishments.
std::vector<KitchenTextRow> ReadKitchenTexts() {
    std::vector<KitchenTextRow> rows;
    DbQuery q(QStringLiteral("select SOOB.ID, SOOB.DAT, SOOB.TEXT, ZAVED.ZAVED, OB.NAME from SOOB left join ZAVED on "
                             "SOOB.ID_ZAV=ZAVED.ID left join OB on SOOB.ID_OB=OB.ID where SOOB.NAPRV=9999 and "
                             "(SOOB.UDAL_DT is null) order by SOOB.ID"));
    q.exec();
    // A few, in case others consume the first ones at the same moment.
    while (rows.size() < 8 && q.next())
        rows.push_back({q.intField(QStringLiteral("ID")), q.realField(QStringLiteral("DAT")),
                        q.textField(QStringLiteral("TEXT")), q.textField(QStringLiteral("ZAVED")),
                        q.textField(QStringLiteral("NAME"))});
    q.finish();
    return rows;
}
