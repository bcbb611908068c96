// The cash-day close in local mode: the bans, the paid-in reminder, the
// dialog's validation, what the files hold afterwards, the close's report and
// workbook, the mail, and a close interrupted at each of its steps.
#include "cash_fixture.h"

#include "cashdesk/cash/day_close.h"
#include "cashdesk/cash/day_close_dialog.h"
#include "cashdesk/cash/cash_page.h"
#include "cashdesk/reports/day_close_report.h"
#include "cashdesk/reports/report_rows.h"
#include "cashdesk/reports/report_seams.h"
#include "cashdesk/reports/sales_reports.h"
#include "core/model/records_ops.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "core/settings/money.h"
#include "core/storage/historyfile.h"
#include "core/storage/statefile.h"
#include "core/text/dates.h"
#include "cashdesk/devices/device_drivers.h"
#include "platform/devices/recording_device.h"
#include "platform/desktop/special_folders.h"
#include "platform/mail/mail_sender.h"
#include "support/documents_home.h"
#include "support/workbook_reader.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QRegularExpression>
#include <array>
#include <cmath>

namespace {

class RecordingMail : public MailTransport {
public:
    MailResult send(const MailServer&, const QString&, const QStringList& to, const QByteArray& message) override {
        recipients << to;
        messages << message;
        return {!fail, fail ? QStringLiteral("refused") : QString()};
    }
    QStringList recipients;
    QList<QByteArray> messages;
    bool fail = false;
};

class DayCloseTest : public CashTest {
protected:
    void SetUp() override {
        CashTest::SetUp();
        TheSettings().IstorZakz = true;
        SetMailTransport(&mail);
        ASSERT_TRUE(home.isValid());
    }
    void TearDown() override {
        SetMailTransport(nullptr);
        CashTest::TearDown();
    }

    // The close dialog answered with this worker, date (day number) and shift.
    void AnswerDialog(const QString& worker, qint32 day, int shift) {
        dialogs.dialogHandlers.push_back([=](QDialog& dlg) {
            auto& f = static_cast<TAForm13&>(dlg);
            f.Edit1->setText(worker);
            f.DateEditZD->setText(FormatDateDMY(double(day)));
            f.Combo_Smena->setCurrentIndex(shift - 1);
            f.Button_OKClick();
            return f.result();
        });
    }

    void ShiftOfTwoChecksAndMovements() {
        Model& m = TheModel();
        m.ListKas.push_back(Check(1, now - 0.3, {{1, 300, 0}, {1, 100, 1, true}}, 10, 0, 400, 30, 0, 2));
        m.ListKas.push_back(Check(2, now - 0.2, {{1, 50, 2}}, 0, 10, 0, 0, 0, 1));
        m.ListKas.push_back(Movement(now - 0.15, 500));
        m.ListKas.push_back(Movement(now - 0.1, -200));
    }

    qint32 today() const { return qint32(std::floor(now)); }

    // The folder of the workbooks the closes save, and the workbooks in it.
    QString workbookFolder() const { return home.path() + QStringLiteral("/Documents/") + DocumentsFolderName(); }
    QStringList workbooks() const {
        QStringList out;
        for (const QString& name : QDir(workbookFolder()).entryList({QStringLiteral("*.xlsx")}, QDir::Files))
            out << workbookFolder() + QLatin1Char('/') + name;
        return out;
    }
    // Every text cell of a saved workbook.
    static QStringList WorkbookTexts(const QString& path) {
        QString error;
        const QJsonObject sheet = ReadWorkbook(path, &error);
        EXPECT_FALSE(sheet.isEmpty()) << error.toStdString();
        QStringList out;
        const QJsonObject cells = sheet[QStringLiteral("cells")].toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it)
            out << it.value().toObject()[QStringLiteral("value")].toVariant().toString();
        return out;
    }
    // The day-close reports printed through the report template.
    std::vector<const RecordingPrintSink::Job*> closeReports() const {
        std::vector<const RecordingPrintSink::Job*> out;
        for (const auto& j : sink.jobs)
            if (j.job.reportName == UiLine(UiLineId::BalanceReport))
                out.push_back(&j);
        return out;
    }
    // The closes that produced their report: printed or saved as a workbook.
    size_t closesReported() const { return closeReports().size() + size_t(workbooks().size()); }
    // The documents folder cannot be made (a file stands in its place), so no
    // workbook can be saved; `blocked` false takes the file away again.
    void BlockWorkbooks(bool blocked) {
        QDir(workbookFolder()).removeRecursively();
        QDir(home.path()).rmdir(QStringLiteral("Documents"));
        QFile::remove(home.path() + QStringLiteral("/Documents"));
        if (blocked) {
            QFile blocker(home.path() + QStringLiteral("/Documents"));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        } else {
            QDir(home.path()).mkpath(QStringLiteral("Documents"));
        }
    }

    RecordingMail mail;
    DocumentsHome home;
};

TEST_F(DayCloseTest, PaidInReminderWithYesAndNo) {
    struct Case {
        MsgAnswer answer;
        qint32 chekIzyt;
        double izyat, nalich;
    } cases[] = {{MsgAnswer::No, 1, 200, 370 + 300}, {MsgAnswer::Yes, 2, 500, 370}};
    // 10 % on 300 kitchen + 100 bar exempt = 370 paid with 400 and 30 change;
    // 50 of the waiter with 10 service paid by card.
    for (const Case& c : cases) {
        ResetModel();
        ShiftOfTwoChecksAndMovements();
        TheModel().ListKas[1]->Nalich = 0;
        dialogs.answers = {MsgAnswer::Yes, c.answer};
        AnswerDialog(QStringLiteral("Ольга"), today(), 1);
        Zakrit_KassaClick();
        ASSERT_EQ(TheModel().ListZDen.size(), 1u);
        const AListZDen& z = *TheModel().ListZDen.back();
        EXPECT_EQ(z.ChekVnes, 1);
        EXPECT_DOUBLE_EQ(z.VnesenDn, 500);
        EXPECT_EQ(z.ChekIzyt, c.chekIzyt);
        EXPECT_DOUBLE_EQ(z.IzyatDn, c.izyat);
        EXPECT_DOUBLE_EQ(z.Nalich, c.nalich);
        EXPECT_EQ(z.Chekov, 2);
        EXPECT_EQ(z.Gostey, 3);
        EXPECT_DOUBLE_EQ(z.Summa, 370 + 60);
        EXPECT_DOUBLE_EQ(z.CeniK, 270);
        EXPECT_DOUBLE_EQ(z.CeniB, 100);
        EXPECT_DOUBLE_EQ(z.CeniO, 50);
        EXPECT_DOUBLE_EQ(z.SummSkid, 30);
        EXPECT_EQ(z.ChekObsl, 1);
        EXPECT_EQ(z.Zakril, QStringLiteral("Ольга"));
        EXPECT_TRUE(TheModel().ListKas.empty());
        dialogs.messages.clear();
    }
}

TEST_F(DayCloseTest, ACloseIsStoredAndTheShiftStartsAfresh) {
    ShiftOfTwoChecksAndMovements();
    TheSettings().NapomPerdZD = false;
    TheSettings().NNomChetaZK = true;
    TheModel().NomCheta = 57;
    dialogs.answers = {MsgAnswer::Yes};
    AnswerDialog(QStringLiteral(" Ольга "), today(), 2);
    Zakrit_KassaClick();
    ASSERT_EQ(TheModel().ListZDen.size(), 1u);
    EXPECT_EQ(TheModel().NomCheta, 0);
    // The close's workbook, saved under the name of a first close of its
    // shift, names the worker who closed.
    const QStringList saved = workbooks();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(QFileInfo(saved[0]).fileName(), DayCloseWorkbookName(*TheModel().ListZDen[0], true));
    EXPECT_TRUE(DayCloseWorkbookName(*TheModel().ListZDen[0], true).endsWith(QStringLiteral("№2.xlsx")))
        << DayCloseWorkbookName(*TheModel().ListZDen[0], true).toStdString();
    EXPECT_TRUE(WorkbookTexts(saved[0]).join(QLatin1Char('|')).contains(QStringLiteral("Ольга")));

    // What the files hold: the close in the history, an empty shift in the
    // state file.
    ResetModel();
    ASSERT_EQ(LoadHistoryFile(), FileLoadResult::Loaded);
    ASSERT_EQ(TheModel().ListZDen.size(), 1u);
    const AListZDen& z = *TheModel().ListZDen[0];
    EXPECT_EQ(z.KasDen, today());
    EXPECT_EQ(z.Smena, 2);
    EXPECT_DOUBLE_EQ(z.VnesenDn, 500);
    EXPECT_DOUBLE_EQ(z.SummaZkr, 370 + 60 + 300);
    ASSERT_NE(LoadStateFile(), FileLoadResult::Corrupt);
    EXPECT_TRUE(TheModel().ListKas.empty());

    // The next close counts nothing of the last one's shift.
    TheSettings().ZaprZakPustKas = true;
    dialogs.answers = {MsgAnswer::Yes};
    Zakrit_KassaClick();
    EXPECT_TRUE(messages().contains(GetLangLine(21)));
    EXPECT_EQ(TheModel().ListZDen.size(), 1u);
}

// The first close of a workstation whose checks began before today's cash
// day: the close, through the cash page's button, covers them all, and so
// does its report.
TEST_F(DayCloseTest, AFirstCloseCoversTheChecksOfEarlierDays) {
    Model& m = TheModel();
    m.ListKas.push_back(Check(1, now - 1.5, {{2, 150, 0}}, 0, 0, 300));
    m.ListKas.push_back(Check(2, now - 0.01, {{1, 50, 0, false, 0, 2}}, 0, 0, 50));
    TheSettings().ZK2 = true;
    TAForm1 form;
    BuildCashClosePage(form);
    auto* button = form.findChild<QAbstractButton*>(QStringLiteral("Zakrit_Kassa"));
    ASSERT_NE(button, nullptr);
    dialogs.answers = {MsgAnswer::Yes};
    AnswerDialog(QStringLiteral("Ольга"), today(), 1);
    button->click();
    ASSERT_EQ(m.ListZDen.size(), 1u);
    const AListZDen& z = *m.ListZDen[0];
    EXPECT_EQ(z.Chekov, 2);
    EXPECT_DOUBLE_EQ(z.Summa, 350);
    EXPECT_LE(z.VremNach, now - 1.5);
    // The printed report carries both checks: 2 x 150 of the day before and 50.
    const auto reports = closeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(workbooks().isEmpty());
    const QStringList texts = reports[0]->textList();
    const qsizetype kitchen = texts.indexOf(QStringLiteral("Кухня"));
    ASSERT_GE(kitchen, 0) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(texts.mid(kitchen, 3), (QStringList{"Кухня", "3", "350.00"}));
    EXPECT_EQ(texts.mid(texts.size() - 6), (QStringList{"Блюдо", "2", "300.00", "Блюдо", "1", "50.00"}));
}

// The day close counts each line at its amount as the check counts it, so
// its kitchen and bar totals are, to the kopeck, what the workers' report of
// the same checks shows per role, and together the checks' sum.
TEST_F(DayCloseTest, TheRoleTotalsOfACloseAreThoseOfTheReportsOfItsChecks) {
    Model& m = TheModel();
    // 10 % off kitchen and bar lines whose own amounts (120.75 less 12.075,
    // 24.15 less 2.415, ...) round differently one by one than in the check.
    m.ListKas.push_back(Check(1, now - 0.3, {{3, 40.25, 1}, {1, 24.15, 0}, {1, 50.15, 1}, {2, 27.48, 0}}, 10));
    m.ListKas.push_back(Check(2, now - 0.2, {{1, 12.35, 1}, {1, 12.35, 0}, {5, 0.77, 0}}, 3));
    TheSettings().ZK2 = true;
    // The workers' report of the same checks, by role.
    std::array<double, 4> workers{};
    TheDialogExchange().PeriodStart = now - 1;
    TheDialogExchange().PeriodEnd = now;
    CopyChecksOfPeriodFromHistory();
    BuildWorkerTotals();
    for (const auto& row : TheModel().ListOtch2)
        for (size_t r = 0; r < 4; ++r)
            workers[r] = RoundMoney(workers[r] + row->Otv[r]);
    FreeRecordList(m.ListKasPeriod);
    double checks = 0;
    for (const auto& k : m.ListKas)
        checks = RoundMoney(checks + CheckLinesTotal(k->PLStol, k->Skidka));
    TAForm1 form;
    BuildCashClosePage(form);
    dialogs.answers = {MsgAnswer::Yes};
    AnswerDialog(QStringLiteral("Ольга"), today(), 1);
    form.findChild<QAbstractButton*>(QStringLiteral("Zakrit_Kassa"))->click();
    ASSERT_EQ(m.ListZDen.size(), 1u);
    const AListZDen& z = *m.ListZDen[0];
    EXPECT_DOUBLE_EQ(z.CeniK, RoundMoney(71.20 + 12.35 - 0.37 + 3.85 - 0.12));
    EXPECT_DOUBLE_EQ(z.CeniK, workers[0]);
    EXPECT_DOUBLE_EQ(z.CeniB, workers[1]);
    EXPECT_DOUBLE_EQ(RoundMoney(z.CeniK + z.CeniB), checks);
    EXPECT_DOUBLE_EQ(z.Summa, checks);
    EXPECT_EQ(closeReports().size(), 1u);
}

TEST_F(DayCloseTest, TheBansAndTheDialogsValidation) {
    Model& m = TheModel();
    // Open orders forbid the close.
    TheSettings().ZaprZDpOZ = true;
    LocateOrder(3, 0, m.CurStolK, m.CurPLZak, m.CurZakaz, m.CurPLStol);
    auto line = std::make_unique<AListStolB>();
    m.CurPLZak->push_back(std::move(line));
    Zakrit_KassaClick();
    EXPECT_EQ(messages().last(), GetLangLine(517));
    m.CurPLZak->clear();
    TheSettings().ZaprZDpOZ = false;

    // An empty shift closes with zeros when that is allowed.
    TheSettings().ZaprZakPustKas = false;
    dialogs.answers = {MsgAnswer::Yes};
    AnswerDialog(QStringLiteral("Ольга"), today() - 1, 1);
    Zakrit_KassaClick();
    ASSERT_EQ(m.ListZDen.size(), 1u);
    EXPECT_DOUBLE_EQ(m.ListZDen[0]->SummaZkr, 0);
    EXPECT_EQ(m.ListZDen[0]->Chekov, 0);

    struct Case {
        qint32 day;
        int shift;
        const char* worker;
        int message; // 0: accepted
    } cases[] = {{today() - 1, 1, "Ольга", 509},
                 {today() - 2, 2, "Ольга", 510},
                 {today(), 1, "", 499},
                 {today() - 1, 2, "Ольга", 0}};
    for (const Case& c : cases) {
        dialogs.messages.clear();
        TheDialogExchange().DialogMode = today();
        TheDialogExchange().DialogOk = false;
        TAForm13 dialog;
        dialog.Edit1->setText(QString::fromUtf8(c.worker));
        dialog.DateEditZD->setText(FormatDateDMY(double(c.day)));
        dialog.Combo_Smena->setCurrentIndex(c.shift - 1);
        dialog.Button_OKClick();
        EXPECT_EQ(TheDialogExchange().DialogOk, c.message == 0) << c.day << " " << c.shift;
        if (c.message) {
            EXPECT_EQ(messages(), QStringList{GetLangLine(c.message)});
        }
    }
}

TEST_F(DayCloseTest, TheMailCarriesOnlyTheWorkbookOfThisClose) {
    Settings& s = TheSettings();
    s.OtprOtchMail = true;
    s.PNHost = QStringLiteral("smtp.example.org");
    s.PNEmail = QStringLiteral("cafe@example.org");
    s.NapomPerdZD = false;
    struct Case {
        const char* address;
        bool saved;
        bool mailed;
    } cases[] = {{"boss@example.org", true, true},
                 {"a@b.c", true, false},
                 {"report@KAVIO.invalid", true, false},
                 {"boss@example.org", false, false}};
    for (const Case& c : cases) {
        ResetModel();
        QFile::remove(HistoryFilePath());
        BlockWorkbooks(!c.saved);
        ShiftOfTwoChecksAndMovements();
        s.OtchMail = QString::fromUtf8(c.address);
        mail.messages.clear();
        dialogs.answers = {MsgAnswer::Yes};
        AnswerDialog(QStringLiteral("Ольга"), today(), 1);
        Zakrit_KassaClick();
        ASSERT_EQ(TheModel().ListZDen.size(), 1u) << c.address;
        EXPECT_EQ(workbooks().size(), c.saved ? 1 : 0) << c.address;
        EXPECT_EQ(mail.messages.size(), c.mailed ? 1 : 0) << c.address;
    }
    // The body has CRLF line breaks.
    const AListZDen& z = *TheModel().ListZDen[0];
    const QString body = DayCloseMailBody(z);
    EXPECT_TRUE(body.contains(QStringLiteral("\r\n\r\n") + GetLangLine(500)));
    EXPECT_FALSE(body.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
}

TEST_F(DayCloseTest, AFailedStoreKeepsTheShiftAndTheCloseCanBeRepeated) {
    ShiftOfTwoChecksAndMovements();
    TheSettings().NapomPerdZD = false;
    // The history file cannot be written: a folder stands in its place.
    QDir().mkpath(HistoryFilePath());
    dialogs.answers = {MsgAnswer::Yes};
    AnswerDialog(QStringLiteral("Ольга"), today(), 1);
    Zakrit_KassaClick();
    EXPECT_TRUE(TheModel().ListZDen.empty());
    EXPECT_EQ(TheModel().ListKas.size(), 4u);
    EXPECT_EQ(closesReported(), 0u);

    QDir(HistoryFilePath()).removeRecursively();
    dialogs.answers = {MsgAnswer::Yes};
    AnswerDialog(QStringLiteral("Ольга"), today(), 1);
    Zakrit_KassaClick();
    ASSERT_EQ(TheModel().ListZDen.size(), 1u);
    EXPECT_EQ(TheModel().ListZDen[0]->Chekov, 2);
    EXPECT_TRUE(TheModel().ListKas.empty());
}

TEST_F(DayCloseTest, KilledAfterTheStoreNothingIsCountedTwice) {
    ShiftOfTwoChecksAndMovements();
    TheSettings().NapomPerdZD = false;
    // The state of the shift as it was before the close.
    ASSERT_TRUE(SaveStateFile().ok());
    const QByteArray stateBefore = [&] {
        QFile f(StateFilePath());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    dialogs.answers = {MsgAnswer::Yes};
    AnswerDialog(QStringLiteral("Ольга"), today(), 1);
    Zakrit_KassaClick();
    ASSERT_EQ(TheModel().ListZDen.size(), 1u);
    // The program dies after the history was written and before the state
    // file: the old state comes back at the restart.
    {
        QFile f(StateFilePath());
        f.open(QIODevice::WriteOnly);
        f.write(stateBefore);
    }
    ResetModel();
    LoadStateFile();
    LoadHistoryFile();
    ASSERT_EQ(TheModel().ListKas.size(), 4u);
    ASSERT_EQ(TheModel().ListZDen.size(), 1u);
    EXPECT_DOUBLE_EQ(CashTotals().total, 0);
    const AListZDen next = ComputeDayClose(ServerNow());
    EXPECT_EQ(next.Chekov, 0);
    EXPECT_DOUBLE_EQ(next.SummaZkr, 0);
    // A new check after the restart is the next close's only one.
    TheModel().ListKas.push_back(Check(3, ServerNow(), {{1, 90}}, 0, 0, 90));
    EXPECT_EQ(ComputeDayClose(ServerNow()).Chekov, 1);
}

TEST_F(DayCloseTest, ARegisterErrorEndsTheCloseOnlyAfterItIsRecorded) {
    Settings& s = TheSettings();
    s.IspFisReg = true;
    s.VibFisReg = 0;
    s.NapomPerdZD = false;
    s.OtprOtchMail = true;
    s.OtchMail = QStringLiteral("boss@example.org");
    s.PNHost = QStringLiteral("smtp.example.org");
    s.PNEmail = QStringLiteral("cafe@example.org");
    struct Case {
        bool driverGone; // no driver to answer instead of an error code
        bool mailed;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        ResetModel();
        QFile::remove(HistoryFilePath());
        mail.messages.clear();
        auto device = std::make_unique<RecordingDevice>(QStringLiteral("AddIn.FprnM45"));
        device->script(QStringLiteral("Report"), {QVariant(5)});
        TheDeviceDrivers().AtolDriver = std::move(device);
        if (c.driverGone)
            TheDeviceDrivers().AtolDriver.reset();
        ShiftOfTwoChecksAndMovements();
        dialogs.answers = {MsgAnswer::Yes};
        AnswerDialog(QStringLiteral("Ольга"), today(), 1);
        Zakrit_KassaClick();
        ASSERT_EQ(TheModel().ListZDen.size(), 1u);
        EXPECT_TRUE(TheModel().ListKas.empty());
        EXPECT_EQ(closesReported(), 1u);
        EXPECT_EQ(mail.messages.size(), c.mailed ? 1 : 0) << c.driverGone;
        QDir(workbookFolder()).removeRecursively();
        // A restart after the register failed counts nothing of that shift again.
        ResetModel();
        LoadStateFile();
        LoadHistoryFile();
        EXPECT_EQ(ComputeDayClose(ServerNow()).Chekov, 0);
    }
    TheDeviceDrivers().AtolDriver.reset();
}

TEST_F(DayCloseTest, CashCountAndClearing) {
    Model& m = TheModel();
    TheSettings().Dob_DE_Text = QStringLiteral("руб.");
    TheSettings().IspSposOpl = true;
    m.ListKas.push_back(Check(1, now - 0.1, {{1, 850}}, 0, 0, 1000, 150, 25));
    Podsc_KassClick();
    ASSERT_EQ(dialogs.messages.size(), 1);
    const QString text = dialogs.messages[0].text;
    EXPECT_EQ(dialogs.messages[0].caption, GetLangLine(125));
    EXPECT_TRUE(text.contains(GetLangLine(124) + QStringLiteral("  850.00 руб."))) << text.toStdString();
    EXPECT_TRUE(text.contains(GetLangLine(855) + QStringLiteral("  850.00 руб.")));
    EXPECT_TRUE(text.contains(GetLangLine(1083) + QStringLiteral("  25.00 руб.")));

    dialogs.answers = {MsgAnswer::No, MsgAnswer::Yes};
    Ochist_KassClick();
    EXPECT_EQ(m.ListKas.size(), 1u);
    Ochist_KassClick();
    EXPECT_TRUE(m.ListKas.empty());

    m.ListKasIstr.push_back(Check(1, now - 2, {{1, 10}}));
    m.ListZDen.push_back(std::make_unique<AListZDen>());
    dialogs.answers = {MsgAnswer::Yes};
    Ochist_IstorClick();
    EXPECT_TRUE(m.ListKasIstr.empty());
    EXPECT_TRUE(m.ListZDen.empty());
}

} // namespace
