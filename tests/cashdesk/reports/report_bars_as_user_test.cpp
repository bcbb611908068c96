// The report bars of the cash-desk page as a cashier uses them: the page of
// the main window, a click on an item, the period dialog answered with its
// OK button, and the report printed or the sheet shown. The event journal,
// the menu sheet and the delivery report.
#include "reports_fixture.h"

#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/text/ui_line_ids.h"
#include "platform/spreadsheet/sheet_viewer.h"
#include "shell/main_window.h"

#include <QApplication>
#include <QListWidget>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

namespace {

// A sheet viewer that keeps the path of each file it is asked to open, reports itself available
// and accepts every print without doing anything.
class RecordingViewer : public SheetViewer {
public:
    QStringList opened;
    bool available() override { return true; }
    bool open(const QString& path) override {
        opened << path;
        return true;
    }
    bool print(const QString&, const QString&) override { return true; }
};

class ReportBarsAsUser : public ReportsTest {
protected:
    void SetUp() override {
        ReportsTest::SetUp();
        // The viewer is installed before the main window is built, so the window sees it.
        SetSheetViewer(&viewer);
        form = std::make_unique<TAForm1>();
        form->resize(1280, 800);
        // The form must be shown, active and exposed, because click() requires a visible bar and
        // sends a real mouse click to its viewport.
        form->show();
        QApplication::setActiveWindow(form.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        // PageControl1 is either a tab widget or a stack; the cash-desk page is selected in both
        // cases so its link bars become visible.
        if (auto* pages = qobject_cast<QTabWidget*>(form->PageControl1))
            pages->setCurrentIndex(TAForm1::PageCashDesk);
        else if (auto* stack = qobject_cast<QStackedWidget*>(form->PageControl1))
            stack->setCurrentIndex(TAForm1::PageCashDesk);
    }
    void TearDown() override {
        // The form is destroyed before the viewer is removed.
        form.reset();
        SetSheetViewer(nullptr);
        ReportsTest::TearDown();
    }

    // A click on the item of `bar` that shows UI line `uiLine`.
    void click(const char* bar, int uiLine) {
        // The item is looked up by its UI line text and must be the only match; it is scrolled
        // into view so that the centre of its rectangle lies inside the viewport the click goes
        // to.
        auto* list = form->findChild<QListWidget*>(QString::fromLatin1(bar));
        ASSERT_NE(list, nullptr) << bar;
        ASSERT_TRUE(list->isVisible()) << bar;
        const QList<QListWidgetItem*> found = list->findItems(UiLine(uiLine), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << uiLine;
        list->scrollToItem(found[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found[0]).center());
    }

    std::unique_ptr<TAForm1> form;
    RecordingViewer viewer;
};

TEST_F(ReportBarsAsUser, TheEventJournalPrintsTheEventsOfThePeriod) {
    // Two records a day apart: the one of 4 March lies before the one-day period and must not
    // print; the second carries the text "Стол 5".
    ASSERT_TRUE(AppendEventLogRecord(EventLogPath(), T(2026, 3, 4, 12), 1, QByteArray()));
    ASSERT_TRUE(AppendEventLogRecord(EventLogPath(), T(2026, 3, 5, 9, 30, 15), 37, ToAnsi("Стол 5")));
    Period(T(2026, 3, 5), T(2026, 3, 5, 23, 59));
    AcceptPeriod();
    click("LinkBar_FasReport", 540); // "Журнал событий"
    // Only the period dialog was opened before the report printed.
    EXPECT_EQ(dialogs.dialogs, QStringList{"AForm9"});
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.reportName, UiLine(UiLineId::EventJournal));
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_TRUE(texts.contains(UiLine(UiLineId::CheckPaymentEvent) + " - Стол 5"));
    EXPECT_FALSE(texts.contains(UiLine(UiLineId::ProgramStartEvent))) << "the day before is not in the period";

    // The period dialog cancelled: nothing printed.
    dialogs.dialogHandlers.push_back([](QDialog&) { return int(QDialog::Rejected); });
    click("LinkBar_FasReport", 540);
    EXPECT_EQ(sink.jobs.size(), 1u);
}

TEST_F(ReportBarsAsUser, TheMenuSheetIsShownInTheSheetWindow) {
    // The type is stored in ListTip and the lambda returns the stored object; the reference stays
    // valid because the list owns it through a unique_ptr.
    AListTip& soups = [&]() -> AListTip& {
        auto t = std::make_unique<AListTip>();
        t->Naim_Tip = QStringLiteral("Супы");
        t->Tip_Isp = true;
        TheModel().ListTip.push_back(std::move(t));
        return *TheModel().ListTip.back();
    }();
    auto b = std::make_unique<AListBl>();
    b->Naim_Bl = QStringLiteral("Борщ");
    b->Porciy = 300;
    b->Cena = 120.5;
    b->Blud_Isp = true;
    soups.Bludi.push_back(std::move(b));
    // The menu sheet is written to a file and handed to the viewer; the file must still exist at
    // the opened path.
    click("LinkBar_Kas", 229);
    ASSERT_EQ(viewer.opened.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(viewer.opened[0])) << viewer.opened[0].toStdString();
}

TEST_F(ReportBarsAsUser, TheDeliveryReportSumsTheDeliveredChecksOfThePeriod) {
    // Each call appends one paid check to the history list, with delivery id `delivery`; an id of
    // 0 is a check at a table.
    auto check = [](TDateTime when, qint32 delivery, double total) {
        auto k = std::make_unique<AListKas>();
        k->Dat = when;
        k->NStol = 1;
        k->NChek = 1;
        k->ID_Dost = delivery;
        k->Sum_Itg = k->Summa = k->Nalich = total;
        k->KolBl = 1;
        TheModel().ListKasIstr.push_back(std::move(k)); // the history of paid checks
    };
    // Deliveries 7 and 8 give 300 + 150.5 = 450.5 over 2 checks; the 999 check at a table must
    // stay out.
    check(T(2026, 3, 5, 12), 7, 300);
    check(T(2026, 3, 5, 13), 0, 999); // at a table
    check(T(2026, 3, 5, 14), 8, 150.5);
    Period(T(2026, 3, 5), T(2026, 3, 5, 23, 59));
    AcceptPeriod();
    click("LinkBar_FasReport", 858); // "Доставка"
    EXPECT_EQ(dialogs.dialogs, QStringList{"AForm9"});
    ASSERT_EQ(sink.jobs.size(), 1u);
    // Without a phone number the two deliveries fall into one customer row.
    ASSERT_EQ(TheModel().ListOtch.size(), 1u) << "one customer row: neither has a phone";
    EXPECT_DOUBLE_EQ(TheModel().ListOtch[0]->Kol, 2);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch[0]->Cena, 450.5);
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_TRUE(texts.join('|').contains("450")) << texts.join('|').toStdString();
    EXPECT_FALSE(texts.join('|').contains("999"));
}

} // namespace
