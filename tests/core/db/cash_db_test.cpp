// The cash desk's rows on the test server: paid orders of a period, the
// shift start, cash movements, returns and day closes.
#include "paid_checks_fixture.h"

#include "core/db/cash_db.h"
#include "core/db/db_thread.h"

using namespace dbtest;

namespace {

class CashDb : public DbTest {
protected:
    void SetUpDatabase() override {
        Sql("insert into BLUDO (ID, NAZVA) values (11, 'Суп')");
        Sql("insert into BLUDO (ID, NAZVA) values (12, 'Чай')");
        Sql("insert into OB (ID, NAME, OTV) values (7, 'Анна', 2)");
    }
};

TEST_F(CashDb, APeriodLoadTakesEveryFieldAndTheLinesInTheirOrder) {
    PaidCheck a;
    a.nchet = 15;
    a.datOpl = 46000.5;
    a.skidka = 10;
    a.obsluz = 12.5;
    a.nal = 1000;
    a.sdacha = 100;
    a.avans = 3;
    a.idDost = 9;
    a.lines = {{12, 1, 50, 7, 1, true}, {11, 2, 150, 2}};
    const qint32 id = InsertPaidCheck(a);
    Sql("update STOL set ID_OB=7 where ID=" + SqlInt(id));
    PaidCheck b = a;
    b.nchet = 3;
    b.datOpl = 46000.25;
    b.lines = {{11, 1, 10, 0}};
    InsertPaidCheck(b);
    PaidCheck other = b;
    other.datOpl = 46002; // outside the period
    InsertPaidCheck(other);
    PaidCheck deleted = b;
    const qint32 gone = InsertPaidCheck(deleted);
    Sql("update STOL set UDAL_DT=46000.9 where ID=" + SqlInt(gone));
    Sql("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET) values (1, 1, 3, 0, 99)"); // not paid

    OwnedList<AListKas> list;
    PaidChecksQuery q;
    q.start = 46000;
    q.end = 46001;
    LoadPaidChecksFromDb(list, q);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->NChek, 3); // by payment time
    const AListKas& k = *list[1];
    EXPECT_EQ(k.ID, id);
    EXPECT_EQ(k.NChek, 15);
    EXPECT_EQ(k.NStol, 4);
    EXPECT_EQ(k.Klient, 2);
    EXPECT_EQ(k.Skidka, 10);
    EXPECT_EQ(k.ID_OB, 7);
    EXPECT_EQ(k.Naim_OB, QStringLiteral("Анна"));
    EXPECT_EQ(k.Otvets, 2);
    EXPECT_DOUBLE_EQ(k.Obsluz, 12.5);
    EXPECT_DOUBLE_EQ(k.Nalich, 1000);
    EXPECT_DOUBLE_EQ(k.Sdacha, 100);
    EXPECT_DOUBLE_EQ(k.Avans, 3);
    EXPECT_DOUBLE_EQ(k.Summa, 350);
    EXPECT_DOUBLE_EQ(k.SumSkid, 30);
    EXPECT_DOUBLE_EQ(k.Sum_Itg, 332.5);
    EXPECT_DOUBLE_EQ(k.KolBl, 3);
    EXPECT_EQ(k.ID_Dost, 9);
    ASSERT_EQ(k.PLStol.size(), 2u);
    EXPECT_EQ(k.PLStol[0]->Naim, QStringLiteral("Суп")); // POZ 2 before POZ 7
    EXPECT_TRUE(k.PLStol[1]->NotSkid);
    EXPECT_EQ(k.PLStol[1]->Otvets, 1);

    // Without lines, with a condition, one workstation, one key.
    list.clear();
    q.withLines = false;
    q.condition = QStringLiteral("STOL.ID_DOST>0");
    LoadPaidChecksFromDb(list, q);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list[0]->PLStol.empty());
    list.clear();
    q.condition.clear();
    q.comp = 2;
    LoadPaidChecksFromDb(list, q);
    EXPECT_TRUE(list.empty());
    q.comp = 0;
    q.id = id;
    LoadPaidChecksFromDb(list, q);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(FindPaidCheckId(15, 46000), id);
    EXPECT_EQ(FindPaidCheckId(15, 45999), 0);
}

// Without the index of the lines the server gives them as they are stored:
// orders mixed and positions out of order. Each check still takes its own
// lines in position order, those of one position as they came, and its
// quantity is added up in that order.
TEST_F(CashDb, LinesThatComeOutOfOrderAreOrderedPerCheck) {
    PaidCheck a;
    a.nchet = 1;
    a.datOpl = 46000.5;
    const qint32 first = InsertPaidCheck(a);
    PaidCheck b = a;
    b.nchet = 2;
    b.datOpl = 46000.25;
    const qint32 second = InsertPaidCheck(b);
    Sql("alter index IX_STOLBARH_STOL inactive");
    const auto line = [](qint32 order, qint32 poz, qint32 dish, const char* kol) {
        Sql("insert into STOLBARH (ID_STOL, POZ, ID_BL, KOLR, CENA) values (" + SqlInt(order) + ", " + SqlInt(poz) +
            ", " + SqlInt(dish) + ", " + kol + ", 10)");
    };
    line(first, 3, 12, "0.0004");
    line(second, 2, 11, "1");
    line(first, 1, 11, "2");
    line(second, 1, 12, "1");
    line(first, 1, 12, "0.0004");
    line(first, 2, 11, "0.0004");
    OwnedList<AListKas> list;
    PaidChecksQuery q;
    q.start = 46000;
    q.end = 46001;
    LoadPaidChecksFromDb(list, q);
    // The quantities alone add up the same way.
    OwnedList<AListKas> counted;
    PaidChecksQuery withoutLines = q;
    withoutLines.withLines = false;
    LoadPaidChecksFromDb(counted, withoutLines);
    Sql("alter index IX_STOLBARH_STOL active");
    ASSERT_EQ(counted.size(), 2u);
    EXPECT_DOUBLE_EQ(counted[0]->KolBl, 2);
    EXPECT_DOUBLE_EQ(counted[1]->KolBl, 2);
    ASSERT_EQ(list.size(), 2u);
    const auto names = [](const AListKas& k) {
        QStringList n;
        for (const auto& l : k.PLStol)
            n << l->Naim + QString::number(l->Kol);
        return n.join(' ');
    };
    EXPECT_EQ(names(*list[0]), QStringLiteral("Чай1 Суп1"));
    EXPECT_EQ(names(*list[1]), QStringLiteral("Суп2 Чай0.0004 Суп0.0004 Чай0.0004"));
    EXPECT_DOUBLE_EQ(list[0]->KolBl, 2);
    // 2, then 2.0004 -> 2, and so on: each sum rounded to three decimals.
    EXPECT_DOUBLE_EQ(list[1]->KolBl, 2);
}

// A month's load is read in batches while the checks and lines are made
// aside: every check comes once with its own lines, in payment order, and
// each check's lines in position order even when they were stored out of it.
TEST_F(CashDb, AMonthsLoadComesWholeAndInOrder) {
    constexpr int kChecks = 1500; // more checks and lines than one batch
    const QString digit = QStringLiteral(
        "(select 0 as D from RDB$DATABASE union all select 1 from RDB$DATABASE union all select 2 from RDB$DATABASE "
        "union all select 3 from RDB$DATABASE union all select 4 from RDB$DATABASE union all select 5 from "
        "RDB$DATABASE union all select 6 from RDB$DATABASE union all select 7 from RDB$DATABASE union all select 8 "
        "from RDB$DATABASE union all select 9 from RDB$DATABASE)");
    // Paid in the reverse order of their keys; every second one by Анна.
    Sql(QStringLiteral(
            "insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, DAT_OPL, SUMMA, SUM_ITOGO, NAL, ID_OB) "
            "select 1, 1, mod(N, 30), 0, N + 1, 2, 46000.1 + (%1 - 1 - N) * 0.00001, 100, 100, 100, "
            "iif(mod(N, 2) = 0, 7, null) from (select A.D + 10 * B.D + 100 * C.D + 1000 * E.D as N from "
            "%2 A cross join %2 B cross join %2 C cross join %2 E) where N < %1 order by N")
            .arg(kChecks)
            .arg(digit));
    // Three lines each; every seventh check's stored with position 2 first.
    Sql(QStringLiteral("insert into STOLBARH (ID_STOL, POZ, ID_BL, KOLR, CENA) select ID, P, iif(P = 2, 12, 11), "
                       "case P when 1 then 1 when 2 then mod(NCHET - 1, 5) + 1 else 0.5 end, 10 from (select S.ID, "
                       "S.NCHET, L.D, case when mod(S.NCHET - 1, 7) = 0 then (case L.D when 0 then 2 when 1 then 1 "
                       "else 3 end) else L.D + 1 end as P from STOL S cross join %1 L where L.D < 3) order by ID, D")
            .arg(digit));
    OwnedList<AListKas> list;
    PaidChecksQuery q;
    q.start = 46000;
    q.end = 46001;
    LoadPaidChecksFromDb(list, q);
    ASSERT_EQ(list.size(), size_t(kChecks));
    for (int i = 0; i < kChecks; ++i) {
        const AListKas& k = *list[size_t(i)];
        const int n = kChecks - 1 - i;
        SCOPED_TRACE(n);
        ASSERT_EQ(k.NChek, n + 1);
        EXPECT_EQ(k.NStol, n % 30);
        EXPECT_EQ(k.Naim_OB, n % 2 == 0 ? QStringLiteral("Анна") : QString());
        EXPECT_DOUBLE_EQ(k.Sum_Itg, 100);
        ASSERT_EQ(k.PLStol.size(), 3u);
        EXPECT_EQ(k.PLStol[0]->Naim + k.PLStol[1]->Naim + k.PLStol[2]->Naim, QStringLiteral("СупЧайСуп"));
        EXPECT_DOUBLE_EQ(k.PLStol[0]->Kol, 1);
        EXPECT_DOUBLE_EQ(k.PLStol[1]->Kol, n % 5 + 1);
        EXPECT_DOUBLE_EQ(k.PLStol[2]->Kol, 0.5);
        EXPECT_DOUBLE_EQ(k.KolBl, n % 5 + 2.5);
    }
}

// A short period's names, checks and lines come in one call to the database
// thread, the load with the quantities alone too.
TEST_F(CashDb, AShortPeriodIsReadInOneCallToTheDatabaseThread) {
    PaidCheck a;
    a.datOpl = 46000.5;
    a.lines = {{11, 2, 150, 1}, {12, 1, 50, 2}};
    InsertPaidCheck(a);
    PaidChecksQuery q;
    q.start = 46000;
    q.end = 46001;
    for (const bool withLines : {true, false}) {
        SCOPED_TRACE(withLines);
        q.withLines = withLines;
        OwnedList<AListKas> list;
        const qint64 before = DbCallsHandedOver();
        LoadPaidChecksFromDb(list, q);
        EXPECT_EQ(DbCallsHandedOver() - before, 1);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_DOUBLE_EQ(list[0]->KolBl, 3);
        EXPECT_EQ(list[0]->PLStol.size(), withLines ? 2u : 0u);
    }
}

// A load whose read fails half way, while the checks already read are being
// made aside, gives nothing and leaves the connection as it found it: the
// next load comes whole. A period without checks gives nothing either.
TEST_F(CashDb, ALoadThatFailsHalfWayOrFindsNothingLeavesTheListAndTheNextLoadComesWhole) {
    constexpr int kChecks = 1200; // more than one batch before the failing row
    Sql(QStringLiteral("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, DAT_OPL, SUMMA, SUM_ITOGO, NAL) "
                       "select first %1 1, 1, 4, 0, N, 2, 46000.1 + N * 0.00001, 100, 100, 100 from (select "
                       "row_number() over () as N from RDB$FIELDS A cross join RDB$FIELDS B)")
            .arg(kChecks));
    Sql("insert into STOLBARH (ID_STOL, POZ, ID_BL, KOLR, CENA) select ID, 1, 11, 2, 50 from STOL");
    OwnedList<AListKas> list;
    list.push_back(std::make_unique<AListKas>()); // what the caller held before
    PaidChecksQuery q;
    q.start = 46000;
    q.end = 46001;
    // The server stops the read at the check numbered 1100.
    q.condition = QStringLiteral("1/(STOL.NCHET - 1100) <> 0");
    for (const bool withLines : {true, false}) {
        SCOPED_TRACE(withLines);
        q.withLines = withLines;
        EXPECT_THROW(LoadPaidChecksFromDb(list, q), DbError);
        EXPECT_EQ(list.size(), 1u);
    }
    PaidChecksQuery none = q;
    none.condition.clear();
    none.start = 46002;
    none.end = 46003;
    for (const bool withLines : {true, false}) {
        none.withLines = withLines;
        LoadPaidChecksFromDb(list, none);
        EXPECT_EQ(list.size(), 1u);
    }
    q.condition.clear();
    for (const bool withLines : {true, false}) {
        SCOPED_TRACE(withLines);
        list.clear();
        q.withLines = withLines;
        LoadPaidChecksFromDb(list, q);
        ASSERT_EQ(list.size(), size_t(kChecks));
        for (int i = 0; i < kChecks; ++i) {
            ASSERT_EQ(list[size_t(i)]->NChek, i + 1);
            EXPECT_DOUBLE_EQ(list[size_t(i)]->KolBl, 2);
            ASSERT_EQ(list[size_t(i)]->PLStol.size(), withLines ? 1u : 0u);
        }
        EXPECT_EQ(list.back()->PLStol.empty() ? QString() : list.back()->PLStol[0]->Naim,
                  withLines ? QStringLiteral("Суп") : QString());
    }
}

TEST_F(CashDb, ShiftStartIsTheWorkstationsOwnLastClose) {
    EXPECT_DOUBLE_EQ(DbShiftStart(1), 0);
    AListZDen z;
    z.KasDen = 46000;
    z.Smena = 1;
    z.VremZkr = 46000.9;
    const qint32 first = InsertDayClose(z, 1);
    z.VremZkr = 46001.2;
    const qint32 second = InsertDayClose(z, 2);
    EXPECT_GT(second, first);
    EXPECT_DOUBLE_EQ(DbShiftStart(1), 46000.9);
    EXPECT_DOUBLE_EQ(DbShiftStart(2), 46001.2);
    EXPECT_TRUE(DayCloseExists(1, 46000, 1));
    EXPECT_FALSE(DayCloseExists(1, 46000, 2));
    EXPECT_TRUE(LaterDayCloseExists(1, 45999));
    EXPECT_FALSE(LaterDayCloseExists(1, 46000));
    TDateTime from = 0, to = 0;
    ASSERT_TRUE(DayCloseTimes(2, 46000, from, to));
    EXPECT_DOUBLE_EQ(to, 46001.2);
    // A workstation of version 213 closing the establishment later moves
    // every workstation's shift start.
    Sql("insert into COMPI (ID, NAMECOMP, VERS) values (3, 'old', 213)");
    z.VremZkr = 46001.5;
    InsertDayClose(z, 3);
    EXPECT_DOUBLE_EQ(DbShiftStart(1), 46001.5);
}

TEST_F(CashDb, CashMovementsAndTotalsOfOneWorkstation) {
    const qint32 a = InsertCashMovement(1, 46000.1, 500, QStringLiteral("Внесение денег в кассу"));
    const qint32 b = InsertCashMovement(1, 46000.2, -200, QStringLiteral("Изъятие денег из кассы"));
    InsertCashMovement(2, 46000.2, 999, QString());
    EXPECT_GT(b, a);
    PaidCheck c;
    c.datOpl = 46000.3;
    c.nal = 1000;
    c.sdacha = 150;
    c.avans = 20;
    c.lines = {{11, 1, 850, 0}};
    InsertPaidCheck(c);
    c.comp = 2;
    InsertPaidCheck(c);
    OwnedList<AListKas> list;
    LoadCashMovements(list, 1, 46000, 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->ID, a);
    EXPECT_EQ(list[1]->NStol, -1);
    EXPECT_DOUBLE_EQ(list[1]->Nalich, -200);
    const DbCashTotals t = LoadCashTotalsFromDb(1, 46000, 46001);
    EXPECT_DOUBLE_EQ(t.total, 850 + 300);
    EXPECT_DOUBLE_EQ(t.cash, 850 + 300);
    EXPECT_DOUBLE_EQ(t.advance, 20);
}

TEST_F(CashDb, AReturnIsOneTransactionMatchedByStoredPosition) {
    PaidCheck c;
    c.comp = 1;
    c.nchet = 5;
    c.datOpl = 46000.5;
    c.nal = 0; // paid by card
    c.lines = {{11, 2, 150, 3}, {12, 1, 50, 8}, {11, 3, 40, 9}};
    const qint32 id = InsertPaidCheck(c);
    Sql("update STOL set NAL=400 where ID=" + SqlInt(id));
    OwnedList<AListKas> list;
    PaidChecksQuery q;
    q.id = id;
    LoadPaidChecksFromDb(list, q);
    ASSERT_EQ(list.size(), 1u);
    const std::vector<ReturnedLine> lines = {{0, 11, 1, 150}, {2, 11, 3, 120}};
    ReturnedCheckSums sums{200, 0, 200, 200, 400};
    const StoredReturn stored = StoreReturnInDb(*list[0], lines, sums, 46001, 1, false);
    ASSERT_TRUE(stored.stored);
    const std::vector<qint32>& keys = stored.keys;
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_GT(keys[1], keys[0]);
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(id) + " and POZ=3", "KOLR"), QStringLiteral("1"));
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(id) + " and POZ=8", "KOLR"), QStringLiteral("1"));
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(id) + " and POZ=9", "KOLR"), QStringLiteral("0"));
    EXPECT_EQ(One("select NAL from STOL where ID=" + SqlInt(id), "NAL"), QStringLiteral("400"));
    EXPECT_EQ(One("select KASS from VOZVTOV where ID=" + SqlInt(keys[1]), "KASS"), QStringLiteral("5"));
    EXPECT_EQ(One("select NDOC from VOZVTOV where ID=" + SqlInt(keys[0]), "NDOC"), QStringLiteral("5"));

    // A failing statement takes every row of the return back.
    Sql("drop trigger VOZVTOV_BI");
    const std::vector<ReturnedLine> left = {{0, 11, 1, 150}};
    EXPECT_THROW(StoreReturnInDb(*list[0], left, sums, 46002, 1, false), DbError);
    EXPECT_EQ(Count("select count(*) from VOZVTOV"), 2);
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(id) + " and POZ=3", "KOLR"), QStringLiteral("1"));
}

} // namespace
