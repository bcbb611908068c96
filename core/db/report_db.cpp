/*
 * Reads three report sources from the database into lists the caller owns: the day closes of one
 * workstation, the removed dishes, and the returned goods of an establishment over a period. Each
 * function binds its parameters by position, runs the statement, appends one new record per row to
 * `into` in the statement's order and then finishes the query. `into` is never cleared, so rows
 * are added after whatever it already holds. None of the functions catches errors.
 */
#include "core/db/report_db.h"

#include "core/db/db_connection.h"
#include "core/db/db_query.h"

#include <cmath>

void LoadDayClosesFromDb(OwnedList<AListZDen>& into, TDateTime fromDay, TDateTime to, qint32 establishment,
                         qint32 workstation) {
    // All columns are selected, and the fields are taken by name.
    DbQuery q(QStringLiteral("select * from ZAKDEN where ID_ZAV=:f0 and COMP=:f1 and KASDEN>=:f2 and KASDEN<=:f3 "
                             "order by KASDEN, SMENA, ID"));
    q.setInt(0, establishment);
    q.setInt(1, workstation);
    // KASDEN holds whole days: the bounds as whole days too (a fraction would
    // be rounded by the server, taking in the next day).
    q.setInt(2, qint64(std::ceil(fromDay)));
    // For example, fromDay 45000.3 becomes 45001 and to 45010.7 becomes 45010, so only days 45001
    // to 45010 are read.
    q.setInt(3, qint64(std::floor(to)));
    q.exec();
    while (q.next()) {
        auto z = std::make_unique<AListZDen>();
        // Shorthands that read an integer or a real field by its column name.
        auto i = [&](const char* f) { return q.intField(QLatin1String(f)); };
        auto r = [&](const char* f) { return q.realField(QLatin1String(f)); };
        z->ID = i("ID");
        z->KasDen = i("KASDEN");
        // SMENA is kept in a byte.
        z->Smena = quint8(i("SMENA"));
        z->VremNach = r("VREMNACH");
        z->VremZkr = r("VREMZKR");
        z->Chekov = i("CHEKOV");
        z->Gostey = i("GOSTEY");
        z->ChekSkid = i("CHEKSKID");
        z->GostSkid = i("GOSTSKID");
        z->SummSkid = r("SUMMSKID");
        z->ChekObsl = i("CHEKOBSL");
        z->GostObsl = i("GOSTOBSL");
        z->SummObsl = r("SUMMOBSL");
        z->Summa = r("SUMMA");
        z->Nalich = r("NALICH");
        z->Avans = r("AVANS");
        z->CeniK = r("CENIK");
        z->CeniB = r("CENIB");
        z->CeniO = r("CENIO");
        z->CeniKs = r("CENIKS");
        z->SummaZkr = r("SUMMAZKR");
        z->ChekVnes = i("CHEKVNES");
        z->VnesenDn = r("VNESENDN");
        z->ChekIzyt = i("CHEKIZYT");
        z->IzyatDn = r("IZYATDN");
        z->Zakril = q.textField(QStringLiteral("ZAKRIL"));
        into.push_back(std::move(z));
    }
    q.finish();
}

void LoadRemovedDishesFromDb(OwnedList<AListUdalBl>& into, TDateTime from, TDateTime to, qint32 establishment) {
    // Left joins keep a removal listed even when its dish or worker has no row.
    DbQuery q(QStringLiteral(
        "select UDALBL.ID_BL, UDALBL.DAT, UDALBL.STOL, UDALBL.NCHET, UDALBL.KOL, UDALBL.SPIS, UDALBL.PRIM, "
        "BLUDO.NAZVA, OB.NAME from UDALBL left join BLUDO on UDALBL.ID_BL=BLUDO.ID left join OB on "
        "UDALBL.ID_OB=OB.ID where UDALBL.ID_ZAV=:f0 and UDALBL.DAT>=:f1 and UDALBL.DAT<=:f2 order by UDALBL.DAT"));
    q.setInt(0, establishment);
    q.setReal(1, from);
    q.setReal(2, to);
    q.exec();
    while (q.next()) {
        auto u = std::make_unique<AListUdalBl>();
        u->ID = q.intField(QStringLiteral("ID_BL"));
        u->DatUdl = q.realField(QStringLiteral("DAT"));
        u->Stol = q.intField(QStringLiteral("STOL"));
        u->NChet = q.intField(QStringLiteral("NCHET"));
        u->Kol = q.realField(QStringLiteral("KOL"));
        // Any nonzero SPIS becomes 1, so for example 5 gives 1.
        u->Spis = q.intField(QStringLiteral("SPIS")) ? 1 : 0;
        u->Prim = q.textField(QStringLiteral("PRIM"));
        u->NaimBl = q.textField(QStringLiteral("NAZVA"));
        u->Kto = q.textField(QStringLiteral("NAME"));
        into.push_back(std::move(u));
    }
    q.finish();
}

void LoadReturnsFromDb(OwnedList<AListVozvBl>& into, TDateTime from, TDateTime to, qint32 establishment) {
    // This table's establishment column is ID_ZAVED, where UDALBL and ZAKDEN use ID_ZAV.
    DbQuery q(QStringLiteral("select NDOC, DAT, IDBL, KOL, CENA, KASS from VOZVTOV where ID_ZAVED=:f0 and DAT>=:f1 "
                             "and DAT<=:f2 order by DAT"));
    q.setInt(0, establishment);
    q.setReal(1, from);
    q.setReal(2, to);
    q.exec();
    while (q.next()) {
        auto v = std::make_unique<AListVozvBl>();
        v->NDOC = q.textField(QStringLiteral("NDOC"));
        v->DAT = q.realField(QStringLiteral("DAT"));
        v->IDBL = q.intField(QStringLiteral("IDBL"));
        v->KOL = q.realField(QStringLiteral("KOL"));
        v->CENA = q.realField(QStringLiteral("CENA"));
        v->KASS = q.intField(QStringLiteral("KASS"));
        into.push_back(std::move(v));
    }
    q.finish();
}
