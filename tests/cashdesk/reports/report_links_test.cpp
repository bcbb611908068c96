// The reports' link bars on the cash-desk page of the main window: their
// items in order, and a click on an item running its report.
#include "reports_fixture.h"
#include "core/text/ui_line_ids.h"

#include "cashdesk/payment/bill_payment.h"
#include "cashdesk/reports/report_links.h"
#include "core/model/records_ops.h"
#include "core/storage/historyfile.h"
#include "core/settings/money.h"
#include "shell/main_window.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHash>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include <random>

TEST_F(ReportsTest, LinkBarsRunTheirReports) {
    TAForm1 form;
    BuildReportLinkBars(form);
    // The second call must add nothing: one LinkBar_Kas is found on the page below.
    BuildReportLinkBars(form); // once only
    ASSERT_NE(ReportLinkPanel(form), nullptr);
    EXPECT_EQ(form.TabSheet_Zakr_Kass->findChildren<QListWidget*>(QStringLiteral("LinkBar_Kas")).size(), 1);
    // Each bar's expected item count, group captions included.
    const std::pair<const char*, int> bars[] = {{"LinkBar_Kas", 6}, {"LinkBar_FasReport", 9}, {"LinkBar_ZakPoBl", 6}};
    for (const auto& [name, count] : bars) {
        auto* bar = form.findChild<QListWidget*>(QString::fromLatin1(name));
        ASSERT_NE(bar, nullptr) << name;
        EXPECT_EQ(bar->count(), count) << name;
    }
    auto* history = form.findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    EXPECT_EQ(history->item(1)->text(), UiLine(232)); // "Все заказы"

    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    Check(T(2026, 3, 5, 12), 1, 1, 100);
    // The check moves into the history and one OK answer is queued for the single report run
    // below.
    ChecksOfThePeriodFromTheHistory();
    // itemClicked is emitted directly, without a mouse; item 0 is a caption, so no job may result.
    emit history->itemClicked(history->item(0)); // the group's caption does nothing
    EXPECT_TRUE(sink.jobs.empty());
    emit history->itemClicked(history->item(1));
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.reportName, UiLine(UiLineId::AllOrders));
}

TEST_F(ReportsTest, TheDayCloseButtonShowsTheChosenClose) {
    TAForm1 form;
    QPushButton* button = DayCloseButton(form);
    ASSERT_NE(button, nullptr);
    auto* shift = form.findChild<QComboBox*>(QStringLiteral("Combo_Smena"));
    ASSERT_NE(shift, nullptr);
    // The only close is shift 2 of 5 March, 16:00 to 23:00.
    auto close = std::make_unique<AListZDen>();
    close->KasDen = qint32(T(2026, 3, 5));
    close->Smena = 2;
    close->VremNach = T(2026, 3, 5, 16);
    close->VremZkr = T(2026, 3, 5, 23);
    TheModel().ListZDen.push_back(std::move(close));
    TheSettings().ZK2 = true;
    form.findChild<QDateEdit*>(QStringLiteral("DateEdit_PokZD"))->setDate(QDate(2026, 3, 5));
    // Index 0 asks for shift 1, which does not exist: the message is shown and nothing prints.
    shift->setCurrentIndex(0);
    button->click();
    EXPECT_EQ(messages(), QStringList{UiLine(UiLineId::NoSuchCashDate)});
    EXPECT_TRUE(sink.jobs.empty());
    shift->setCurrentIndex(1);
    button->click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    // Index 1 finds shift 2, and the report's period starts at that close's 16:00.
    EXPECT_DOUBLE_EQ(TheDialogExchange().PeriodStart, T(2026, 3, 5, 16));
}

TEST_F(ReportsTest, ReportTotalsAreTheSumsOfTheChecksTheyCover) {
    // Random discounted checks with the sums the payment gives them; the
    // workers' report and the dishes' report through their link-bar items.
    TAForm1 form;
    BuildReportLinkBars(form);
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    const char* workers[] = {"Анна", "Борис", "Вера"};
    // A fixed seed gives the same 600 checks on every run.
    std::mt19937 random(33);
    // Both bounds are inclusive.
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    QHash<QString, double> byWorker;
    double total = 0, lines = 0;
    for (int n = 0; n < 600; ++n) {
        const char* worker = workers[pick(0, 2)];
        AListStol order;
        // One check in five has no discount, the others 1 to 35.
        order.Skidka = quint8(pick(0, 4) == 0 ? 0 : pick(1, 35));
        // One check in three gets a service of 0.01 to 50.00.
        order.Obsluz = pick(0, 2) == 0 ? pick(1, 5000) / 100.0 : 0;
        // The check's sums start at 0 and are filled from ComputePaymentSums below; n % 28 keeps
        // the day inside March.
        AListKas& k = Check(T(2026, 3, 1 + n % 28, 12), 1, n + 1, 0, worker);
        for (int i = pick(1, 5); i > 0; --i) {
            // One line in four has a fractional quantity in quarters, 0.25 to 2.0, the others 1 to
            // 3; prices run 1.00 to 999.99 and roles 0 to 3.
            AListStolB& l = Line(k, pick(1, 9), "Блюдо", pick(0, 3) == 0 ? pick(1, 8) / 4.0 : pick(1, 3),
                                 pick(100, 99999) / 100.0, 0, quint8(pick(0, 3)));
            l.NotSkid = pick(0, 6) == 0;
            l.PostSkid = l.NotSkid || pick(0, 8) == 0 ? quint8(pick(0, 1) * 5) : 0;
            // The check keeps its own line; the order gets a copy, so the sums are computed on the
            // order while the reports read the check.
            auto copy = std::make_unique<AListStolB>(l);
            order.PLStol.push_back(std::move(copy));
        }
        const PaymentSums sums = ComputePaymentSums(order);
        k.Skidka = order.Skidka;
        k.Obsluz = sums.service;
        k.Sum_Itg = sums.net;
        k.Summa = sums.gross;
        k.SumSkid = sums.discount;
        // Rounding after each addition keeps the expected totals on money steps, as the program's
        // sums are, instead of gathering floating-point error over 600 checks.
        byWorker[QString::fromUtf8(worker)] = RoundMoney(byWorker[QString::fromUtf8(worker)] + sums.net);
        total = RoundMoney(total + sums.net);
        lines = RoundMoney(lines + sums.netBefore);
    }
    auto click = [&](const char* bar, int line) {
        auto* list = form.findChild<QListWidget*>(QString::fromLatin1(bar));
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->text() == UiLine(line))
                emit list->itemClicked(list->item(i));
    };

    // Two OK answers are queued, one for each report clicked below.
    ChecksOfThePeriodFromTheHistory(2);
    click("LinkBar_FasReport", 373);
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(Var(TheReportComponents().frxReport_Rabotn, "aa"), RoundMoneyDotText(total));
    int off = 0;
    for (const auto& row : TheModel().ListOtch2) {
        // A worker's row must equal that worker's own checks and also its four role columns plus
        // service, each pair rounded before it is added; off counts the rows that break either
        // rule.
        const double roles = RoundMoney(RoundMoney(row->Otv[0] + row->Otv[1]) + RoundMoney(row->Otv[2] + row->Otv[3]));
        if (row->Cena != byWorker.value(row->PokV[0]) || RoundMoney(roles + row->Obsluz) != row->Cena)
            ++off;
    }
    EXPECT_EQ(off, 0) << "workers whose sums are not their checks'";

    click("LinkBar_ZakPoBl", 235);
    ASSERT_EQ(sink.jobs.size(), 2u);
    // The dishes report totals the line sums before service, accumulated in `lines`.
    EXPECT_EQ(Var(TheReportComponents().frxReport_ZakPoBl, "aa"), RoundMoneyDotText(lines));
}

// "По Дисконтным Картам" counts the items of the card checks to the gram,
// whatever step money is rounded to.
TEST_F(ReportsTest, TheCardChecksReportCountsItemsAsQuantities) {
    TAForm1 form;
    BuildReportLinkBars(form);
    auto* history = form.findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    ASSERT_NE(history, nullptr);
    const QList<QListWidgetItem*> item = history->findItems(UiLine(881), Qt::MatchExactly);
    ASSERT_EQ(item.size(), 1);
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    const struct {
        quint8 rounding;
        double first, second;
        const char* kol;
    } cases[] = {{1, 0.125, 0.25, "0.375"}, {3, 1.5, 2.25, "3.750"}};
    for (const auto& c : cases) {
        // Both lists are emptied so each case counts only its own two checks.
        FreeRecordList(TheModel().ListKasPeriod);
        FreeRecordList(HistoryChecks());
        TheSettings().RoundingMode = c.rounding;
        for (double kol : {c.first, c.second}) {
            AListKas& k = Check(T(2026, 3, 5, 12), 1, 1, 100);
            // Both checks carry the same Kod, and the report adds their KolBl.
            k.Kod = QStringLiteral("77777");
            k.KolBl = kol;
        }
        ChecksOfThePeriodFromTheHistory();
        emit history->itemClicked(item[0]);
        EXPECT_EQ(Var(TheReportComponents().frxReport_Obs, "kol"), QString::fromLatin1(c.kol)) << int(c.rounding);
    }
}
