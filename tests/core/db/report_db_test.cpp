// The reports' sources in network mode: the journal's LOG rows of a period
// with their workstation, the workstation filter and the look-ups of the
// objects by table code (a failing one among them); the day closes, removed
// dishes and returns of a period.
#include "db_fixture.h"

#include "core/db/journal_db.h"
#include "core/db/report_db.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

namespace dbtest {

// Fixture with no seed rows; each test inserts its own.
class JournalDbTest : public DbTest {};

TEST_F(JournalDbTest, RowsOfThePeriodAndTheirObjects) {
    // The workstation name is stored with surrounding spaces and is expected back trimmed as
    // "Касса 1".
    Sql("insert into COMPI (ID, NAMECOMP, VERS) values (1, ' Касса 1 ', 209)");
    Sql("insert into COMPI (ID, NAMECOMP, VERS) values (2, 'Бар', 209)");
    Sql("insert into BLUDO (ID, NAZVA) values (5, 'Суп')");
    Sql("insert into TARIF (ID, NAME) values (3, 'Вечерний')");
    Sql("insert into STOL (ID, ID_ZAV, NOM, ZAK, NCHET, SUM_ITOGO, NAL, SDACHA) values (40, 1, 4, 1, 17, 850, 1000, 150)");
    struct Log {
        int id;
        double vrem;
        int zav, comp, code, ntab, idizm;
        const char* prim;
    };
    // In [46086, 46087) for establishment 1 fall rows 1–3. Row 4 at 46087.5 is past the end, row 5
    // belongs to establishment 2 and row 6 at 46085 is before the start.
    const Log logs[] = {
        {1, 46086.5, 1, 1, 15, 1, 5, ""}, {2, 46086.6, 1, 2, 37, 9, 40, "нал."}, {3, 46086.7, 1, 1, 26, 5, 9, "порог"},
        {4, 46087.5, 1, 1, 1, 0, 0, ""},  {5, 46086.55, 2, 1, 1, 0, 0, ""},      {6, 46085.0, 1, 1, 1, 0, 0, ""},
    };
    for (const Log& l : logs)
        Sql(QStringLiteral("insert into LOG (ID, VREM, ID_ZAV, COMP, VERS, DEYSTV, NTAB, IDIZM, PRIM) values "
                           "(%1, %2, %3, %4, 209, %5, %6, %7, '%8')")
                .arg(l.id)
                .arg(l.vrem, 0, 'f', 4)
                .arg(l.zav)
                .arg(l.comp)
                .arg(l.code)
                .arg(l.ntab)
                .arg(l.idizm)
                .arg(QString::fromUtf8(l.prim)));

    // Workstation 0 takes every workstation. Filtering on workstation 1 keeps rows 1 and 3, so
    // mine[1] is the event 26 row.
    const auto all = LoadJournalRows(46086.0, 46087.0, 1, 0);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].workstation, "Касса 1");
    EXPECT_EQ(all[1].workstation, "Бар");
    EXPECT_EQ(all[1].note, "нал.");
    EXPECT_EQ(all[2].tableCode, 5); // LogTable::NARSKID
    const auto mine = LoadJournalRows(46086.0, 46087.0, 1, 1);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_EQ(mine[1].code, 26);

    struct Case {
        int event, table, id;
        QString text;
    };
    // Each case gives the event, the table code and the row ID, and the text expected. Event 37 on
    // STOL row 40 gives the sum, cash and change; event 67 gives the sum alone.
    const Case cases[] = {
        {15, 1, 5, "Суп"},
        {15, 1, 99, ""}, // no such dish
        {37, 9, 40, UiLine(UiLineId::TableNo) + "5.2 " + UiLine(UiLineId::CheckNo) + "17: 850.00 - 1000.00 - 150.00"},
        {67, 9, 40, UiLine(UiLineId::TableNo) + "5.2 " + UiLine(UiLineId::CheckNo) + "17: 850.00"},
        {63, 16, 3, "Вечерний мая"}, // position 3 + 1 of the name list
        {64, 16, 3, "Вечерний"},     // position -3: nothing more
        {26, 5, 9, ""},              // discount steps look nothing up
        {1, 7, 1, ""},               // a table that is empty
        {1, 99, 1, ""},              // an unknown table code
        {38, 13, 1, ""},             // no such removal
    };
    for (const Case& c : cases)
        EXPECT_EQ(JournalObjectText(c.event, c.table, c.id), c.text) << c.event << "/" << c.table;

    // A failing look-up gives nothing and the next one works.
    Sql("drop table MTY");
    EXPECT_EQ(JournalObjectText(68, 17, 1), "");
    EXPECT_EQ(JournalObjectText(15, 1, 5), "Суп");
    // An empty table name gives empty text without a look-up failure.
    EXPECT_EQ(LogLookupText(QString(), QStringLiteral("NAZVA")), "");
}

TEST_F(JournalDbTest, DayClosesRemovalsAndReturnsOfAPeriod) {
    // Rows 1–3 are establishment 1, workstation 3, dated 46080–46081. Row 4 is from workstation 4
    // and row 5 is dated 46083, past the end at 46082.5.
    const char* closes[] = {
        "(1, 1, 3, 46080, 1, 46080.4, 46080.9, 12, 500.5, 20, 5, 'Ольга')",
        "(2, 1, 3, 46081, 2, 46081.4, 46081.9, 7, 300, 0, 0, 'Ольга')",
        "(3, 1, 3, 46081, 1, 46081.1, 46081.4, 5, 100, 0, 0, 'Иван')",
        "(4, 1, 4, 46081, 1, 46081.1, 46081.4, 5, 100, 0, 0, 'другая касса')",
        "(5, 1, 3, 46083, 1, 46083.1, 46083.4, 5, 100, 0, 0, 'позже')",
    };
    for (const char* c : closes)
        Sql(QStringLiteral("insert into ZAKDEN (ID, ID_ZAV, COMP, KASDEN, SMENA, VREMNACH, VREMZKR, CHEKOV, SUMMA, "
                           "VNESENDN, CHEKVNES, ZAKRIL) values ") +
            QString::fromUtf8(c));
    OwnedList<AListZDen> z;
    // Expected order is by date, then shift: 46080 shift 1, 46081 shift 1 (Иван), 46081 shift 2.
    LoadDayClosesFromDb(z, 46080, 46082.5, 1, 3);
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[0]->Chekov, 12);
    EXPECT_DOUBLE_EQ(z[0]->Summa, 500.5);
    EXPECT_DOUBLE_EQ(z[0]->VnesenDn, 20);
    EXPECT_EQ(z[1]->Zakril, "Иван"); // shift 1 before shift 2 of the same date
    EXPECT_EQ(z[2]->Smena, 2);

    Sql("insert into BLUDO (ID, NAZVA) values (5, 'Суп')");
    Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (7, 1, 'Анна', 2)");
    // The removal is expected joined with the dish name Суп and the staff name Анна. Removal 2
    // belongs to establishment 2 and is left out.
    Sql("insert into UDALBL (ID, ID_ZAV, ID_BL, STOL, NCHET, KOL, ID_OB, SPIS, DAT, PRIM) values "
        "(1, 1, 5, 4, 17, 1.5, 7, 1, 46080.5, 'остыл')");
    Sql("insert into UDALBL (ID, ID_ZAV, ID_BL, DAT) values (2, 2, 5, 46080.5)");
    OwnedList<AListUdalBl> u;
    LoadRemovedDishesFromDb(u, 46080, 46081, 1);
    ASSERT_EQ(u.size(), 1u);
    EXPECT_EQ(u[0]->NaimBl, "Суп");
    EXPECT_EQ(u[0]->Kto, "Анна");
    EXPECT_EQ(u[0]->Spis, 1);
    EXPECT_DOUBLE_EQ(u[0]->Kol, 1.5);

    // Return 2 is dated 46090.5, outside [46080, 46081), so only document 12 is expected.
    Sql("insert into VOZVTOV (ID, ID_ZAVED, KASS, NDOC, DAT, IDBL, KOL, CENA) values (1, 1, 2, '12', 46080.5, 5, 2, 45.5)");
    Sql("insert into VOZVTOV (ID, ID_ZAVED, KASS, NDOC, DAT, IDBL, KOL, CENA) values (2, 1, 2, '13', 46090.5, 5, 2, 45.5)");
    OwnedList<AListVozvBl> v;
    LoadReturnsFromDb(v, 46080, 46081, 1);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0]->NDOC, "12");
    EXPECT_DOUBLE_EQ(v[0]->CENA, 45.5);
}

} // namespace dbtest
