// The day's totals of checks and cash movements, the shift, the running cash
// totals, the cash-day period and the report period.
#include "cash_fixture.h"

#include "cashdesk/cash/day_close_totals.h"
#include "cashdesk/cash/period_dialog.h"
#include "cashdesk/cash/report_period.h"

#include <QDateTime>
#include <QLineEdit>
#include <QRadioButton>
#include <QCheckBox>
#include <cmath>

namespace {

using TotalsTest = CashTest;

// One table row: the record is built by a factory, so each case gets a fresh record, and the
// expected totals sit beside the text that names the case on failure.
struct TotalsCase {
    const char* what;
    std::function<std::unique_ptr<AListKas>()> record;
    AListZDen expected;
};

// Builds the expected totals from pointer-to-member pairs, doubles and counts apart; a field not
// named keeps the value a default-built AListZDen gives it, and a field named twice takes the last
// value.
AListZDen Z(std::initializer_list<std::pair<double AListZDen::*, double>> sums,
            std::initializer_list<std::pair<qint32 AListZDen::*, qint32>> counts) {
    AListZDen z;
    for (const auto& [f, v] : sums)
        z.*f = v;
    for (const auto& [f, v] : counts)
        z.*f = v;
    return z;
}

// Compares only the twelve sums and eight counts listed, sums by EXPECT_DOUBLE_EQ and counts
// exactly; SCOPED_TRACE puts the case text on every failure inside.
void ExpectClose(const AListZDen& e, const AListZDen& a, const char* what) {
    SCOPED_TRACE(what);
    for (auto f : {&AListZDen::SummSkid, &AListZDen::SummObsl, &AListZDen::Summa, &AListZDen::Nalich, &AListZDen::Avans,
                   &AListZDen::CeniK, &AListZDen::CeniB, &AListZDen::CeniO, &AListZDen::CeniKs, &AListZDen::SummaZkr,
                   &AListZDen::VnesenDn, &AListZDen::IzyatDn})
        EXPECT_DOUBLE_EQ(e.*f, a.*f);
    for (auto f : {&AListZDen::Chekov, &AListZDen::Gostey, &AListZDen::ChekSkid, &AListZDen::GostSkid,
                   &AListZDen::ChekObsl, &AListZDen::GostObsl, &AListZDen::ChekVnes, &AListZDen::ChekIzyt})
        EXPECT_EQ(e.*f, a.*f);
}

// Each record is added to its own empty totals, so a case's expectation covers that record alone.
TEST_F(TotalsTest, EachKindOfRecordAddsItsOwnTotals) {
    using Z_ = AListZDen;
    const TotalsCase cases[] = {
        {"1000 paid with 1200 cash and 200 change: 1000 in the drawer, nothing cashless",
         [] {
             return Check(1, 1, {{1, 1000}}, 0, 0, 1200, 200, 0, 2);
         },
         Z({{&Z_::Summa, 1000}, {&Z_::Nalich, 1000}, {&Z_::CeniK, 1000}, {&Z_::SummaZkr, 1000}},
           {{&Z_::Chekov, 1}, {&Z_::Gostey, 2}})},
        {"10 % on 300 of kitchen and 100 of bar exempt from discounts",
         [] {
             // Worked: 10 % of the 300 of kitchen is 30, leaving 270; the 100 of bar is exempt and
             // stays 100. So Summa is 270 + 100 = 370, with SummSkid 30.
             return Check(2, 1, {{1, 300, 0}, {1, 100, 1, true}}, 10, 0, 370, 0, 0, 3);
         },
         Z({{&Z_::Summa, 370},
            {&Z_::SummSkid, 30},
            {&Z_::CeniK, 270},
            {&Z_::CeniB, 100},
            {&Z_::Nalich, 370},
            {&Z_::SummaZkr, 370}},
           {{&Z_::Chekov, 1}, {&Z_::Gostey, 3}, {&Z_::ChekSkid, 1}, {&Z_::GostSkid, 3}})},
        {"a permanent 20 % of a waiter's line counts its own discount without a check discount",
         [] {
             // Worked: 2 × 50 = 100, less the line's own 20 % = 80. The 20 is counted as a
             // discount, so the check counts in ChekSkid although its check discount is 0.
             return Check(3, 1, {{2, 50, 2, false, 20}}, 0, 0, 80);
         },
         Z({{&Z_::Summa, 80}, {&Z_::SummSkid, 20}, {&Z_::CeniO, 80}, {&Z_::Nalich, 80}, {&Z_::SummaZkr, 80}},
           {{&Z_::Chekov, 1}, {&Z_::Gostey, 1}, {&Z_::ChekSkid, 1}, {&Z_::GostSkid, 1}})},
        {"service charge and an advance, paid by card",
         [] {
             // Worked: 200 + 20 of service gives Summa 220 while CeniKs keeps the 200 before
             // service. No cash was paid, so Nalich stays 0 and the advance of 50 goes to Avans.
             return Check(4, 1, {{1, 200, 3}}, 0, 20, 0, 0, 50, 2);
         },
         Z({{&Z_::Summa, 220}, {&Z_::SummObsl, 20}, {&Z_::CeniKs, 200}, {&Z_::Avans, 50}, {&Z_::SummaZkr, 220}},
           {{&Z_::Chekov, 1}, {&Z_::Gostey, 2}, {&Z_::ChekObsl, 1}, {&Z_::GostObsl, 2}})},
        {"a deposit", [] { return Movement(1, 500); },
         Z({{&Z_::Nalich, 500}, {&Z_::VnesenDn, 500}, {&Z_::SummaZkr, 500}}, {{&Z_::ChekVnes, 1}})},
        {"a withdrawal", [] { return Movement(1, -200); },
         Z({{&Z_::Nalich, -200}, {&Z_::IzyatDn, 200}, {&Z_::SummaZkr, -200}}, {{&Z_::ChekIzyt, 1}})},
    };
    // A new z in every pass keeps one case's totals out of the next.
    for (const TotalsCase& c : cases) {
        AListZDen z;
        AddToDayClose(z, *c.record());
        ExpectClose(c.expected, z, c.what);
    }
}

// Fifty checks with odd prices are summed into one total, so rounding differences would pile up
// over the loop.
TEST_F(TotalsTest, PaidTotalRoleSumsAndCashAgreeOverMixedDiscounts) {
    // Per-line rounding: the role sums must add up to the paid total and to
    // what the guest paid, also for odd prices.
    AListZDen z;
    for (int i = 0; i < 50; ++i) {
        // A 7 % check discount over three lines: one plain, one with its own 15 %, one exempt from
        // discounts.
        auto k = Check(i + 1, 1, {{1, 33.33, 0}, {3, 17.17, 1, false, 15}, {1, 9.99, 2, true}}, 7, 0, 0, 0);
        // The cash is set to the check's own total, so Nalich must end equal to Summa.
        k->Nalich = k->Sum_Itg;
        AddToDayClose(z, *k);
    }
    // The tolerance of 0.001 holds for the whole fifty-check sum, not for each check.
    EXPECT_NEAR(z.CeniK + z.CeniB + z.CeniO + z.CeniKs, z.Summa, 0.001);
    EXPECT_NEAR(z.Summa, z.Nalich, 0.001);
    EXPECT_NEAR(z.SummaZkr, z.Summa, 0.001);
}

TEST_F(TotalsTest, CashDayStartFollowsTheWorkingDay) {
    // One hour in TDateTime units, where a whole day is 1.0.
    const double h = 1.0 / 24;
    struct Case {
        double nach, kon, nowHour, startDay, startHour;
    } cases[] = {
        {10, 2, 1.5, -1, 10}, // after midnight, before the end: yesterday's start
        {10, 2, 11, 0, 10},     {10, 2, 9, -1, 10},  {10, 23, 10, 0, 10}, // exactly at the start: today's
        {10, 23, 9.99, -1, 10}, {10, 10, 10, 0, 10},
    };
    // A whole day number; the hours are added as fractions of it.
    const double day = 46371;
    for (const Case& c : cases)
        EXPECT_NEAR(CashDayStart(day + c.nowHour * h, c.nach * h, c.kon * h), day + c.startDay + c.startHour * h, 1e-9)
            << c.nach << "-" << c.kon << " at " << c.nowHour;
}

TEST_F(TotalsTest, ShiftStartsAtTheFirstCheckOrTheLastClose) {
    Model& m = TheModel();
    // Checks of 100 each at now − 0.3, now − 0.2 and now − 0.1.
    for (int i = 0; i < 3; ++i)
        m.ListKas.push_back(Check(i + 1, now - 0.3 + i * 0.1, {{1, 100}}, 0, 0, 100));
    ShiftWindow w = CurrentShift(now);
    EXPECT_DOUBLE_EQ(w.start, now - 0.3);
    EXPECT_TRUE(w.contains(now - 0.3));
    EXPECT_DOUBLE_EQ(CashTotals().total, 300);

    // A close at the second check's time: that moment belongs to the close.
    auto close = std::make_unique<AListZDen>();
    // The close falls on the second check, so the shift starts after it; only the third check is
    // left, giving 100.
    close->VremZkr = now - 0.2;
    m.ListZDen.push_back(std::move(close));
    w = CurrentShift(now);
    EXPECT_FALSE(w.contains(now - 0.2));
    EXPECT_DOUBLE_EQ(CashTotals().total, 100);

    // A close with a zero time: the last 24 months.
    m.ListZDen.back()->VremZkr = 0;
    w = CurrentShift(now);
    // Allows 2 days for month lengths and the fraction of the current day.
    EXPECT_NEAR(now - w.start, FromDateTime(now).date().daysTo(FromDateTime(now).date().addMonths(24)), 2);
    EXPECT_DOUBLE_EQ(CashTotals().total, 300);
}

// Worked: 1000 paid with 150 change leaves 850 cash. The +500 and −500 movements cancel out. The
// 300 check paid without cash adds to total (850 + 300 = 1150) but not to cash, and its 40 goes to
// advance.
TEST_F(TotalsTest, CashTotalsCountChangeAndSignedMovements) {
    Model& m = TheModel();
    m.ListKas.push_back(Check(1, now - 0.1, {{1, 850}}, 0, 0, 1000, 150, 0));
    m.ListKas.push_back(Movement(now - 0.09, 500));
    m.ListKas.push_back(Movement(now - 0.08, -500));
    m.ListKas.push_back(Check(2, now - 0.07, {{1, 300}}, 0, 0, 0, 0, 40));
    const CashTotalsResult t = CashTotals();
    EXPECT_DOUBLE_EQ(t.cash, 850);
    EXPECT_DOUBLE_EQ(t.total, 1150);
    EXPECT_DOUBLE_EQ(t.advance, 40);
}

TEST_F(TotalsTest, PeriodCopiesAreOwnedSortedAndFiltered) {
    Model& m = TheModel();
    // Records are pushed out of time order; check 9 at now − 10 lies outside the window asked for.
    m.ListKasIstr.push_back(Check(3, now - 1, {{1, 10}}));
    m.ListKasIstr.push_back(Check(1, now - 3, {{1, 10}}));
    m.ListKasIstr.push_back(Movement(now - 2, 100));
    m.ListKasIstr.push_back(Check(2, now - 2.5, {{1, 10}}));
    m.ListKasIstr.back()->ID_Dost = 7;
    m.ListKasIstr.push_back(Check(9, now - 10, {{1, 10}}));
    CopyChecksForPeriod(m.ListKasIstr, now - 5, now, true, QString());
    // Only checks 1, 2 and 3 fall inside now − 5 to now; they come ordered by time, and the
    // movement is left out here.
    ASSERT_EQ(m.ListKasPeriod.size(), 3u);
    EXPECT_EQ(m.ListKasPeriod[0]->NChek, 1);
    EXPECT_EQ(m.ListKasPeriod[2]->NChek, 3);
    // A different object from the source, and the edit of its line below leaves the source's Kol
    // at 1, so the lines are copied and not shared.
    EXPECT_NE(m.ListKasPeriod[0].get(), m.ListKasIstr[1].get());
    EXPECT_EQ(m.ListKasPeriod[0]->PLStol.size(), 1u);
    m.ListKasPeriod[0]->PLStol[0]->Kol = 99;
    EXPECT_EQ(m.ListKasIstr[1]->PLStol[0]->Kol, 1);

    // The condition keeps only check 2, whose ID_Dost is 7; with the fourth argument false, no
    // lines are copied.
    CopyChecksForPeriod(m.ListKasIstr, now - 5, now, false, QStringLiteral("STOL.ID_DOST>0"));
    ASSERT_EQ(m.ListKasPeriod.size(), 1u);
    EXPECT_EQ(m.ListKasPeriod[0]->NChek, 2);
    EXPECT_TRUE(m.ListKasPeriod[0]->PLStol.empty());

    // The drawer's view takes the cash movement in its place, a condition
    // keeps it out.
    struct Case {
        QString condition;
        std::vector<qint32> numbers;
    } cases[] = {{QString(), {1, 2, 0, 3}}, {QStringLiteral("STOL.ID_DOST>0"), {2}}};
    for (const Case& c : cases) {
        CopyChecksForPeriod(m.ListKasIstr, now - 5, now, true, c.condition, true);
        std::vector<qint32> numbers;
        for (const auto& k : m.ListKasPeriod)
            numbers.push_back(k->NChek);
        EXPECT_EQ(numbers, c.numbers) << c.condition.toStdString();
    }
}

TEST_F(TotalsTest, ChosenCashDaysBecomeTheClosesTimes) {
    Model& m = TheModel();
    DialogExchange& d = TheDialogExchange();
    const double day = std::floor(now) - 5;
    for (int i = 0; i < 3; ++i) {
        auto z = std::make_unique<AListZDen>();
        // Three cash days in a row, each opened at 0.4 and closed at 0.95 of its day.
        z->KasDen = qint32(day) + i;
        z->VremNach = day + i + 0.4;
        z->VremZkr = day + i + 0.95;
        m.ListZDen.push_back(std::move(z));
    }
    // The chosen span, day + 0.3 to day + 2.1, touches all three cash days.
    d.PeriodStart = day + 0.3;
    d.PeriodEnd = day + 2.1;
    ChosenCashDayPeriod();
    EXPECT_DOUBLE_EQ(d.PeriodStart, day);          // the first close's start, cut to midnight
    EXPECT_DOUBLE_EQ(d.PeriodEnd, day + 2 + 0.95); // the last close's close time

    // A start after the end: the period becomes the server's now, back to midnight of the day
    // before.
    d.PeriodStart = day + 2.5;
    d.PeriodEnd = day + 1.5;
    ChosenCashDayPeriod();
    EXPECT_NEAR(d.PeriodEnd, ServerNow(), 0.01);
    EXPECT_DOUBLE_EQ(d.PeriodStart, std::floor(d.PeriodEnd - 1));
}

TEST_F(TotalsTest, PeriodDialogReadsBoxesAndGrouping) {
    double v = 0;
    // An empty time box reads as midnight.
    EXPECT_TRUE(ReadPeriodField(QStringLiteral("05.03.2026"), QStringLiteral("  :  "), v));
    EXPECT_DOUBLE_EQ(v, ToDateTime(QDateTime(QDate(2026, 3, 5), QTime(0, 0))));
    // 31 February is not a date, so the read fails.
    EXPECT_FALSE(ReadPeriodField(QStringLiteral("31.02.2026"), QStringLiteral("10:00"), v));

    // Grouping 10 opens the dialog with TD4 ticked and TD1 chosen.
    TheDialogExchange().DialogMode = 1;
    TheDialogExchange().PeriodGrouping = 10;
    TAForm9 dialog;
    EXPECT_TRUE(dialog.CheckBox_TD4->isChecked());
    EXPECT_TRUE(dialog.RadioBox_TD1->isChecked());
    dialog.DateEdit_S->setText(QStringLiteral("99.99.9999"));
    dialog.DateEdit_PO->setText(QStringLiteral("05.03.2026"));
    dialog.TimeEdit_PO->setText(QStringLiteral("  :  "));
    dialog.RadioBox_TD5->setChecked(true);
    TheDialogExchange().DialogIndex = 0;
    // The first press only closes the on-screen keyboard, so the dialog is not accepted yet.
    dialog.Button_OKClick(); // the press that closed the keyboard
    EXPECT_FALSE(TheDialogExchange().DialogOk);
    dialog.Button_OKClick();
    EXPECT_TRUE(TheDialogExchange().DialogOk);
    // The start box holds no valid date, so the start falls back to yesterday's midnight.
    EXPECT_DOUBLE_EQ(TheDialogExchange().PeriodStart, std::floor(ServerNow() - 1));
    // The end box's minute is taken whole.
    EXPECT_NEAR(TheDialogExchange().PeriodEnd, ToDateTime(QDateTime(QDate(2026, 3, 5), QTime(0, 0, 59, 999))), 1e-9);
    EXPECT_EQ(TheDialogExchange().PeriodGrouping, 5); // the box of cash days is hidden with the grouping
}

TEST_F(TotalsTest, SelectReportPeriodCutsCashDaysAndReportsAnEmptyPeriod) {
    Model& m = TheModel();
    m.ListKasIstr.push_back(Check(1, now - 0.5, {{1, 10}}));
    DialogExchange& d = TheDialogExchange();
    d.PeriodStart = now - 1.3;
    d.PeriodEnd = now;
    d.PeriodGrouping = 1;
    d.DialogMode = 0;
    // The scripted handler ticks TD4 (cash days) and presses OK, which turns the grouping into 10.
    dialogs.dialogHandlers.push_back([](QDialog& dlg) {
        auto& f = static_cast<TAForm9&>(dlg);
        f.CheckBox_TD4->setChecked(true);
        f.Button_OKClick();
        return int(QDialog::Accepted);
    });
    // false here goes with a period that holds the one check at now − 0.5.
    ASSERT_FALSE(SelectReportPeriod(1, 0, 1, QString(), 0, 0, 0));
    EXPECT_EQ(d.PeriodGrouping, 10);
    EXPECT_EQ(m.ListKasPeriod.size(), 1u);
    EXPECT_DOUBLE_EQ(d.PeriodStart, std::floor(d.PeriodStart));
    // The end lies at the end of its day, which stays in the period.
    EXPECT_DOUBLE_EQ(d.PeriodEnd, std::floor(d.PeriodEnd) + 1 - 0.00001);
    // Cutting to cash days keeps the end no later than today.
    EXPECT_LE(std::floor(d.PeriodEnd), std::floor(now));

    d.PeriodGrouping = 1;
    // No record lies 20 to 30 days back, so the call returns true after message 1241.
    d.PeriodStart = now - 30;
    d.PeriodEnd = now - 20;
    dialogs.dialogHandlers.push_back([](QDialog& dlg) {
        static_cast<TAForm9&>(dlg).Button_OKClick();
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(SelectReportPeriod(1, 1, 1, QString(), 0, 0, 0));
    EXPECT_TRUE(messages().contains(GetLangLine(1241)));
    EXPECT_TRUE(SelectReportPeriod(1, 1, 1, QString(), 0, 0, 0)); // cancelled
}

} // namespace
