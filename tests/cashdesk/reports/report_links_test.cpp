// The reports' link bars on the cash-desk page of the main window: their
// items in order, and a click on an item running its report.
#include "reports_fixture.h"

#include "cashdesk/reports/report_links.h"
#include "shell/main_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

TEST_F(ReportsTest, LinkBarsRunTheirReports) {
    TAForm1 form;
    BuildReportLinkBars(form);
    BuildReportLinkBars(form); // once only
    ASSERT_NE(ReportLinkPanel(form), nullptr);
    EXPECT_EQ(form.TabSheet_Zakr_Kass->findChildren<QListWidget*>(QStringLiteral("LinkBar_Kas")).size(), 1);
    const std::pair<const char*, int> bars[] = {{"LinkBar_Kas", 6}, {"LinkBar_FasReport", 9}, {"LinkBar_ZakPoBl", 6}};
    for (const auto& [name, count] : bars) {
        auto* bar = form.findChild<QListWidget*>(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_EQ(bar->count(), count) << name;
    }
    auto* history = form.findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    EXPECT_EQ(history->item(1)->text(), UiLine(232));

    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    Check(T(2026, 3, 5, 12), 1, 1, 100);
    ReportSeams().selectReportPeriod = [](const PeriodChoice&) { return false; };
    emit history->itemClicked(history->item(0)); // the group's caption does nothing
    EXPECT_TRUE(sink.jobs.empty());
    emit history->itemClicked(history->item(1));
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.reportName, UiLine(120));
}

TEST_F(ReportsTest, TheDayCloseButtonShowsTheChosenClose) {
    TAForm1 form;
    QPushButton* button = DayCloseButton(form);
    ConnectDayCloseButton(form);
    ConnectDayCloseButton(form); // once only
    auto* shift = form.findChild<QComboBox*>(QStringLiteral("Combo_Smena"));
    ASSERT_NE(shift, nullptr);
    auto close = std::make_unique<AListZDen>();
    close->KasDen = qint32(T(2026, 3, 5));
    close->Smena = 2;
    close->VremNach = T(2026, 3, 5, 16);
    close->VremZkr = T(2026, 3, 5, 23);
    M().ListZDen.push_back(std::move(close));
    S().ZK2 = true;
    form.findChild<QDateEdit*>(QStringLiteral("DateEdit_PokZD"))->setDate(QDate(2026, 3, 5));
    shift->setCurrentIndex(0);
    button->click();
    EXPECT_EQ(messages(), QStringList{UiLine(513)});
    EXPECT_TRUE(sink.jobs.empty());
    shift->setCurrentIndex(1);
    button->click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_DOUBLE_EQ(D().PeriodStart, T(2026, 3, 5, 16));
}
