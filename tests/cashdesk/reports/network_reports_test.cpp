// The reports in network mode against the real Firebird server, with the cash
// desk's own period module behind them: the grouped reports over every
// workstation's checks, the medium and full cash reports over this
// workstation's drawer, and an earlier day close shown again.
#include "core/db/paid_checks_fixture.h"

#include "cashdesk/report_test_base.h"

#include "cashdesk/cash/period_dialog.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/cash_close_reports.h"
#include "cashdesk/reports/report_links.h"
#include "cashdesk/reports/sales_reports.h"
#include "core/db/cash_db.h"
#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_print.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/program_state.h"
#include "support/db_session.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>

using namespace dbtest;

namespace {

// Builds a moment in March 2026 from day, hour and minute through ToDateTime, so At(2, 10, 5) is 2
// March 10:05 and At(3, 12) is 3 March 12:00.
TDateTime At(int day, int h, int mi = 0) { return ToDateTime(QDateTime(QDate(2026, 3, day), QTime(h, mi))); }

class NetworkReports : public DbTest {
protected:
    // Program state is reset before the base set-up runs, so no global left by an earlier test is
    // seen while the database is prepared.
    void SetUp() override {
        ResetProgramState();
        DbTest::SetUp();
    }
    void SetUpDatabase() override {
        // QLocale() later in the test returns this default, so the weekday names the grouped test
        // expects are the Russian ones; TearDown puts the C locale back.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        StartRussianDbSession();
        // Components are destroyed before they are created so each test starts from fresh report
        // components.
        DestroyReportComponents();
        CreateReportComponents();
        // The sink offers one printer, "Reports", the same name PrinterOtchet is given below, and
        // records each printed job in sink.jobs for the tests to inspect.
        sink.printers = {QStringLiteral("Reports")};
        SetPrintSink(&sink);
        // The screen-output query answers false, and every test here expects its report to arrive
        // as a job in the sink.
        SetReportOutputToScreen([] { return false; });
        TheSettings().PrinterOtchet = QStringLiteral("Reports");
        // This workstation is number 1, so the checks, closes and movements written for comp 2
        // belong to the other workstation.
        TheDbGlobals().CompId = 1;
        Sql("insert into BLUDO (ID, NAZVA) values (11, 'Суп')");
        // Dish 12 is sold only on workstation 2, so its name appearing in a report of this
        // workstation would show another drawer leaking in.
        Sql("insert into BLUDO (ID, NAZVA) values (12, 'Чужое')");
        // Monday 2 March: two workstations at 10 o'clock; Tuesday 3 March a
        // check paid on the hour.
        PaidCheck a;
        a.comp = 1;
        a.nchet = 1;
        a.datOpl = At(2, 10, 5);
        a.skidka = 10;
        a.obsluz = 20;
        a.nal = 245;
        a.lines = {{11, 2, 100, 0}, {11, 1, 50, 1}};
        InsertPaidCheck(a);
        PaidCheck b;
        b.comp = 2;
        b.nchet = 1;
        b.datOpl = At(2, 10, 30);
        b.nal = 80;
        b.lines = {{12, 1, 80, 0}};
        InsertPaidCheck(b);
        PaidCheck c;
        c.comp = 1;
        c.nchet = 2;
        // Exactly 12:00 on Tuesday: its 3 × 10 = 30 must land in row "12" and the Tuesday row, not
        // in hour 11.
        c.datOpl = At(3, 12);
        c.lines = {{11, 3, 10, 0}};
        InsertPaidCheck(c);
    }
    // Every global set in SetUpDatabase is undone here, the print sink and screen query first, so
    // the next test does not print into this fixture's sink.
    void TearDown() override {
        SetPrintSink(nullptr);
        SetReportOutputToScreen({});
        DestroyReportComponents();
        SetUiLineProvider({});
        QLocale::setDefault(QLocale::c());
        DbTest::TearDown();
    }

    // The period dialog answers 1 March 00:00 to 8 March 00:00 with the
    // grouping's radio box (nullptr: none offered).
    void Period(QRadioButton* TAForm9::*grouping = nullptr) {
        // Each call queues one handler, which answers the next period dialog shown, so every
        // report launch needs its own call. The handler types the period into the dialog's edits,
        // presses OK and returns the dialog's result.
        dialogs.dialogHandlers.push_back([grouping](QDialog& dlg) {
            auto& f = static_cast<TAForm9&>(dlg);
            f.DateEdit_S->setText(QStringLiteral("01.03.2026"));
            f.TimeEdit_S->setText(QStringLiteral("00:00"));
            f.DateEdit_PO->setText(QStringLiteral("08.03.2026"));
            f.TimeEdit_PO->setText(QStringLiteral("00:00"));
            // With no grouping given, the radio boxes stay as the dialog opened them.
            if (grouping)
                (f.*grouping)->setChecked(true);
            f.Button_OKClick();
            return f.result();
        });
    }

    // Writes a day close of workstation comp for shift `shift`, running from `from` to `to`.
    static void DayClose(qint32 comp, int day, int shift, TDateTime from, TDateTime to) {
        AListZDen z;
        // The cast keeps only the whole-day part of midnight of that day, the form in which cash
        // days are stored.
        z.KasDen = qint32(At(day, 0));
        z.Smena = quint8(shift);
        z.VremNach = from;
        z.VremZkr = to;
        z.Zakril = QStringLiteral("Ольга");
        InsertDayClose(z, comp);
    }

    // Collects the period-dialog handlers the tests queue, and the messages the program shows.
    ScriptedDialogService dialogs;
    RecordingPrintSink sink;
};

// One row of a grouped report in the form the test compares it: label, sum, item count, discount
// and service.
struct GroupRow {
    QString name;
    double sum, quantity, discount, service;
};

TEST_F(NetworkReports, HoursAndWeekdaysCountEveryWorkstationsChecks) {
    // Day 1 is Monday and day 2 Tuesday in the Russian default locale set up above.
    const QString monday = QLocale().dayName(1, QLocale::LongFormat);
    const QString tuesday = QLocale().dayName(2, QLocale::LongFormat);
    struct Case {
        QRadioButton* TAForm9::*box;
        std::vector<GroupRow> rows; // the rows with sales
    } cases[] = {
        {&TAForm9::RadioBox_TD5, {{"10", 325, 4, 25, 20}, {"12", 30, 3, 0, 0}}},
        {&TAForm9::RadioBox_TD6, {{monday, 325, 4, 25, 20}, {tuesday, 30, 3, 0, 0}}},
    };
    for (const Case& c : cases) {
        // Clearing the jobs lets the size check count only this case's report.
        sink.jobs.clear();
        Period(c.box);
        LinkBar_FasReportItems2Click();
        ASSERT_EQ(sink.jobs.size(), 1u);
        std::vector<GroupRow> got;
        // Only rows with a positive sum are compared, so the empty groups the report may list do
        // not count.
        for (const auto& r : TheModel().ListOtch2)
            if (r->Cena > 0)
                got.push_back({r->PokV[0], r->Cena, r->Kol, r->Skidka, r->Obsluz});
        // On a mismatch the grouping the dialog left in the exchange is printed, to tell which
        // case failed.
        ASSERT_EQ(got.size(), c.rows.size()) << TheDialogExchange().PeriodGrouping;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].name, c.rows[i].name);
            EXPECT_DOUBLE_EQ(got[i].sum, c.rows[i].sum) << got[i].name.toStdString();
            EXPECT_DOUBLE_EQ(got[i].quantity, c.rows[i].quantity) << got[i].name.toStdString();
            EXPECT_DOUBLE_EQ(got[i].discount, c.rows[i].discount) << got[i].name.toStdString();
            EXPECT_DOUBLE_EQ(got[i].service, c.rows[i].service) << got[i].name.toStdString();
        }
    }
}

TEST_F(NetworkReports, CashReportsCoverThisWorkstationsDrawer) {
    // Both workstations close shift 1 of 2 March, 9:00 to 23:00, so only the workstation filter
    // keeps workstation 2's close out.
    DayClose(1, 2, 1, At(2, 9), At(2, 23));
    DayClose(2, 2, 1, At(2, 9), At(2, 23));
    // A positive return is taken as an inserted movement: 500 in and 200 out for this drawer, and
    // 999 in for workstation 2 that must not appear.
    EXPECT_GT(InsertCashMovement(1, At(2, 11), 500, QStringLiteral("Внесение денег в кассу")), 0);
    EXPECT_GT(InsertCashMovement(1, At(2, 22), -200, QStringLiteral("Изъятие денег из кассы")), 0);
    EXPECT_GT(InsertCashMovement(2, At(2, 12), 999, QStringLiteral("Внесение денег в кассу")), 0);

    // Medium: this workstation's one close with its check and its two cash
    // movements, nothing of workstation 2.
    Period();
    LinkBar_KasItems4Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    // Three is check a's 2 + 1 items; check b, of workstation 2, adds nothing.
    ASSERT_EQ(TheModel().ListOtch2.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[0]->Kol, 3);
    QStringList details;
    // Column 3 holds the check number, 5 the amount and 7 the text, so a check row has an empty
    // text and a movement an empty number.
    for (const auto& r : TheModel().ListOtch)
        details << r->PokV[3] + QLatin1Char('|') + r->PokV[5] + QLatin1Char('|') + r->PokV[7];
    EXPECT_EQ(details, (QStringList{"1|245.00|", "|500.00|" + UiLine(UiLineId::CashIn),
                                    "|-200.00|" + UiLine(UiLineId::CashOut)}));

    // Full: every check this workstation took in the period, no cash movement.
    Period();
    LinkBar_KasItems6Click();
    // The jobs are not cleared, so the full report is the second job.
    ASSERT_EQ(sink.jobs.size(), 2u);
    std::vector<qint32> checks;
    for (const auto& k : TheModel().ListKasPeriod)
        checks.push_back(k->NChek);
    // Check c of 3 March is inside the 1–8 March period and joins check a; workstation 2's check,
    // also numbered 1, would have made the list {1, 1, 2}.
    EXPECT_EQ(checks, (std::vector<qint32>{1, 2}));
}

TEST_F(NetworkReports, TheDayCloseButtonShowsAnEarlierCloseOfThisWorkstation) {
    DayClose(1, 2, 1, At(2, 9), At(2, 23));
    // Workstation 2 holds shift 2 of the same date, so the date alone does not tell the closes
    // apart.
    DayClose(2, 2, 2, At(2, 9), At(2, 23));
    TAForm1 form;
    QPushButton* button = DayCloseButton(form);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    auto* shift = form.findChild<QComboBox*>(QStringLiteral("Combo_Smena"));
    ASSERT_NE(shift, nullptr);
    form.findChild<QDateEdit*>(QStringLiteral("DateEdit_PokZD"))->setDate(QDate(2026, 3, 2));
    TheSettings().ZK2 = true;

    // Shift 2 of that date is another workstation's close.
    shift->setCurrentIndex(1);
    button->click();
    // Shift 2 of 2 March exists only on workstation 2, so no report is printed and the
    // missing-date line is shown instead.
    EXPECT_TRUE(sink.jobs.empty());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_EQ(dialogs.messages.last().text.trimmed(), UiLine(UiLineId::NoSuchCashDate));

    shift->setCurrentIndex(0);
    button->click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    // Soup is sold only in this workstation's check a and the other dish only on workstation 2, so
    // the printed text shows which drawer the close covered.
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_TRUE(texts.contains(QStringLiteral("Суп")));
    EXPECT_FALSE(texts.contains(QStringLiteral("Чужое")));
    // The report's period becomes the close's own start and end, 9:00 to 23:00 on 2 March.
    EXPECT_DOUBLE_EQ(TheDialogExchange().PeriodStart, At(2, 9));
    EXPECT_DOUBLE_EQ(TheDialogExchange().PeriodEnd, At(2, 23));
}

} // namespace
