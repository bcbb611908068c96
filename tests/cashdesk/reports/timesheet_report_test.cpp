// The time-sheet report of the reports bar, in local mode: the period from
// the real period dialog, the hours of each worker with two decimals and the
// checks he closed, every shift in the detail, and the printed report.
#include "reports_fixture.h"
#include "core/text/ui_line_ids.h"

#include "cashdesk/cash/period_dialog.h"
#include "cashdesk/reports/report_links.h"
#include "cashdesk/reports/timesheet_report.h"
#include "core/settings/money.h"
#include "core/text/numbers.h"
#include "platform/report/report_export.h"

#include <QDir>
#include <QImage>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Fixture whose helpers put time-sheet entries and history checks into the model, queue an answer
// for the period dialog and open the time-sheet report from the reports bar.
class TimesheetReport : public ReportsTest {
protected:
    // Each entry gets the same time as both its registered and its actual start, and likewise for
    // its end; the tests pass an out of 0 for a shift that is still open.
    static void Entry(const char* name, TDateTime in, TDateTime out) {
        auto e = std::make_unique<AListTabelVrem>();
        e->Naim_OB = QString::fromUtf8(name);
        e->DatRegP = e->DatPrih = in;
        e->DatRegU = e->DatUhod = out;
        TheModel().ListTabelVrem.push_back(std::move(e));
    }
    // A check number of 0 also sets NStol to -1, which the tests use for a deposit that must not
    // count as a closed check; any other number gets table 1.
    static void HistoryCheck(const char* worker, TDateTime when, qint32 nchek, double total) {
        auto k = std::make_unique<AListKas>();
        k->Naim_OB = QString::fromUtf8(worker);
        k->Dat = when;
        k->NChek = nchek;
        k->NStol = nchek ? 1 : -1;
        k->Sum_Itg = total;
        TheModel().ListKasIstr.push_back(std::move(k));
    }

    // The period dialog answers 1 March to 8 March.
    void Period() {
        // The handler waits in the dialogs queue for the next dialog, and the cast fails unless
        // that dialog is the period dialog. The period ends at 00:00 on 8 March, so a check on 9
        // March lies outside it.
        dialogs.dialogHandlers.push_back([](QDialog& dlg) {
            auto& f = dynamic_cast<TAForm9&>(dlg);
            EXPECT_TRUE(f.RadioBox_TD1->isHidden()); // no grouping offered
            f.DateEdit_S->setText(QStringLiteral("01.03.2026"));
            f.TimeEdit_S->setText(QStringLiteral("00:00"));
            f.DateEdit_PO->setText(QStringLiteral("08.03.2026"));
            f.TimeEdit_PO->setText(QStringLiteral("00:00"));
            f.Button_OK->click();
            return f.result();
        });
    }

    // Clicks are not simulated: the item's itemClicked signal is emitted directly, so the form
    // never has to be shown. The item must exist exactly once and be enabled, or the test stops.
    void run() {
        TAForm1 form;
        BuildReportLinkBars(form);
        auto* bar = form.findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
        ASSERT_NE(bar, nullptr);
        const QList<QListWidgetItem*> items = bar->findItems(UiLine(UiLineId::TimeSheet), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        ASSERT_TRUE(items[0]->flags() & Qt::ItemIsEnabled);
        emit bar->itemClicked(items[0]);
    }

    // The first cell is the row's ID, followed by the first `columns` values of PokV in order.
    static QStringList Row(const AListOtch& r, int columns) {
        QStringList out{QString::number(r.ID)};
        for (int i = 0; i < columns; ++i)
            out << r.PokV[size_t(i)];
        return out;
    }
};

// Expected sums: анна works 8.5 + 4.25 = 12.75 h, and the 27 February shift is outside the period.
// Her checks are 100 + 50.5 = 150.5 from two checks; the 9 March check and the deposit are
// excluded. Борис has 12 h from his closed shift and no checks, so his check cells are empty.
TEST_F(TimesheetReport, HoursAndChecksOfEachWorkerInThePeriod) {
    Entry("Борис", T(2026, 3, 2, 9), T(2026, 3, 2, 21));     // 12 h
    Entry("анна", T(2026, 3, 2, 10), T(2026, 3, 2, 18, 30)); // 8.5 h
    Entry("анна", T(2026, 3, 3, 10), T(2026, 3, 3, 14, 15)); // 4.25 h
    Entry("анна", T(2026, 2, 27, 10), T(2026, 2, 27, 20));   // before the period
    Entry("Борис", T(2026, 3, 4, 10, 40), 0);                // still at work
    HistoryCheck("анна", T(2026, 3, 2, 12), 1, 100);
    HistoryCheck("анна", T(2026, 3, 3, 13), 2, 50.5);
    HistoryCheck("анна", T(2026, 3, 9, 13), 3, 70);  // after the period
    HistoryCheck("анна", T(2026, 3, 3, 13), 0, 500); // a deposit, not a check
    Period();
    run();

    // One summary row for each worker with a shift in the period.
    ASSERT_EQ(TheModel().ListOtch.size(), 2u);
    EXPECT_EQ(Row(*TheModel().ListOtch[0], 4),
              (QStringList{"1", "анна", RoundTo2Text(12.75), "2", RoundMoneyText(150.5)}));
    EXPECT_EQ(Row(*TheModel().ListOtch[1], 4), (QStringList{"2", "Борис", RoundTo2Text(12), "", ""}));
    // Four detail rows, one for each shift that starts inside the period, including the open one.
    ASSERT_EQ(TheModel().ListOtch2.size(), 4u);
    EXPECT_EQ(Row(*TheModel().ListOtch2[0], 4),
              (QStringList{"1", "Борис", "02.03.2026 09:00:00", "02.03.2026 21:00:00", RoundTo2Text(12)}));
    EXPECT_EQ(TheModel().ListOtch2[2]->PokV[3], RoundTo2Text(4.25));
    // The open shift: its hours up to now, no leave.
    const AListOtch& open = *TheModel().ListOtch2[3];
    EXPECT_EQ(open.ID, 4);
    EXPECT_EQ(open.PokV[0], "Борис");
    EXPECT_EQ(open.PokV[1], "04.03.2026 10:40:00");
    EXPECT_EQ(open.PokV[2], "");
    // Kol holds the hours counted up to the current time, so the test only checks that they exceed
    // a full day.
    EXPECT_GT(open.Kol, 24);

    // Exactly one print job, and its texts must carry the title, a name, a leave time, both totals
    // and both column headings.
    ASSERT_EQ(sink.jobs.size(), 1u);
    const auto& job = sink.jobs[0];
    EXPECT_EQ(job.job.reportName, UiLine(UiLineId::TimeSheet));
    const QStringList texts = job.textList();
    for (const QString& t :
         {UiLine(UiLineId::TimeSheet), QStringLiteral("анна"), QStringLiteral("02.03.2026 21:00:00"),
          RoundTo2Text(12.75), RoundMoneyText(150.5), UiLine(UiLineId::WorkStart), UiLine(UiLineId::WorkEnd)})
        EXPECT_TRUE(texts.contains(t)) << t.toStdString();
    // A picture of the page for a person to look at, when asked for.
    if (const QString folder = qEnvironmentVariable("KAVIO_SHOTS_DIR"); !folder.isEmpty() && !job.report.pages.empty())
        RenderPageImage(job.report.pages[0], 110).save(QDir(folder).filePath(QStringLiteral("timesheet_page1.png")));
}

TEST_F(TimesheetReport, NothingToReportOrACancelledPeriodPrintsNothing) {
    // With an empty model the dialog is still answered, but no job is printed.
    Period();
    run();
    EXPECT_TRUE(sink.jobs.empty());
    Entry("анна", T(2026, 3, 2, 10), T(2026, 3, 2, 18));
    // After an entry is added, rejecting the period dialog must also leave the sink empty.
    dialogs.dialogHandlers.push_back([](QDialog& dlg) {
        static_cast<TAForm9&>(dlg).reject();
        return int(QDialog::Rejected);
    });
    run();
    EXPECT_TRUE(sink.jobs.empty());
}

} // namespace
