// The time sheet in network mode against the real Firebird server: a clock
// is a TABEL row (its key from its own insert), the events name that row and
// the event journal reads it, a shift started on one workstation ends on
// another, a second workstation's report shows the hours and the checks, and
// a failed write says so and claims nothing.
#include "core/db/db_fixture.h"
#include "core/db/paid_checks_fixture.h"

#include "cashdesk/cash/period_dialog.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_links.h"
#include "core/base/clock.h"
#include "core/db/journal_db.h"
#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "core/text/numbers.h"
#include "hall/timesheet/timesheet.h"
#include "hall/timesheet/timesheet_worker_dialog.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_print.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/program_state.h"
#include "support/db_session.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace dbtest;

namespace {

// Builds a time in one fixed month and year, so the tests vary only the day, hour and minute.
TDateTime At(int day, int h, int mi = 0) { return ToDateTime(QDateTime(QDate(2026, 3, day), QTime(h, mi))); }

class TimesheetNetwork : public DbTest {
protected:
    void SetUp() override {
        ResetProgramState();
        DbTest::SetUp();
    }
    // Worker 5 exists both as an OB row, which TABEL rows point to, and in ListOB, which the
    // worker dialog lists. Their ID, name and role match, and ID_ZAV 1 refers to the ZAVED row.
    void SetUpDatabase() override {
        StartRussianDbSession();
        TheSettings().VestiLog = true;
        TheSettings().TabelVrem = true;
        // These are fractions of a day: 10/24 is 10:00 and 23/24 is 23:00. A clock at 9:45 is
        // announced as 10:00, and one at 23:10 is announced as 23:00.
        TheSettings().NachRab = 10.0 / 24;
        TheSettings().KonRab = 23.0 / 24;
        // The workstation id ends up as the COMP of each event logged by a clock.
        TheDbGlobals().CompId = 1;
        Sql("insert into ZAVED (ID, ZAVED) values (1, 'Кафе')");
        Sql("insert into OB (ID, ID_ZAV, NAME, OTV) values (5, 1, 'Анна', 2)");
        auto ob = std::make_unique<AListOB>();
        ob->ID = 5;
        ob->Naim_OB = QStringLiteral("Анна");
        ob->Otvets = 2;
        TheModel().ListOB.push_back(std::move(ob));
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        TheSettings().WorkMode = ModeHall;
    }
    // Printing and screen output are unhooked before the form and the dialog service are
    // destroyed.
    void TearDown() override {
        SetPrintSink(nullptr);
        SetReportOutputToScreen({});
        form.reset();
        dialogs.reset();
        SetUiLineProvider({});
        DbTest::TearDown();
    }

    // Queues a handler that picks the first entry, the only worker Анна, and confirms the dialog.
    // The click on "Табель" then opens the dialog and the handler answers it.
    void clock(TDateTime when) {
        fakeClock.set(when);
        dialogs->dialogHandlers.push_back([](QDialog& d) {
            auto& f = dynamic_cast<TAForm20&>(d);
            f.OfficeComboBoxOB->setCurrentIndex(0);
            f.Button_OK->click();
            return f.result();
        });
        form->findChild<QPushButton*>(QStringLiteral("Button_TabelVrem"))->click();
    }
    QStringList takeMessages() {
        QStringList out;
        for (const auto& m : dialogs->messages)
            out << m.text.trimmed();
        dialogs->messages.clear();
        return out;
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
    ScopedClock fakeClock;
};

TEST_F(TimesheetNetwork, AClockIsARowThatTheEventsAndAnotherWorkstationRead) {
    // The raw 9:45 is stored as DATREGP, while the message shows the start clamped to 10:00.
    clock(At(2, 9, 45));
    EXPECT_EQ(takeMessages(), QStringList{UiLine(UiLineId::WorkStart) + ": 02.03.2026 10:00:00 - Анна"});
    ASSERT_EQ(Count("select count(*) from TABEL"), 1);
    // This key must come back as IDIZM in both events.
    const qint32 id = One("select ID from TABEL", "ID").toInt();
    EXPECT_EQ(One("select IDOB from TABEL", "IDOB"), "5");
    EXPECT_EQ(One("select ID_ZAV from TABEL", "ID_ZAV"), "1");
    EXPECT_DOUBLE_EQ(One("select DATREGP from TABEL", "DATREGP").toDouble(), At(2, 9, 45));
    EXPECT_TRUE(TheModel().ListTabelVrem.empty()); // nothing kept in memory

    // The other workstation ends the shift it did not start.
    TheDbGlobals().CompId = 2;
    // The row count stays at 1, so the end updates the open row even though another workstation
    // clocks it. The announced span is 23:00 minus 10:00, which is 13 hours, while DATREGU keeps
    // the raw 23:10.
    clock(At(2, 23, 10));
    EXPECT_EQ(takeMessages(), QStringList{UiLine(UiLineId::WorkEnd) + ": 02.03.2026 23:00:00 - 13:00:00 - Анна"});
    ASSERT_EQ(Count("select count(*) from TABEL"), 1);
    EXPECT_DOUBLE_EQ(One("select DATREGU from TABEL", "DATREGU").toDouble(), At(2, 23, 10));

    // Both events carry the row's key; the journal finds the times and the name.
    DbQuery q(QStringLiteral("select DEYSTV, NTAB, IDIZM, COMP, PRIM from LOG order by ID"));
    q.exec();
    std::vector<std::tuple<int, int, int, int>> events;
    while (q.next()) {
        events.emplace_back(q.intField("DEYSTV"), q.intField("NTAB"), q.intField("IDIZM"), q.intField("COMP"));
        EXPECT_EQ(q.textField("PRIM"), "");
    }
    q.finish();
    // COMP is 1 for the start and 2 for the end, matching the workstation that made each clock.
    EXPECT_EQ(events, (std::vector<std::tuple<int, int, int, int>>{{120, 26, id, 1}, {121, 26, id, 2}}));
    // The journal shows the stored raw times, not the clamped ones.
    EXPECT_EQ(JournalObjectText(120, 26, id), "02.03.2026  09:45:00 - Анна");
    EXPECT_EQ(JournalObjectText(121, 26, id), "02.03.2026  23:10:00 - Анна");

    // A start left open for a day is deleted, and the new one is a new row.
    clock(At(3, 10));
    // The start from day 3 is never ended, so the clock on day 4 removes it and opens a new row.
    // That leaves two rows, the ended shift and the new start.
    clock(At(4, 10, 30));
    EXPECT_EQ(takeMessages(), (QStringList{UiLine(UiLineId::WorkStart) + ": 03.03.2026 10:00:00 - Анна",
                                           UiLine(UiLineId::YesterdayStartRemoved),
                                           UiLine(UiLineId::WorkStart) + ": 04.03.2026 10:30:00 - Анна"}));
    EXPECT_EQ(Count("select count(*) from TABEL"), 2);
}

TEST_F(TimesheetNetwork, ASecondWorkstationReportsTheHoursAndChecks) {
    clock(At(2, 10));
    // The shift runs from 10:00 to 18:30, so the report gives 8.5 hours.
    clock(At(2, 18, 30));
    PaidCheck c;
    c.comp = 1;
    c.datOpl = At(2, 12);
    c.nal = 120;
    c.lines = {{1, 1, 120, 0}};
    const qint32 key = InsertPaidCheck(c);
    // Assigning the paid check to worker 5 is what makes the report count 1 check worth 120 for
    // Анна.
    Sql(QStringLiteral("update STOL set ID_OB=5 where ID=") + QString::number(key));

    // Workstation 2 starts afresh and asks for the first week of March.
    TheDbGlobals().CompId = 2;
    // Recreating the report components makes workstation 2 start without anything built on
    // workstation 1.
    DestroyReportComponents();
    CreateReportComponents();
    RecordingPrintSink sink;
    SetPrintSink(&sink);
    // With screen output refused, the report goes to the recording sink as exactly one job.
    SetReportOutputToScreen([] { return false; });
    TheSettings().PrinterOtchet = QStringLiteral("Reports");
    // The period from day 1 00:00 to day 8 00:00 contains the shift and the check on day 2.
    dialogs->dialogHandlers.push_back([](QDialog& dlg) {
        auto& f = dynamic_cast<TAForm9&>(dlg);
        f.DateEdit_S->setText(QStringLiteral("01.03.2026"));
        f.TimeEdit_S->setText(QStringLiteral("00:00"));
        f.DateEdit_PO->setText(QStringLiteral("08.03.2026"));
        f.TimeEdit_PO->setText(QStringLiteral("00:00"));
        f.Button_OK->click();
        return f.result();
    });
    BuildReportLinkBars(*form);
    auto* bar = form->findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    ASSERT_NE(bar, nullptr);
    emit bar->itemClicked(bar->findItems(UiLine(UiLineId::TimeSheet), Qt::MatchExactly).value(0));

    ASSERT_EQ(TheModel().ListOtch.size(), 1u);
    const AListOtch& r = *TheModel().ListOtch[0];
    EXPECT_EQ(r.PokV[0], "Анна");
    EXPECT_EQ(r.PokV[1], RoundTo2Text(8.5));
    EXPECT_EQ(r.PokV[2], "1");
    EXPECT_DOUBLE_EQ(r.Cena, 120);
    ASSERT_EQ(TheModel().ListOtch2.size(), 1u);
    // The detail row carries the raw shift end of 18:30.
    EXPECT_EQ(TheModel().ListOtch2[0]->PokV[2], "02.03.2026 18:30:00");
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.reportName, UiLine(UiLineId::TimeSheet));
}

TEST_F(TimesheetNetwork, AFailedWriteSaysSoAndClaimsNothing) {
    // Without a worker ID nothing is registered.
    TheModel().ListOB[0]->ID = 0;
    clock(At(2, 10));
    EXPECT_TRUE(takeMessages().isEmpty());
    TheModel().ListOB[0]->ID = 5;
    // The table is gone: the write fails and no start is announced.
    Sql("drop table TABEL");
    clock(At(2, 10));
    const QStringList shown = takeMessages();
    ASSERT_EQ(shown.size(), 1);
    // Only the text before the first '%' is compared, because the rest of the message is filled in
    // at run time.
    EXPECT_TRUE(shown[0].startsWith(ProgramText(ProgramTextId::TimesheetNotStored).section(u'%', 0, 0).trimmed()))
        << shown[0].toStdString();
    // Neither the attempt with ID 0 nor the failed write left an event.
    EXPECT_EQ(Count("select count(*) from LOG"), 0);
}

} // namespace
