// The cash desk's actions while the shared database is gone, stopped or cut
// in the middle of the action, pressed on the cash page as a cashier does:
// each says so, nothing is counted, stored or printed from a part of the
// data, the shift's list keeps what it held, and the program goes on.
#include "core/db/paid_checks_fixture.h"

#include "cashdesk/cash/cash_page.h"
#include "cashdesk/cash/day_close_dialog.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_links.h"
#include "cashdesk/reports/report_seams.h"
#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/model/records_ops.h"
#include "core/text/dates.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_print.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/program_state.h"
#include "support/db_outage.h"
#include "support/db_session.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace dbtest;
using testsupport::Outage;

namespace {

class CashOutage : public DbTest {
protected:
    void SetUpDatabase() override {
        StartRussianDbSession();
        DestroyReportComponents();
        CreateReportComponents();
        sink.printers = {QStringLiteral("Reports")};
        SetPrintSink(&sink);
        SetReportOutputToScreen([] { return false; });
        Settings& s = TheSettings();
        s.PrinterOtchet = QStringLiteral("Reports");
        s.WorkMode = 3;
        s.RazrIzyt_Deneg = true;
        s.Pok_Predupr = false;
        s.NapomPerdZD = false;
        s.COb = s.COb2 = false;
        s.IspFisReg = false;
        TheDbGlobals().CompId = 1;
        Sql("insert into BLUDO (ID, NAZVA) values (11, 'Суп')");
        PaidCheck c;
        c.comp = 1;
        c.nchet = 1;
        c.datOpl = NowDateTime() - 0.05;
        c.nal = 100;
        c.lines = {{11, 1, 100, 0}};
        InsertPaidCheck(c);
    }
    void TearDown() override {
        outage.end();
        SetPrintSink(nullptr);
        DestroyReportComponents();
        DbTest::TearDown();
    }

    // A cash deposit of this shift that has not reached the database yet.
    static void PendingDeposit() {
        auto k = std::make_unique<AListKas>();
        k->NStol = -1;
        k->NChek = 0;
        k->Dat = NowDateTime() - 0.01;
        k->Nalich = k->Summa = k->Sum_Itg = 50;
        TheModel().ListKas.push_back(std::move(k));
    }

    bool Asked(int uiLine) const {
        for (const MessageRequest& m : dialogs.messages)
            if (m.caption == UiLine(uiLine))
                return true;
        return false;
    }

    testsupport::OutageDialogs dialogs;
    RecordingPrintSink sink;
    testsupport::DbOutage outage;
};

TEST_F(CashOutage, CashPageActionsSayTheDatabaseIsGoneAndChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(TAForm1&)> act;
        // Where the link is cut in the middle of the action (none: before
        // the click, as when the server is stopped).
        std::function<void()> testsupport::OutageDialogs::*cutBefore;
        std::function<void()> check;
    };
    auto button = [](TAForm1& w, const char* name) {
        auto* b = w.findChild<QAbstractButton*>(QString::fromLatin1(name));
        EXPECT_NE(b, nullptr) << name;
        if (b)
            b->click();
    };
    // A report of the cash page's first bar, its period taken as it stands.
    auto report = [&](TAForm1& w, int row) {
        dialogs.dialogHandlers = {[](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
            return d.result();
        }};
        auto* bar = w.findChild<QListWidget*>(QStringLiteral("LinkBar_Kas"));
        ASSERT_NE(bar, nullptr);
        emit bar->itemClicked(bar->item(row));
    };
    const Case cases[] = {
        {"the cash count", [&](TAForm1& w) { button(w, "Podsc_Kass"); }, nullptr,
         [&] { EXPECT_FALSE(Asked(125)) << "no count from totals not read"; }},
        {"a withdrawal",
         [&](TAForm1& w) {
             dialogs.inputs = {QStringLiteral("10")};
             button(w, "Izyat_DenegSredstv");
         },
         &testsupport::OutageDialogs::beforeInput,
         [&] {
             ASSERT_EQ(TheModel().ListKas.size(), 1u);
             EXPECT_EQ(Count("select count(*) from KASDVIZ"), 0);
         }},
        {"the day close",
         [&](TAForm1& w) {
             dialogs.answers = {MsgAnswer::Yes};
             button(w, "Zakrit_Kassa");
         },
         &testsupport::OutageDialogs::beforeMessage,
         [&] {
             // The deposit not yet stored is still the shift's; no close.
             ASSERT_EQ(TheModel().ListKas.size(), 1u);
             EXPECT_DOUBLE_EQ(TheModel().ListKas[0]->Nalich, 50);
             EXPECT_TRUE(TheModel().ListZDen.empty());
             EXPECT_EQ(Count("select count(*) from ZAKDEN"), 0);
             EXPECT_TRUE(dialogs.dialogs.isEmpty()) << "no close dialog";
         }},
        {"the medium cash report", [&](TAForm1& w) { report(w, 2); }, // UI line 226
         &testsupport::OutageDialogs::beforeDialog,
         [&] {
             EXPECT_TRUE(TheModel().ListKasPeriod.empty());
             EXPECT_TRUE(sink.jobs.empty());
         }},
        {"the short cash report", [&](TAForm1& w) { report(w, 1); }, // UI line 225
         &testsupport::OutageDialogs::beforeDialog, [&] { EXPECT_TRUE(sink.jobs.empty()); }},
    };
    for (Outage kind : {Outage::Stopped, Outage::Cut})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", " + testsupport::OutageName(kind));
            ASSERT_EQ(outage.start(), QString());
            FreeRecordList(TheModel().ListKas);
            FreeRecordList(TheModel().ListZDen);
            PendingDeposit();
            // What an earlier report left; a failed read leaves no part of a new one.
            FreeRecordList(TheModel().ListKasPeriod);
            TheModel().ListKasPeriod.push_back(std::make_unique<AListKas>());
            dialogs.messages.clear();
            dialogs.dialogs.clear();
            sink.jobs.clear();
            TAForm1 form;
            BuildCashClosePage(form);
            BuildReportLinkBars(form);
            if (kind == Outage::Cut && c.cutBefore)
                dialogs.*c.cutBefore = [&] { outage.begin(Outage::Cut); };
            else
                outage.begin(kind);
            c.act(form);
            EXPECT_TRUE(dialogs.toldNoLink());
            ASSERT_TRUE(outage.back());
            c.check();
        }
}

TEST_F(CashOutage, TheCloseDialogKeepsWhatWasTypedWhenItsDateCannotBeChecked) {
    ASSERT_EQ(outage.start(), QString());
    PendingDeposit();
    TAForm1 form;
    BuildCashClosePage(form);
    bool accepted = true;
    QString name;
    dialogs.answers = {MsgAnswer::Yes};
    // The link goes while the close dialog is open, before its OK.
    dialogs.beforeDialog = [&] { outage.begin(Outage::Cut); };
    dialogs.dialogHandlers = {[&](QDialog& d) {
        auto& f = static_cast<TAForm13&>(d);
        f.Edit1->setText(QStringLiteral("Ольга"));
        f.findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
        accepted = f.result() == QDialog::Accepted;
        name = f.Edit1->text();
        return f.result();
    }};
    form.findChild<QAbstractButton*>(QStringLiteral("Zakrit_Kassa"))->click();
    EXPECT_TRUE(dialogs.toldNoLink());
    EXPECT_FALSE(accepted);
    EXPECT_EQ(name, QStringLiteral("Ольга"));
    ASSERT_TRUE(outage.back());
    EXPECT_EQ(Count("select count(*) from ZAKDEN"), 0);
    ASSERT_EQ(TheModel().ListKas.size(), 2u); // the check read and the deposit not yet stored
    EXPECT_TRUE(TheModel().ListZDen.empty());
}

// A workstation that cannot get its number from the stopped server closes no
// day, and says why in the UI language.
TEST_F(CashOutage, TheDayCloseTellsTheMissingServerInTheUiLanguage) {
    TheSettings().LangIndex = 1;
    TheDbGlobals().CompId = 0;
    ASSERT_EQ(outage.start(), QString());
    TAForm1 form;
    BuildCashClosePage(form);
    outage.begin(Outage::Stopped);
    form.findChild<QAbstractButton*>(QStringLiteral("Zakrit_Kassa"))->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text.trimmed(), ProgramTextIn(QStringLiteral("en"), ProgramTextId::DbNoLink));
    ASSERT_TRUE(outage.back());
    EXPECT_EQ(Count("select count(*) from ZAKDEN"), 0);
}

} // namespace
