// Two workstations on the real Firebird server, each closing its own cash
// day: each close counts exactly its own checks and cash movements.
#include "core/db/paid_checks_fixture.h"

#include "cashdesk/cash/cash_movements.h"
#include "cashdesk/cash/closed_checks.h"
#include "cashdesk/cash/day_close.h"
#include "cashdesk/cash/day_close_dialog.h"
#include "cashdesk/cash/goods_return.h"
#include "core/db/cash_db.h"
#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/storage/storage_hooks.h"
#include "core/text/dates.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_print.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "shell/lang/lang.h"
#include "support/db_session.h"

#include <QComboBox>
#include <QLineEdit>
#include <cmath>

using namespace dbtest;

namespace {

// Fixture for closing cash days as different workstations on one database: a Russian-language
// session, printing captured by `sink`, and dish 11 that every `Paid` check sells.
class NetworkClose : public DbTest {
protected:
    void SetUpDatabase() override {
        StartRussianDbSession();
        // These three settings are switched off and ZK2 is switched on, so the close runs with the
        // single Yes answer that `Close` scripts.
        TheSettings().NapomPerdZD = false;
        TheSettings().Pok_Predupr = false;
        TheSettings().COb = false;
        TheSettings().ZK2 = true; // the close's report is printed through its template
        // The sink's only printer is also `PrinterOtchet`, and screen output is refused, so each
        // close report ends up in `sink.jobs`.
        sink.printers = {QStringLiteral("Reports")};
        SetPrintSink(&sink);
        SetReportOutputToScreen([] { return false; });
        TheSettings().PrinterOtchet = QStringLiteral("Reports");
        // Taken once, so check times such as `now - 0.2` fall on the same day that the tests
        // close.
        now = NowDateTime();
        // Dish 11 is the one `Paid` puts on every check, so a close report ends with its name
        // "Суп".
        Sql("insert into BLUDO (ID, NAZVA) values (11, 'Суп')");
    }
    void TearDown() override {
        // `sink` belongs to this fixture, so the global print hook is cleared before the fixture
        // is destroyed.
        SetPrintSink(nullptr);
        DestroyReportComponents();
        DbTest::TearDown();
    }

    // This program now runs as workstation `comp` (its memory of another
    // workstation forgotten).
    void Workstation(qint32 comp) {
        // Drops the in-memory lists loaded for the previous `CompId`, such as `ListKas` and
        // `ListZDen`, so totals come only from the new workstation.
        ResetModel();
        TheDbGlobals().CompId = comp;
    }

    // Scripts the close dialog with the cashier's name, the date and the shift (shift 1 is combo
    // index 0), then presses OK. The handler list is cleared first so a handler left from an
    // earlier `Close` cannot run.
    void Close(qint32 day, int shift) {
        dialogs.answers = {MsgAnswer::Yes};
        dialogs.dialogHandlers.clear();
        dialogs.dialogHandlers.push_back([=](QDialog& dlg) {
            auto& f = static_cast<TAForm13&>(dlg);
            f.Edit1->setText(QStringLiteral("Ольга"));
            f.DateEditZD->setText(FormatDateDMY(double(day)));
            f.Combo_Smena->setCurrentIndex(shift - 1);
            f.Button_OKClick();
            return f.result();
        });
        Zakrit_KassaClick();
    }

    // A positive amount records a deposit and a negative one a withdrawal: -30 is stored as
    // IZYATDN 30. The result is the stored record's id, or 0 when the database did not take it.
    qint32 Deposit(double amount) {
        AListKas* rec = nullptr;
        return BuildCashSlipRecord(QStringLiteral("Внесение денег в кассу"), rec, amount);
    }

    // Reads `field` from the workstation's newest ZAKDEN row (highest ID). The field name is
    // pasted into the SQL, so only literal column names are passed.
    QString Row(qint32 comp, const char* field) {
        return One("select " + QString::fromLatin1(field) + " from ZAKDEN where COMP=" + SqlInt(comp) +
                       " order by ID desc",
                   QString::fromLatin1(field));
    }

    ScriptedDialogService dialogs;
    RecordingPrintSink sink;
    // The texts of each day-close report printed.
    std::vector<QStringList> closeReports() const {
        // Keeps only the jobs named as the balance report and drops every other print.
        std::vector<QStringList> out;
        for (const auto& j : sink.jobs)
            if (j.job.reportName == UiLine(UiLineId::BalanceReport))
                out.push_back(j.textList());
        return out;
    }
    TDateTime now = 0;
};

// The line is dish 11 × 1 at `price`, and its fourth value is the line's position (POZ). `cash`
// sets only the cash part, so check 1/2 is 250 paid with no cash.
PaidCheck Paid(qint32 comp, qint32 number, TDateTime when, double price, double cash) {
    PaidCheck c;
    c.comp = comp;
    c.nchet = number;
    c.datOpl = when;
    c.nal = cash;
    c.lines = {{11, 1, price, 0}};
    return c;
}

// Workstation 1 has checks worth 100 + 250 = 350, and its cash is 100 + 500 deposited = 600.
// Workstation 2 has 70 in cash minus 30 withdrawn = 40.
TEST_F(NetworkClose, EachWorkstationCountsItsOwnChecksAndCash) {
    InsertPaidCheck(Paid(1, 1, now - 0.2, 100, 100));
    InsertPaidCheck(Paid(1, 2, now - 0.1, 250, 0));
    InsertPaidCheck(Paid(2, 1, now - 0.15, 70, 70));
    // Whole days of the TDateTime value, which is the date the dialog is given.
    const qint32 day = qint32(std::floor(now));

    Workstation(1);
    EXPECT_GT(Deposit(500), 0);
    Workstation(2);
    EXPECT_GT(Deposit(-30), 0);
    EXPECT_DOUBLE_EQ(CashTotals().cash, 40);

    Workstation(1);
    EXPECT_DOUBLE_EQ(CashTotals().cash, 600);
    Close(day, 1);
    ASSERT_EQ(Count("select count(*) from ZAKDEN"), 1);
    EXPECT_EQ(Row(1, "CHEKOV"), QStringLiteral("2"));
    EXPECT_EQ(Row(1, "SUMMA"), QStringLiteral("350"));
    EXPECT_EQ(Row(1, "NALICH"), QStringLiteral("600"));
    EXPECT_EQ(Row(1, "CHEKVNES"), QStringLiteral("1"));
    EXPECT_EQ(Row(1, "VNESENDN"), QStringLiteral("500"));
    EXPECT_EQ(Row(1, "ZAKRIL"), QStringLiteral("Ольга"));
    // The report lists this workstation's two checks' dishes, not the other's.
    const auto reports = closeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].mid(reports[0].size() - 3), (QStringList{"Суп", "2", "350.00"}))
        << reports[0].join(QLatin1Char('|')).toStdString();
    ASSERT_EQ(TheModel().ListZDen.size(), 1u);
    EXPECT_EQ(QString::number(TheModel().ListZDen[0]->ID), One("select max(ID) from ZAKDEN", "MAX"));

    Workstation(2);
    Close(day, 1); // the same date and shift: the other workstation's close does not stand in the way
    ASSERT_EQ(Count("select count(*) from ZAKDEN"), 2);
    EXPECT_EQ(Row(2, "CHEKOV"), QStringLiteral("1"));
    EXPECT_EQ(Row(2, "NALICH"), QStringLiteral("40"));
    EXPECT_EQ(Row(2, "CHEKIZYT"), QStringLiteral("1"));
    EXPECT_EQ(Row(2, "IZYATDN"), QStringLiteral("30"));

    // A second close of workstation 1: nothing new, refused as empty; its
    // second shift of the day then counts only a new check.
    Workstation(1);
    Close(day, 2);
    EXPECT_EQ(Count("select count(*) from ZAKDEN where COMP=1"), 1);
    EXPECT_TRUE(dialogs.messages.last().text.contains(GetLangLine(21)));
    // Stamped after the first close, so only this check counts toward shift 2.
    InsertPaidCheck(Paid(1, 3, NowDateTime(), 45, 45));
    Close(day, 2);
    EXPECT_EQ(Count("select count(*) from ZAKDEN where COMP=1"), 2);
    EXPECT_EQ(Row(1, "CHEKOV"), QStringLiteral("1"));
    EXPECT_EQ(Row(1, "SUMMA"), QStringLiteral("45"));
    // The same date and shift again is refused by the dialog.
    Close(day, 2);
    // A third close of day/shift 2 for the same workstation adds no row.
    EXPECT_EQ(Count("select count(*) from ZAKDEN where COMP=1"), 2);
}

TEST_F(NetworkClose, AMovementTheServerDidNotTakeStaysWithTheShift) {
    Workstation(1);
    const QString file = TheSettings().DbFile;
    // Points the settings at a file that does not exist, so the deposit cannot be stored and
    // `Deposit` returns 0.
    TheSettings().DbFile = file + QStringLiteral(".missing");
    CloseDatabase();
    EXPECT_EQ(Deposit(80), 0);
    TheSettings().DbFile = file;
    ASSERT_TRUE(ReconnectDatabaseFromSettings());
    InsertPaidCheck(Paid(1, 1, now - 0.1, 100, 100));
    // The unstored deposit is still in `ListKas` after reload, and the close then counts its 80 as
    // VNESENDN.
    LoadClosedChecks();
    ASSERT_EQ(TheModel().ListKas.size(), 2u);
    EXPECT_DOUBLE_EQ(TheModel().ListKas.back()->Nalich, 80);
    Close(qint32(std::floor(now)), 1);
    EXPECT_EQ(Row(1, "VNESENDN"), QStringLiteral("80"));
    EXPECT_EQ(Row(1, "CHEKOV"), QStringLiteral("1"));
}

TEST_F(NetworkClose, ACashDeskReturnReducesTheStoredCheck) {
    Workstation(1);
    PaidCheck c = Paid(1, 7, now - 2, 0, 300);
    // Two lines: POZ 4 with quantity 2 at 100, and POZ 6 with quantity 1 at 100. Together they
    // total the 300 cash.
    c.lines = {{11, 2, 100, 4}, {11, 1, 100, 6}};
    const qint32 id = InsertPaidCheck(c);
    ASSERT_TRUE(FindReturnCheck(7, qint32(std::floor(now - 2)), false));
    // Returning one unit from POZ 4 and all of POZ 6 leaves KOLR 1 and 0. The total drops 300 −
    // 200 = 100, cash follows it, and one VOZVTOV row is written per line.
    LowerReturnQuantity(0, 1); // one of the two comes back with the other line
    dialogs.answers = {MsgAnswer::Yes};
    ASSERT_TRUE(RegisterReturn(false));
    EXPECT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(id) + " and POZ=4", "KOLR"), QStringLiteral("1"));
    EXPECT_EQ(One("select KOLR from STOLBARH where ID_STOL=" + SqlInt(id) + " and POZ=6", "KOLR"), QStringLiteral("0"));
    EXPECT_EQ(One("select SUM_ITOGO from STOL where ID=" + SqlInt(id), "SUM_ITOGO"), QStringLiteral("100"));
    EXPECT_EQ(One("select NAL from STOL where ID=" + SqlInt(id), "NAL"), QStringLiteral("100"));
    EXPECT_EQ(Count("select count(*) from VOZVTOV where COMP=1"), 2);
}

} // namespace
