// The cash page's taps at a database server that gives no answer: each one
// reads or writes the server inside the wait the cashier can cancel, so the
// window never holds for a call's bound, and once the server answers again
// the same tap does its work.
#include "proxied_cash_desk.h"
#include "support/documents_home.h"
#include "support/hung_server_bound.h"
#include "support/refresh_pass.h"

#include "cashdesk/cash/day_close_dialog.h"
#include "cashdesk/devices/device_drivers.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/db/cash_db.h"
#include "core/db/db_thread.h"
#include "core/db/network_start.h"
#include "core/model/exchange.h"
#include "core/text/dates.h"
#include "core/text/ui_text.h"
#include "platform/devices/recording_device.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/report/report_print.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "support/tcp_proxy.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <cmath>
#include <functional>
#include <iostream>

using namespace dbtest;

namespace {

class HungServerCash : public ProxiedCashDesk {
public:
    void SetUpDatabase() override {
        ProxiedCashDesk::SetUpDatabase();
        Settings& s = TheSettings();
        s.NapomPerdZD = false;
        s.Pok_Predupr = false;
        s.RazrIzyt_Deneg = true;
        TheDeviceDrivers().AtolDriver = std::make_unique<RecordingDevice>(QStringLiteral("AddIn.FprnM45"));
        sink.printers = {QStringLiteral("Reports")};
        SetPrintSink(&sink);
        SetReportOutputToScreen([] { return false; });
        s.PrinterOtchet = QStringLiteral("Reports");
        ASSERT_TRUE(home.isValid()); // the close's workbook is saved there
        // A check of the shift: 250 in cash.
        Sql("insert into STOL (ID_ZAV, COMP, NOM, ZAK, NCHET, KLIENT, DAT_SOZD, DAT_IZM, DAT_OPL, SUMMA, SUM_ITOGO, "
            "NAL) values (1, 1, 2, 0, 7, 1, " +
            SqlReal(ServerNow() - 0.01) + ", " + SqlReal(ServerNow() - 0.01) + ", " + SqlReal(ServerNow() - 0.01) +
            ", 250, 250, 250)");
    }
    void TearDown() override {
        SetPrintSink(nullptr);
        DestroyReportComponents();
        ProxiedCashDesk::TearDown();
    }

    // The day close's dialog, filled in by the cashier and accepted.
    void closeDayDialog() {
        dialogs->dialogHandlers.push_back([](QDialog& dlg) {
            auto& f = static_cast<TAForm13&>(dlg);
            f.Edit1->setText(QStringLiteral("Ольга"));
            f.DateEditZD->setText(FormatDateDMY(std::floor(NowDateTime())));
            f.Combo_Smena->setCurrentIndex(0);
            f.findChild<QPushButton*>(QStringLiteral("Button_OK"))->click();
            return f.result();
        });
    }

    RecordingPrintSink sink;
    DocumentsHome home;
};

TEST_F(HungServerCash, ATapOpensTheWaitAndDoesItsWorkOnceTheServerAnswers) {
    TAForm1 form;
    struct Case {
        const char* button;
        std::function<void(HungServerCash&, bool)> script; // the cashier's answers; true: at the hung server
        std::function<void(HungServerCash&)> done;         // what the tap did once the server answered
    };
    const Case cases[] = {
        // "Часовые заказы": the checks of the last two days, no period asked.
        {"LinkBar_FasReport",
         {},
         [](HungServerCash& t) {
             ASSERT_EQ(t.sink.jobs.size(), 1u);
             EXPECT_EQ(TheModel().ListKasPeriod.size(), 1u);
         }},
        {"Podsc_Kass",
         {},
         [](HungServerCash& t) {
             ASSERT_FALSE(t.dialogs->messages.isEmpty());
             EXPECT_TRUE(t.dialogs->messages.back().text.contains(QStringLiteral("250")))
                 << t.dialogs->messages.back().text.toStdString();
         }},
        {"Izyat_DenegSredstv", [](HungServerCash& t, bool) { t.dialogs->inputs = {QStringLiteral("100")}; },
         [](HungServerCash& t) { EXPECT_EQ(t.Count("select count(*) from KASDVIZ where SUMMA=-100"), 1); }},
        {"Vnesen_DenegSredstv", // The sum given up first is another one: its row, should its store still
         // end, is no proof of the second tap.
         [](HungServerCash& t, bool hung) { t.dialogs->inputs = {hung ? QStringLiteral("40") : QStringLiteral("50")}; },
         [](HungServerCash& t) { EXPECT_EQ(t.Count("select count(*) from KASDVIZ where SUMMA=50"), 1); }},
        {"Zakrit_Kassa",
         [](HungServerCash& t, bool) {
             t.dialogs->answers = {MsgAnswer::Yes}; // "Закрыть кассовый день ?"
             t.closeDayDialog();
         },
         [](HungServerCash& t) { EXPECT_EQ(t.Count("select count(*) from ZAKDEN where COMP=1"), 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A button of the page, or the report's line in its list.
        std::function<void()> tapIt;
        if (auto* button = form.findChild<QAbstractButton*>(QString::fromLatin1(c.button))) {
            ASSERT_TRUE(button->isEnabled());
            tapIt = [button] { button->click(); };
        } else {
            auto* list = form.findChild<QListWidget*>(QString::fromLatin1(c.button));
            ASSERT_NE(list, nullptr);
            const QList<QListWidgetItem*> item = list->findItems(UiLine(234), Qt::MatchExactly);
            ASSERT_EQ(item.size(), 1);
            tapIt = [list, item] { emit list->itemClicked(item.front()); };
        }
        qint64 opened = -1;
        QElapsedTimer clock;
        dialogs->waits.clear();
        dialogs->messages.clear();
        dialogs->dialogHandlers.clear();
        dialogs->waitHandlers = {[&](QDialog& wait) {
            opened = clock.elapsed();
            if (auto* cancel = wait.findChild<QPushButton*>(QStringLiteral("DbWaitCancel")))
                cancel->click();
            return wait.result();
        }};
        if (c.script)
            c.script(*this, true);
        proxy->hang(true);
        clock.start();
        tapIt();
        const qint64 tap = clock.elapsed();
        expectTheWaitWithinTheBound(std::string(c.button) + " at a hung server", opened, tap);

        // The server answers again: the same tap does its work.
        serverAnswersAgain();
        dialogs->waitHandlers.clear();
        dialogs->messages.clear();
        dialogs->dialogHandlers.clear();
        if (c.script)
            c.script(*this, false);
        tapIt();
        c.done(*this);
    }
}

} // namespace
