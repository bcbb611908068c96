/*
 * Builds paid orders directly in the test database. InsertPaidCheck totals the lines, applies the
 * check's discount to each line not marked notSkid, and writes one STOL row with DAT_OPL and the
 * sums. It reads the row's generated ID and then stores every line in STOLBARH under that ID.
 * PaidLine and PaidCheck only carry the values. Their defaults give workstation 1, bill 1, table
 * 4, no discount and no amounts.
 */
#pragma once
// Paid orders as the payment writes them (STOL with DAT_OPL, its sums and
// the workstation, the lines in STOLBARH), made by the tests themselves.
#include "core/db/db_fixture.h"

#include <vector>

namespace dbtest {

// An otv of 0 is stored as NULL. notSkid keeps the line at full price.
struct PaidLine {
    qint32 dish;
    double kol;
    double cena;
    qint32 poz;
    qint32 otv = 0;
    bool notSkid = false;
};

// A skidka of 0 and an idDost that is not positive are stored as NULL.
struct PaidCheck {
    qint32 comp = 1;
    qint32 nchet = 1;
    TDateTime datOpl = 0;
    qint32 nom = 4;
    qint32 skidka = 0;
    double obsluz = 0;
    double nal = 0;
    double sdacha = 0;
    double avans = 0;
    qint32 idDost = 0;
    std::vector<PaidLine> lines;
};

// Inserts the order and its lines; returns its key.
inline qint32 InsertPaidCheck(const PaidCheck& c) {
    double gross = 0, net = 0;
    for (const PaidLine& l : c.lines) {
        gross += l.kol * l.cena;
        net += l.notSkid ? l.kol * l.cena : l.kol * l.cena * (100 - c.skidka) / 100;
    }
    // ID_ZAV 1, ZAK 0 and KLIENT 2 are fixed. "returning ID" supplies the key read right after
    // exec.
    DbQuery q(
        QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, DAT_OPL, SUMMA, SKIDKA, SUM_SKID, "
                       "OBSLUZ, SUM_ITOGO, NAL, SDACHA, AVANS, ID_DOST) values (1, :f0, :f1, 0, :f2, 2, :f3, :f4, "
                       ":f5, :f6, :f7, :f8, :f9, :f10, :f11, :f12) returning ID"));
    q.setInt(0, c.comp);
    q.setInt(1, c.nom);
    q.setInt(2, c.nchet);
    q.setReal(3, c.datOpl);
    q.setMoney(4, gross);
    q.setIntIfNonZero(5, c.skidka);
    q.setMoney(6, gross - net);
    q.setMoney(7, c.obsluz);
    q.setMoney(8, net + c.obsluz);
    q.setMoney(9, c.nal);
    q.setMoney(10, c.sdacha);
    q.setMoney(11, c.avans);
    q.setIntIfPositive(12, c.idDost);
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    for (const PaidLine& l : c.lines) {
        DbQuery li(QStringLiteral("insert into STOLBARH (ID_STOL, POZ, ID_BL, KOLR, CENA, OTV, NOTSKID) values (") +
                   SqlInt(id) + QStringLiteral(", :f0, :f1, :f2, :f3, :f4, :f5)"));
        li.setInt(0, l.poz);
        li.setInt(1, l.dish);
        li.setReal(2, l.kol);
        li.setReal(3, l.cena);
        li.setIntIfNonZero(4, l.otv);
        li.setFlag(5, l.notSkid);
        li.exec();
        li.finish();
    }
    return id;
}

} // namespace dbtest
