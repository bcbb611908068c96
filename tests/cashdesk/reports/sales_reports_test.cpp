// The sales reports over a fixture month of checks: all orders, the
// groupings and their labels, the last day and a half by hours, dishes with
// profit, the responsible groups, workers, the empty period and the charts.
#include "reports_fixture.h"
#include "core/text/ui_line_ids.h"

#include "cashdesk/reports/report_links.h"
#include "cashdesk/reports/sales_reports.h"
#include "core/model/records_ops.h"

#include <QCheckBox>
#include <QListWidget>
#include <QLocale>
#include <QRadioButton>

namespace {
const QString kDishes = QStringLiteral("Заказы по блюдам");
}

// Both settings are switched on, which AllOrdersRowsAndTotals needs for the payment columns
// checked below.
TEST_F(ReportsTest, AllOrdersRowsAndTotals) {
    TheSettings().IspDanBO = true;
    TheSettings().IspSposOpl = true;
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    AListKas& paid = Check(T(2026, 3, 5, 12, 30, 15), 4, 17, 850, " Анна ");
    paid.Nalich = 1000;
    paid.Sdacha = 150;
    paid.KolBl = 3;
    paid.Avans = 50;
    AListKas& card = Check(T(2026, 3, 6, 9, 0), 0, 18, 400);
    card.Nalich = 0;
    card.KolBl = 0;
    // A cash operation: table -1 and check 0 leave the table and number columns empty in its row.
    AListKas& out = Check(T(2026, 3, 7, 18, 0), -1, 0, -200);
    out.KolBl = 0;
    // 1 April 00:00:01 is after the period's last second, so only three rows are built.
    Check(T(2026, 4, 1, 0, 0, 1), 1, 19, 999); // after the period

    BuildAllOrdersRows();
    const auto& rows = TheModel().ListOtch;
    ASSERT_EQ(rows.size(), 3u);
    struct Row {
        int id;
        std::array<const char*, 7> p;
    };
    // The table column shows the table index plus one (4 gives "5", 0 gives "1"), an item count of
    // 0 and a cash of 0 show as empty, and the worker's spaces are kept.
    const Row expected[] = {
        {1, {"05.03.2026  12:30:15", "5", "17", "3", "850.00", "1000.00", " Анна "}},
        {2, {"06.03.2026  09:00:00", "1", "18", "", "400.00", "", ""}},
        {3, {"07.03.2026  18:00:00", "", "", "", "-200.00", "-200.00", ""}},
    };
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i]->ID, expected[i].id);
        for (int c = 0; c < 7; ++c)
            EXPECT_EQ(rows[i]->PokV[c], QString::fromUtf8(expected[i].p[c])) << i << " p" << c + 1;
    }
    // Cash is what was given less the change.
    Report& r = TheReportComponents().frxReport_VseZakz;
    SetAllOrdersVariables(r);
    // 850 + 400 - 200 = 1050; cash is 1000 given less 150 change less 200 taken out, 650; card is
    // the 400 check.
    EXPECT_EQ(Var(r, "summ"), "1050.00");
    EXPECT_EQ(Var(r, "nn"), "650.00"); // 850 - 200
    EXPECT_EQ(Var(r, "bn"), "400.00");
    EXPECT_EQ(Var(r, "av"), "50.00");
    EXPECT_TRUE(r.findObject(QStringLiteral("Memo20"))->visible);
    // With the payment-method setting off the payment memo is hidden.
    TheSettings().IspSposOpl = false;
    SetAllOrdersVariables(r);
    EXPECT_FALSE(r.findObject(QStringLiteral("Memo21"))->visible);
}

TEST_F(ReportsTest, GroupLabels) {
    struct Case {
        const char* what;
        int grouping;
        TDateTime from, to;
        std::vector<TDateTime> checks;
        QStringList names;
    };
    // Groupings 1, 2 and 3 are days, weeks and months; the first label starts at the period's
    // start and the last ends at its end, and groups of the same month or week number in different
    // years stay apart.
    const Case cases[] = {
        {"days over three days",
         1,
         T(2026, 3, 2),
         T(2026, 3, 4, 23, 59, 59),
         {T(2026, 3, 2, 9, 15), T(2026, 3, 2, 12), T(2026, 3, 3, 10), T(2026, 3, 4, 11, 30)},
         {"02.03.2026  09:15:00 (пн)", "03.03.2026 (вт)", "04.03.2026  11:30:00"}},
        {"weeks from a Wednesday to a Friday",
         2,
         T(2026, 1, 7),
         T(2026, 1, 16, 23, 59, 59),
         {T(2026, 1, 8, 12), T(2026, 1, 14, 12)},
         {"07.01.2026  00:00:00 - 11.01.2026", "12.01.2026 - 16.01.2026  23:59:59"}},
        {"months October to December",
         3,
         T(2026, 10, 1),
         T(2026, 12, 31, 23, 59, 59),
         {T(2026, 10, 5, 12), T(2026, 11, 10, 12), T(2026, 12, 20, 12)},
         {"01.10.2026  00:00:00 - 31.10.2026", "01.11.2026 - 30.11.2026", "01.12.2026 - 31.12.2026  23:59:59"}},
        {"the same month of two years stays two groups",
         3,
         T(2025, 1, 1),
         T(2026, 1, 31, 23, 59, 59),
         {T(2025, 1, 15, 12), T(2026, 1, 15, 12)},
         {"01.01.2025  00:00:00 - 31.01.2025", "01.01.2026 - 31.01.2026  23:59:59"}},
        {"the same week number of two years stays two groups",
         2,
         T(2025, 3, 1),
         T(2026, 3, 31, 23, 59, 59),
         {T(2025, 3, 12, 12), T(2026, 3, 11, 12)},
         {"01.03.2025  00:00:00 - 16.03.2025", "09.03.2026 - 31.03.2026  23:59:59"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty list, so earlier cases' checks do not join its groups.
        FreeRecordList(TheModel().ListKasPeriod);
        Period(c.from, c.to);
        for (TDateTime t : c.checks)
            Check(t, 1, 1, 100);
        BuildGroupedRows(c.grouping);
        EXPECT_EQ(Names(TheModel().ListOtch2), c.names);
    }
}

// The weekday names of the groupings follow the UI language, not the
// system's locale.
TEST_F(ReportsTest, WeekdayNamesAreInTheUiLanguage) {
    // The system locale is English throughout, yet LangIndex 0 must still give Russian names and 1
    // English ones.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Case {
        int lang;
        const char* day;     // the short name of Monday 02.03.2026 by days
        const char* weekday; // the first row by weekdays
    } cases[] = {{0, "02.03.2026  09:15:00 (пн)", "понедельник"}, {1, "02.03.2026  09:15:00 (Mon)", "Monday"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        TheSettings().LangIndex = quint8(c.lang);
        FreeRecordList(TheModel().ListKasPeriod);
        Period(T(2026, 3, 2), T(2026, 3, 4, 23, 59, 59));
        Check(T(2026, 3, 2, 9, 15), 1, 1, 100);
        Check(T(2026, 3, 4, 11, 30), 1, 2, 100);
        BuildGroupedRows(1);
        ASSERT_FALSE(TheModel().ListOtch2.empty());
        EXPECT_EQ(TheModel().ListOtch2[0]->PokV[0], QString::fromUtf8(c.day));
        // Grouping 6 lists all seven weekdays, starting with Monday.
        BuildGroupedRows(6);
        ASSERT_EQ(TheModel().ListOtch2.size(), 7u);
        EXPECT_EQ(TheModel().ListOtch2[0]->PokV[0], QString::fromUtf8(c.weekday));
    }
}

TEST_F(ReportsTest, GroupSumsHoursAndWeekdays) {
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    AListKas& a = Check(T(2026, 3, 2, 9, 15), 1, 1, 100); // Monday
    a.KolBl = 2;
    a.Obsluz = 10;
    a.SumSkid = 5;
    // Two Mondays in the same hour: row "09" is 100 + 50.5 = 150.5 over 2 + 1 = 3 items; the check
    // of 28 February is before the period.
    Check(T(2026, 3, 9, 9, 45), 1, 2, 50.5); // Monday, the same hour
    Check(T(2026, 3, 4, 21, 0), 1, 3, 30);   // Wednesday
    Check(T(2026, 2, 28, 9, 0), 1, 4, 1000); // before the period

    BuildGroupedRows(5);
    EXPECT_EQ(Names(TheModel().ListOtch2), (QStringList{"09", "21"}));
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[0]->Cena, 150.5);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[0]->Kol, 3);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[0]->Obsluz, 10);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[0]->Skidka, 5);
    // PeriodShowAll makes every hour appear, sales or none; it stays set for the calls below.
    TheDialogExchange().PeriodShowAll = true;
    BuildGroupedRows(5);
    EXPECT_EQ(TheModel().ListOtch2.size(), 24u);

    BuildGroupedRows(6);
    ASSERT_EQ(TheModel().ListOtch2.size(), 7u);
    EXPECT_EQ(TheModel().ListOtch2[0]->PokV[0], "понедельник");
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[0]->Cena, 150.5);
    // Index 2 is Wednesday with its 30, and index 6, Sunday, has no sales.
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[2]->Cena, 30);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[6]->Cena, 0);

    Report& r = TheReportComponents().frxReport_Obs;
    BuildGroupedRows(1);
    SetGroupedVariables(r, 1);
    // By days the totals are 150.5 + 30 = 180.50 and 3 + 1 = 4 items; service is check a's 10.
    EXPECT_EQ(Var(r, "aa"), "180.50");
    EXPECT_EQ(Var(r, "kol"), "4");
    EXPECT_EQ(Var(r, "ob"), "10.00");
    SetGroupedVariables(r, 5);
    EXPECT_EQ(Var(r, "Nk_dt"), "Часы");
}

TEST_F(ReportsTest, CashDaysComeFromTheDayCloses) {
    // The period starts at 10:00 on 2 March, yet the cash day of 2 March is kept whole while 1
    // March is dropped.
    Period(T(2026, 3, 2, 10), T(2026, 3, 3, 23));
    for (int day : {1, 2, 3}) {
        auto z = std::make_unique<AListZDen>();
        z->KasDen = qint32(T(2026, 3, day));
        z->Chekov = day * 10;
        z->Summa = day * 1000;
        TheModel().ListZDen.push_back(std::move(z));
    }
    BuildGroupedRows(4);
    EXPECT_EQ(Names(TheModel().ListOtch2), (QStringList{"02.03.2026  00:00:00 (пн)", "03.03.2026  00:00:00 (вт)"}));
    // A cash-day row takes its count from Chekov and its sum from Summa: day 3 gives 30 and 3000.
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[1]->Kol, 30);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[1]->Cena, 3000);
}

TEST_F(ReportsTest, LastHoursCountAPaymentOnTheFullHourOnce) {
    Check(T(2026, 3, 15, 13, 0, 0), 1, 1, 100);
    Check(T(2026, 3, 15, 13, 30), 1, 2, 20);
    Check(T(2026, 3, 15, 12, 59, 59), 1, 3, 7);
    Check(T(2026, 3, 13, 23, 0), 1, 4, 1000); // older than 37 hours
    // From 14:20 on 15 March the rows run back hour by hour, 37 of them, to 02:00 on 14 March, so
    // 13 March 23:00 is left out.
    BuildLastHoursRows(T(2026, 3, 15, 14, 20));
    const auto& rows = TheModel().ListOtch2;
    ASSERT_EQ(rows.size(), 37u);
    EXPECT_EQ(rows[0]->PokV[0], "15.03  14:00");
    EXPECT_EQ(rows[1]->PokV[0], "15.03  13:00");
    EXPECT_EQ(rows[36]->PokV[0], "14.03  02:00");
    EXPECT_DOUBLE_EQ(rows[0]->Cena, 0);
    // A payment at 13:00:00 counts only in hour 13: 100 + 20 = 120, while 12:59:59 falls in hour
    // 12 with 7; together 127.
    EXPECT_DOUBLE_EQ(rows[1]->Cena, 120);
    EXPECT_DOUBLE_EQ(rows[2]->Cena, 7);
    double total = 0;
    for (const auto& r : rows)
        total += r->Cena;
    EXPECT_DOUBLE_EQ(total, 127);
}

TEST_F(ReportsTest, DishTotalsWithProfit) {
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    AListKas& a = Check(T(2026, 3, 5, 12), 1, 1, 0);
    Line(a, 10, "Суп", 2, 150, 60);       // 300, profit 180
    Line(a, 20, "Хлеб", 5, 10, 0);        // 50, no cost price
    Line(a, -100, "Доставка", 1, 40, 15); // a special line: leaves the report
    AListKas& b = Check(T(2026, 3, 6, 12), 1, 2, 0);
    b.Skidka = 10;
    Line(b, 10, "Суп", 1, 150, 60);       // 135 after 10 %, profit 75
    Check(T(2026, 3, 7, 12), -1, 0, 500); // a cash operation has no lines that count

    // Soup comes to 2 × 150 + 150 less 10 % = 300 + 135 = 435 over 3 portions, with profit 180 +
    // 75 = 255; bread is 5 × 10 = 50 without cost price.
    BuildDishSalesTotals(false);
    const auto& rows = TheModel().ListOtch;
    ASSERT_EQ(rows.size(), 2u);
    // Bread's 5 portions put it before soup's 3.
    EXPECT_EQ(Names(rows), (QStringList{"Хлеб", "Суп"})); // quantity descending
    EXPECT_DOUBLE_EQ(rows[1]->Kol, 3);
    EXPECT_DOUBLE_EQ(rows[1]->Cena, 435);
    EXPECT_DOUBLE_EQ(rows[1]->Obsluz, 255);
    EXPECT_EQ(rows[1]->PokV[1], "60.00");
    EXPECT_EQ(rows[1]->PokV[2], "150.00");
    EXPECT_EQ(rows[0]->PokV[1], "");
    // The special line took its sum and its profit out of the totals.
    EXPECT_DOUBLE_EQ(ReportTotals().sum, 485);
    EXPECT_DOUBLE_EQ(ReportTotals().profit, 255);

    // The data set's profit column is empty for a dish without cost price.
    ReportDataSet& ds = TheReportComponents().frxUserDataSet_Otch;
    ds.RecNo = 0;
    // Field names are looked up as "Prib" and "prib" alike; a record past the two rows gives an
    // empty value.
    EXPECT_EQ(ds.value(QStringLiteral("Prib")).toString(), "");
    EXPECT_EQ(ds.value(QStringLiteral("KOL")).toString(), "5");
    ds.RecNo = 1;
    EXPECT_EQ(ds.value(QStringLiteral("prib")).toString(), "255.00");
    EXPECT_EQ(ds.value(QStringLiteral("Cena")).toString(), "435.00");
    ds.RecNo = 2;
    EXPECT_EQ(ds.value(QStringLiteral("p1")).toString(), "");

    // The launcher sorts by profit when there is one and prints.
    ChecksOfThePeriodFromTheHistory();
    LinkBar_ZakPoBlItems1Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    // Totals as above: 435 + 50 = 485 and profit 255; bread still prints before soup.
    EXPECT_EQ(sink.jobs[0].job.reportName, kDishes);
    EXPECT_EQ(Var(TheReportComponents().frxReport_ZakPoBl, "aa"), "485.00");
    EXPECT_EQ(Var(TheReportComponents().frxReport_ZakPoBl, "rr"), "255.00");
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_LT(texts.indexOf("Хлеб"), texts.indexOf("Суп"));
}

TEST_F(ReportsTest, ResponsibleGroupsByRoleAndStation) {
    Station(1, "Горячий цех");
    Station(2, "Холодный цех");
    // Stations 1 and 3 share a name but stay two groups in the report.
    Station(3, "Горячий цех"); // a second station of the same name
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    AListKas& a = Check(T(2026, 3, 5, 12), 1, 1, 0);
    Line(a, 1, "Суп", 2, 100, 0, 0, 1);
    Line(a, 2, "Салат", 1, 80, 0, 0, 2);
    Line(a, 3, "Стейк", 1, 500, 0, 0, 1);
    Line(a, 4, "Вино", 3, 200, 0, 1, 0);
    Line(a, 5, "Рыба", 1, 300, 0, 0, 3);
    // Role 0 lines are grouped by their station under the first role name, role 1 lines under the
    // second; station 1 gets soup and steak, 2 + 1 = 3 items and 200 + 500 = 700.
    BuildDishSalesTotals(true);
    BuildResponsibleGroups();
    EXPECT_EQ(Names(TheModel().ListOtch),
              (QStringList{"Кухня - Горячий цех", "Кухня - Холодный цех", "Кухня - Горячий цех", "Бармен"}));
    EXPECT_DOUBLE_EQ(TheModel().ListOtch[0]->Kol, 3);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch[0]->Cena, 700);
    EXPECT_EQ(Names(TheModel().ListOtch2), (QStringList{"Суп", "Стейк", "Салат", "Рыба", "Вино"}));

    // The printed report lists each group's dishes under it and nothing twice.
    ChecksOfThePeriodFromTheHistory();
    LinkBar_ZakPoBlItems2Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    QStringList order;
    // Only group captions and the five dish names are kept, each cut at its first colon, so the
    // order shows which dishes were printed under which group.
    for (const QString& t : sink.jobs[0].textList())
        if (QStringList{"Суп", "Стейк", "Салат", "Рыба", "Вино"}.contains(t) || t.startsWith("Кухня") ||
            t.startsWith("Бармен"))
            order << t.section(u':', 0, 0);
    EXPECT_EQ(order, (QStringList{"Кухня - Горячий цех", "Суп", "Стейк", "Кухня - Холодный цех", "Салат",
                                  "Кухня - Горячий цех", "Рыба", "Бармен", "Вино"}));
}

// The printed workers report: under each role, the "со скидкой" row holds
// the role's sums after the discount, the plain sum row the sums before it.
TEST_F(ReportsTest, TheWorkersReportPutsTheDiscountedRoleSumsOnTheirRow) {
    TheSettings().IspDanBO = true;
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    AListKas& k = Check(T(2026, 3, 5, 12), 1, 1, 0, "Анна");
    k.Skidka = 20;
    Line(k, 1, "Суп", 1, 100, 0, 0);
    Line(k, 2, "Вино", 2, 50, 0, 1);
    ChecksOfThePeriodFromTheHistory();
    LinkBar_FasReportItems6Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    const auto cell = [&](int row, int column) {
        // A missing cell reads "(none)", so a failure shows what was absent.
        const auto* item = sink.jobs[0].item(QStringLiteral("MemoT%1_%2").arg(row).arg(column));
        return item ? item->text.trimmed() : QStringLiteral("(none)");
    };
    // Row 1 is "Сумма со скидкой", row 2 "Сумма"; columns 6 and 7 the
    // kitchen and the bar.
    EXPECT_TRUE(cell(1, 1).endsWith(UiLine(466))) << cell(1, 1).toStdString();
    // With 20 % off, the kitchen's 100 and the bar's 2 × 50 = 100 each become 80 on the discounted
    // row.
    EXPECT_EQ(cell(1, 6), "80.00");
    EXPECT_EQ(cell(1, 7), "80.00");
    EXPECT_EQ(cell(2, 6), "100.00");
    EXPECT_EQ(cell(2, 7), "100.00");
}

TEST_F(ReportsTest, WorkerTotals) {
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    const int discounts[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        // The second check's worker has a trailing space, yet all three checks must add up in one
        // row for Анна.
        AListKas& k = Check(T(2026, 3, 5 + i, 12), 1, i + 1, 0, i == 1 ? "Анна " : "Анна");
        k.Skidka = quint8(discounts[i]);
        k.Klient = 2;
        Line(k, 1, "Суп", 1, 100, 0, 0);
    }
    AListKas& b = Check(T(2026, 3, 9, 12), 1, 4, 0, "Борис");
    b.Obsluz = 15;
    Line(b, 4, "Вино", 2, 50, 0, 1);
    Check(T(2026, 3, 9, 13), -1, 0, 300, "Борис"); // a cash operation makes no row

    BuildWorkerTotals();
    const auto& rows = TheModel().ListOtch2;
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->PokV[0], "Анна");
    // Anna's three soups at 100 less 10, 20 and 30 % give 240 and a discount of 60, 300 before it;
    // Otvets adds the three checks' Klient values of 2 to 6.
    EXPECT_DOUBLE_EQ(rows[0]->Kol, 3);
    EXPECT_EQ(rows[0]->Otvets, 6);
    EXPECT_DOUBLE_EQ(rows[0]->Skidka, 60);
    EXPECT_DOUBLE_EQ(rows[0]->Cena, 240);
    EXPECT_DOUBLE_EQ(rows[0]->Otv[0], 240);
    EXPECT_DOUBLE_EQ(rows[0]->OtvBS[0], 300);
    // Борис has the bar's 2 × 50 = 100 plus 15 service, 115; the totals are 240 + 115 = 355.
    EXPECT_DOUBLE_EQ(rows[1]->Cena, 115);
    EXPECT_DOUBLE_EQ(rows[1]->Otv[1], 100);
    EXPECT_DOUBLE_EQ(ReportTotals().discount, 60);
    EXPECT_DOUBLE_EQ(ReportTotals().service, 15);
    EXPECT_DOUBLE_EQ(ReportTotals().sum, 355);
    Report& r = TheReportComponents().frxReport_Rabotn;
    SetWorkerVariables(r);
    // Four checks in all: three of Anna's and one of Boris's; the cash operation does not count.
    EXPECT_EQ(Var(r, "skol"), "4");
    EXPECT_EQ(Var(r, "sKuh"), "240.00");
    EXPECT_EQ(Var(r, "sBarBS"), "100.00");
    EXPECT_EQ(Var(r, "sk"), "60.00");
}

TEST_F(ReportsTest, AnEmptyPeriodShowsTheLineAndNoReport) {
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    Check(T(2026, 4, 2, 12), 1, 1, 100);
    using Launcher = void (*)();
    // Each launcher in turn must show the no-sales line and print nothing for a period whose only
    // check is in April.
    for (Launcher l : {LinkBar_ZakPoBlItems1Click, LinkBar_ZakPoBlItems2Click, LinkBar_FasReportItems6Click,
                       LinkBar_FasReportItems1Click}) {
        dialogs.messages.clear();
        // The first pass moves the April check into storage; each pass queues the one OK answer
        // its launcher needs.
        ChecksOfThePeriodFromTheHistory();
        l();
        EXPECT_EQ(messages(), QStringList{UiLine(UiLineId::NoSalesInPeriod)});
    }
    EXPECT_TRUE(sink.jobs.empty());
}

TEST_F(ReportsTest, ThePeriodCopiesTheHistoryAndTheChartsGetTheRows) {
    Period(T(2026, 3, 2), T(2026, 3, 4, 23, 59, 59));
    for (int day : {2, 3, 3, 4, 6}) {
        auto k = std::make_unique<AListKas>();
        k->Dat = T(2026, 3, day, 12);
        k->NChek = day;
        k->Sum_Itg = day * 100;
        k->KolBl = 1;
        TheModel().ListKasIstr.push_back(std::move(k));
    }
    // Grouped by days.
    AcceptPeriod(1, [](QDialog& dialog) { dialog.findChild<QRadioButton*>(QStringLiteral("RadioBox_TD1"))->click(); });
    LinkBar_FasReportItems2Click();
    // The checks of 2, 3, 3 and 4 March are copied into the period list while the history keeps
    // all five, the 6th included.
    EXPECT_EQ(TheModel().ListKasPeriod.size(), 4u);
    EXPECT_EQ(TheModel().ListKasIstr.size(), 5u);
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.reportName, UiLine(UiLineId::OrdersBy) + " " + UiLine(UiLineId::ByDays));
    const PreparedReport& rep = sink.jobs[0].report;
    ASSERT_EQ(rep.pages.size(), 2u);
    std::vector<std::vector<std::pair<QString, double>>> charts;
    for (const PreparedItem& it : rep.pages[1].items)
        if (it.kind == ItemKind::Chart)
            charts.push_back(it.bars);
    ASSERT_EQ(charts.size(), 2u);
    ASSERT_EQ(charts[0].size(), 3u);
    EXPECT_EQ(charts[0][1].first, "03.03.2026 (вт)");
    // The bar for 3 March sums its two checks, 300 + 300 = 600, and the second chart counts them,
    // 2.
    EXPECT_DOUBLE_EQ(charts[0][1].second, 600);
    EXPECT_DOUBLE_EQ(charts[1][1].second, 2);
}

// "Кассовые дни" ticked in the period dialog of "Все заказы": the report
// keeps whole days, the last one of the period among them.
TEST_F(ReportsTest, CashDaysKeepTheLastDayOfThePeriod) {
    TAForm1 form;
    BuildReportLinkBars(form);
    auto* history = form.findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    ASSERT_NE(history, nullptr);
    Period(T(2026, 3, 30), T(2026, 3, 31, 23, 59));
    for (int day : {30, 31}) {
        auto k = std::make_unique<AListKas>();
        k->Dat = T(2026, 3, day, 18);
        k->NChek = day;
        k->Sum_Itg = k->Nalich = 100;
        k->KolBl = 1;
        TheModel().ListKasIstr.push_back(std::move(k));
    }
    AcceptPeriod(1, [](QDialog& dialog) {
        auto* cashDays = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox_TD4"));
        ASSERT_NE(cashDays, nullptr);
        // The cash-days box must be visible in the dialog of a report that offers no grouping.
        ASSERT_FALSE(cashDays->isHidden()); // shown where no grouping is offered
        cashDays->click();
    });
    emit history->itemClicked(history->item(1)); // "Все заказы"
    // Ticking the box leaves grouping 10 in the exchange.
    EXPECT_EQ(TheDialogExchange().PeriodGrouping, 10);
    // The check at 18:00 on the 31st stays, although the period ends at 23:59, and the total is
    // 100 + 100 = 200.
    EXPECT_EQ(Names(TheModel().ListOtch), (QStringList{"30.03.2026  18:00:00", "31.03.2026  18:00:00"}));
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(Var(TheReportComponents().frxReport_VseZakz, "summ"), "200.00");
}

// "Заказы по дням" lists every day "Все заказы" lists: also the last one,
// whose only check had every dish returned (no items left, its sum 0).
TEST_F(ReportsTest, GroupedByDaysKeepsALastDayWhoseDishesWereAllReturned) {
    TAForm1 form;
    BuildReportLinkBars(form);
    auto* history = form.findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    ASSERT_NE(history, nullptr);
    Period(T(2026, 3, 30), T(2026, 3, 31, 23, 59));
    for (int day : {30, 31}) {
        auto k = std::make_unique<AListKas>();
        k->Dat = T(2026, 3, day, 18);
        k->NChek = day;
        k->Sum_Itg = k->Nalich = day == 30 ? 100 : 0;
        // The 31st has a check with no items and a sum of 0, yet it must still get its day.
        k->KolBl = day == 30 ? 1 : 0; // the 31st: every dish returned
        TheModel().ListKasIstr.push_back(std::move(k));
    }
    AcceptPeriod(1, [](QDialog& dialog) { dialog.findChild<QRadioButton*>(QStringLiteral("RadioBox_TD1"))->click(); });
    emit history->itemClicked(history->item(2)); // "Заказы по"
    ASSERT_EQ(sink.jobs.size(), 1u);
    std::vector<std::vector<std::pair<QString, double>>> charts;
    for (const PreparedItem& it : sink.jobs[0].report.pages.back().items)
        if (it.kind == ItemKind::Chart)
            charts.push_back(it.bars);
    ASSERT_FALSE(charts.empty());
    // Two bars, the last one for the empty 31 March.
    ASSERT_EQ(charts[0].size(), 2u); // one bar per day
    EXPECT_TRUE(charts[0][1].first.startsWith(QStringLiteral("31.03.2026")));

    // A fresh OK answer for "Все заказы", which must list both days as well.
    AcceptPeriod();
    emit history->itemClicked(history->item(1)); // "Все заказы"
    EXPECT_EQ(TheModel().ListOtch.size(), 2u);
}
