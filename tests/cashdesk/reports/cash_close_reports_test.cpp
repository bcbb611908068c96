// The cash-closing reports (short, medium, full) and the list reports (stop
// list, removed dishes, returns) over day closes and checks of a period.
#include "reports_fixture.h"
#include "core/text/ui_line_ids.h"

#include "cashdesk/reports/cash_close_reports.h"
#include "cashdesk/reports/report_links.h"
#include "core/model/records_ops.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "platform/report/prepared_report.h"

#include <QCheckBox>
#include <cmath>
#include <QFontMetricsF>
#include <QListWidget>

namespace {
// Appends a day close whose closed sum and cash both equal summa, with two checks and Ольга as the
// closer. It returns a reference to the stored record so a test can change fields after the push.
AListZDen& Close(TDateTime day, quint8 shift, TDateTime from, TDateTime to, double summa) {
    auto z = std::make_unique<AListZDen>();
    z->KasDen = qint32(day);
    z->Smena = shift;
    z->VremNach = from;
    z->VremZkr = to;
    z->Summa = summa;
    z->SummaZkr = summa;
    z->Nalich = summa;
    z->Chekov = 2;
    z->Zakril = QStringLiteral("Ольга");
    TheModel().ListZDen.push_back(std::move(z));
    return *TheModel().ListZDen.back();
}
// A link of the cash page's report bar, found by its caption (UI line).
struct CashLink {
    TAForm1 form;
    QListWidgetItem* item = nullptr;
    // Builds the link bars on the struct's own form and keeps the item whose text matches the
    // caption exactly. item stays null unless exactly one item matches, which is why tests assert
    // it before clicking.
    explicit CashLink(int line) {
        BuildReportLinkBars(form);
        if (auto* bar = form.findChild<QListWidget*>(QStringLiteral("LinkBar_Kas"))) {
            const QList<QListWidgetItem*> found = bar->findItems(UiLine(line), Qt::MatchExactly);
            if (found.size() == 1)
                item = found[0];
        }
    }
    // Emits the list's itemClicked as a user's click would, so the bar's connected handler runs. A
    // null item would crash here.
    void click() { emit item->listWidget()->itemClicked(item); }
};
// "Среднее", over the checks of the history file.
struct MediumLink : CashLink {
    // IstorZakz is set as the link is made, before the test adds closes and checks.
    MediumLink() : CashLink(226) { TheSettings().IstorZakz = true; }
};

} // namespace

// Four closes, of which the period from 1 March 10:00 to 2 March 23:00 takes the first three. The
// 3 March close stays out, so the sum is 1000 + 2000 + 500 = 3500.
TEST_F(ReportsTest, ShortCloseOneLinePerClose) {
    Close(T(2026, 3, 1), 1, T(2026, 3, 1, 10), T(2026, 3, 1, 23), 1000);
    AListZDen& z2 = Close(T(2026, 3, 2), 1, T(2026, 3, 2, 10), T(2026, 3, 2, 16), 2000);
    z2.VnesenDn = 500;
    z2.IzyatDn = 200;
    z2.Nalich = 1800;
    z2.SummSkid = 30;
    // The second close changes cash in, cash out, cash, discount and a tiny advance. Its cash
    // column reads 1500, so the cash total is 1000 + 1500 + 500 = 3000.
    z2.Avans = 0.004;
    Close(T(2026, 3, 2), 2, T(2026, 3, 2, 16), T(2026, 3, 2, 23), 500);
    Close(T(2026, 3, 3), 1, T(2026, 3, 3, 10), T(2026, 3, 3, 23), 7);
    Period(T(2026, 3, 1, 10), T(2026, 3, 2, 23));

    BuildShortCloseRows();
    const auto& rows = TheModel().ListOtch;
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(Names(rows), (QStringList{"01.03.2026 №1", "02.03.2026 №1", "02.03.2026 №2"}));
    const std::array<const char*, 8> second = {"02.03.2026 №1", "2", "30.00", "", "2000.00", "1500.00", "", "Ольга"};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(rows[1]->PokV[c], QString::fromUtf8(second[c])) << "p" << c + 1;
    EXPECT_DOUBLE_EQ(CashTotalsOfReport().sum, 3500);
    EXPECT_DOUBLE_EQ(CashTotalsOfReport().cash, 3000);

    // The launcher prints them with the totals; an empty choice says so.
    TheSettings().IspSposOpl = true;
    // The period is accepted before the link runs, so the launcher sees these bounds.
    AcceptPeriod();
    LinkBar_KasItems2Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    Report& r = TheReportComponents().frxReport_KratKas;
    EXPECT_EQ(Var(r, "summ"), "3500.00");
    // Matches the sum minus the cash here: 3500 − 3000 = 500.
    EXPECT_EQ(Var(r, "bn"), "500.00");
    // Every column head keeps its words whole: "Обслуживание" in a narrow
    // column takes a smaller font rather than breaking in the middle.
    ASSERT_FALSE(r.prepared().pages.empty());
    bool service = false;
    for (const PreparedItem& item : r.prepared().pages[0].items) {
        if (!item.objectName.startsWith(QStringLiteral("MemoCap")))
            continue;
        // Rebuilds each caption's font from the prepared item's family, weight and size to measure
        // its words as they would print.
        QFont f(item.fontFamily);
        f.setBold(item.bold);
        f.setPointSizeF(item.fontSize);
        const QFontMetricsF fm(f);
        // The item's width is in millimetres; at 96 dpi this gives about 3.78 px per mm. The 1.03
        // factor below allows 3 % for measuring differences.
        const double pxPerMm = fm.fontDpi() / 25.4;
        for (const QString& word : item.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            EXPECT_LE(fm.horizontalAdvance(word), item.rect.width() * pxPerMm * 1.03) << word.toStdString();
        // The Service caption must have shrunk below 8 pt, and the flag below proves the caption
        // was found at all.
        if (item.text == UiLine(UiLineId::Service)) {
            service = true;
            EXPECT_LT(item.fontSize, 8);
        }
    }
    EXPECT_TRUE(service);
    // A period in April has no closes, so the launcher shows one message and prints no second job.
    Period(T(2026, 4, 1), T(2026, 4, 2));
    AcceptPeriod();
    LinkBar_KasItems2Click();
    EXPECT_EQ(messages(), QStringList{UiLine(UiLineId::NoSalesInPeriod)});
    EXPECT_EQ(sink.jobs.size(), 1u);
}

// A period chosen as dates: "Краткий" runs from the first date's midnight to
// the close of the last date's close, which came after midnight.
TEST_F(ReportsTest, ShortCloseRunsToTheCloseTimeOfTheChosenDate) {
    // The second close runs from 2 March 10:00 to 3 March 01:00, past midnight.
    Close(T(2026, 3, 1), 1, T(2026, 3, 1, 10), T(2026, 3, 1, 23), 1000);
    Close(T(2026, 3, 2), 1, T(2026, 3, 2, 10), T(2026, 3, 3, 1), 2000);
    Period(T(2026, 3, 2), T(2026, 3, 2));
    AcceptPeriod();
    CashLink shortClose(225); // "Краткий"
    ASSERT_NE(shortClose.item, nullptr);
    shortClose.click();
    // On failure, the messages shown are printed to explain why nothing was printed.
    ASSERT_EQ(sink.jobs.size(), 1u) << messages().join(u'|').toStdString();
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_TRUE(texts.contains("02.03.2026  00:00:00 - 03.03.2026  01:00:00")) << texts.join(u'|').toStdString();
    EXPECT_EQ(Names(TheModel().ListOtch), QStringList{"02.03.2026 №1"});
}

TEST_F(ReportsTest, MediumCloseListsEachCloseWithItsChecks) {
    TheSettings().IspDanBO = true;
    Close(T(2026, 3, 1), 1, T(2026, 3, 1, 10), T(2026, 3, 1, 23), 1000);
    Close(T(2026, 3, 2), 1, T(2026, 3, 2, 10), T(2026, 3, 2, 23), 300); // no checks
    Close(T(2026, 3, 3), 1, T(2026, 3, 3, 10), T(2026, 3, 3, 23), 400);
    Period(T(2026, 3, 1), T(2026, 3, 3, 23, 59, 59));
    // Three checks on 1 March and one on 3 March. The second close, on 2 March, gets none.
    AListKas& a = Check(T(2026, 3, 1, 12), 2, 11, 600, "Анна");
    a.Sdacha = 0;
    Check(T(2026, 3, 1, 13), -1, 0, -100);
    Check(T(2026, 3, 1, 14), -1, 0, 250);
    Check(T(2026, 3, 3, 12), 0, 12, 400);

    BuildMediumCloseRows();
    ASSERT_EQ(TheModel().ListOtch2.size(), 3u);
    // The first close counts the three checks of 1 March, the second none; the third's one check
    // makes four detail rows in all.
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[0]->Kol, 3);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[1]->Kol, 0);
    const auto& d = TheModel().ListOtch;
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0]->PokV[3], "11");
    EXPECT_EQ(d[0]->PokV[7], "Анна");
    // The negative entry shows as cash out with an empty third column, and the positive one as
    // cash in with 250.00.
    EXPECT_EQ(d[1]->PokV[7], UiLine(UiLineId::CashOut));
    EXPECT_EQ(d[1]->PokV[2], "");
    EXPECT_EQ(d[2]->PokV[7], UiLine(UiLineId::CashIn));
    EXPECT_EQ(d[2]->PokV[6], "250.00");
    EXPECT_DOUBLE_EQ(CashTotalsOfReport().sum, 1000);

    // The period's checks are loaded from the history before the medium link prints.
    ChecksOfThePeriodFromTheHistory();
    LinkBar_KasItems4Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    // Each close's checks come under it, and the close without checks shows none.
    QStringList order;
    // Keeps close headers, cut to the text before the first three blanks, and the two check times,
    // in print order. This shows each check printed under its own close.
    for (const QString& t : sink.jobs[0].textList())
        if (t.contains("№1   Ольга") || t == "01.03.2026  12:00:00" || t == "03.03.2026  12:00:00")
            order << (t.contains("Ольга") ? t.section(QStringLiteral("   "), 0, 0) : t);
    EXPECT_EQ(order, (QStringList{FormatDateLong(T(2026, 3, 1)) + " №1", "01.03.2026  12:00:00",
                                  FormatDateLong(T(2026, 3, 2)) + " №1", FormatDateLong(T(2026, 3, 3)) + " №1",
                                  "03.03.2026  12:00:00"}));
}

// A working day that ends after midnight: "Среднее" over the close's cash
// date lists the checks its close counted after midnight as well.
TEST_F(ReportsTest, MediumCloseListsTheChecksOfItsCloseAfterMidnight) {
    MediumLink medium;
    ASSERT_NE(medium.item, nullptr);
    // The close runs to 6 March 02:00, and its checks at 20:00 and at 01:00 the next day both
    // count: Kol is 2 and the sum is 100 + 50 = 150.
    Close(T(2026, 3, 5), 1, T(2026, 3, 5, 10), T(2026, 3, 6, 2), 150);
    for (auto [when, total] : {std::pair{T(2026, 3, 5, 20), 100.0}, std::pair{T(2026, 3, 6, 1), 50.0}})
        Check(when, 1, int(total), total);
    Period(T(2026, 3, 5), T(2026, 3, 5, 23, 59));
    ChecksOfThePeriodFromTheHistory();
    medium.click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    ASSERT_EQ(TheModel().ListOtch2.size(), 1u);
    EXPECT_DOUBLE_EQ(TheModel().ListOtch2[0]->Kol, 2);
    EXPECT_DOUBLE_EQ(CashTotalsOfReport().sum, 150);
    // The end's minute is taken whole.
    EXPECT_NEAR(TheDialogExchange().PeriodEnd, T(2026, 3, 5, 23, 59) + (60.0 - 0.001) / 86400, 1e-9);
}

// "Кассовые дни" ticked: the period runs over whole cash days, the last one
// with its checks, and the close of the day after stays out.
TEST_F(ReportsTest, MediumCloseOverCashDaysKeepsToTheDaysChosen) {
    MediumLink medium;
    ASSERT_NE(medium.item, nullptr);
    // Two closes of 100 each on 30 and 31 March, and one of 70 on 1 April that the chosen days
    // leave out, so the sum is 200.
    for (int day : {30, 31})
        Close(T(2026, 3, day), 1, T(2026, 3, day, 10), T(2026, 3, day, 22), 100);
    Close(T(2026, 4, 1), 1, T(2026, 4, 1, 10), T(2026, 4, 1, 22), 70);
    for (auto when : {T(2026, 3, 30, 12), T(2026, 3, 31, 12), T(2026, 4, 1, 12)})
        Check(when, 1, 1, when < T(2026, 4, 1) ? 100 : 70);
    Period(T(2026, 3, 30, 10), T(2026, 3, 31, 23, 59));
    // The period dialog's handler ticks the cash-days box before the dialog closes.
    ChecksOfThePeriodFromTheHistory(1, [](QDialog& dialog) {
        auto* cashDays = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox_TD4"));
        ASSERT_NE(cashDays, nullptr);
        cashDays->click();
    });
    medium.click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(TheModel().ListOtch2.size(), 2u);
    EXPECT_DOUBLE_EQ(CashTotalsOfReport().sum, 200);
    // The end may move within 31 March, but its whole-day part stays on the last chosen day.
    EXPECT_EQ(std::floor(TheDialogExchange().PeriodEnd), T(2026, 3, 31));
}

// Three checks paid at 10:00, 15:00 and 23:01. Each has one line of two soups at 100, a discount
// of 10, service of 20, and 500 cash with 50 change.
TEST_F(ReportsTest, FullCloseKeepsItsBoundsAndTheHistory) {
    TheSettings().IspSposOpl = true;
    Period(T(2026, 3, 1, 10), T(2026, 3, 1, 23));
    for (TDateTime t : {T(2026, 3, 1, 10), T(2026, 3, 1, 15), T(2026, 3, 1, 23, 1, 0)}) {
        auto k = std::make_unique<AListKas>();
        k->Dat = t;
        k->NChek = 5;
        k->Skidka = 10;
        k->Obsluz = 20;
        k->Nalich = 500;
        k->Sdacha = 50;
        auto l = std::make_unique<AListStolB>();
        l->ID = 1;
        l->Naim = QStringLiteral("Суп");
        l->Kol = 2;
        l->Cena = 100;
        l->NotSkid = false;
        k->PLStol.push_back(std::move(l));
        TheModel().ListKasIstr.push_back(std::move(k));
    }
    AcceptPeriod();
    LinkBar_KasItems6Click();
    // A check paid exactly at the start counts, one after the end's minute
    // does not; the history keeps every check.
    EXPECT_EQ(TheModel().ListKasPeriod.size(), 2u);
    ASSERT_EQ(TheModel().ListKasIstr.size(), 3u);
    EXPECT_EQ(TheModel().ListKasIstr[0]->PLStol.size(), 1u);
    const CashCloseTotals& t = CashTotalsOfReport();
    // Each counted check has a discount of 20, so two give 40. Cash is 2 × (500 − 50) = 900.
    EXPECT_DOUBLE_EQ(t.discount, 40);
    EXPECT_DOUBLE_EQ(t.sum, 400); // 2 x (180 + 20)
    EXPECT_DOUBLE_EQ(t.cash, 900);
    ASSERT_EQ(sink.jobs.size(), 1u);
    const QStringList texts = sink.jobs[0].textList();
    EXPECT_TRUE(texts.contains("№ 1"));
    EXPECT_TRUE(texts.contains("№ 2"));
    EXPECT_FALSE(texts.contains("№ 3"));
    // One check header per counted check, and both counted checks carry number 5.
    EXPECT_EQ(texts.count("Счёт № 5"), 2);
    // Matches the sum minus the cash: 400 − 900 = −500.
    EXPECT_EQ(Var(TheReportComponents().frxReport_PolnVivod, "bn"), "-500.00");
    EXPECT_GE(sink.jobs[0].pages, 2);
}

// Three dishes in one type and a second type with no dishes, which gives no group row.
TEST_F(ReportsTest, StopListByDishCountOrByProducts) {
    auto tip = std::make_unique<AListTip>();
    tip->Naim_Tip = QStringLiteral("Супы");
    const std::tuple<const char*, double, double, bool> dishes[] = {
        {"Борщ", 120, 5, false}, {"Уха", 200, 0, false}, {"Чай", 30, 9, true}};
    for (const auto& [name, price, rest, unlimited] : dishes) {
        auto b = std::make_unique<AListBl>();
        b->Naim_Bl = QString::fromUtf8(name);
        b->Cena = price;
        b->KolSL = rest;
        b->Beskon = unlimited;
        tip->Bludi.push_back(std::move(b));
    }
    TheModel().ListTip.push_back(std::move(tip));
    TheModel().ListTip.push_back(std::make_unique<AListTip>()); // a type without dishes

    struct Case {
        int mode;
        QStringList rest, sums;
        double total;
    };
    // Mode 1 shows only Борщ's rest of 5 and its sum of 120 × 5 = 600. Уха, with no rest, and Чай,
    // marked unlimited, stay empty. Mode 2 shows no rests or sums and totals 0.
    const Case cases[] = {{1, {"5", "", ""}, {"600.00", "", ""}, 600}, {2, {"", "", ""}, {"", "", ""}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TheSettings().StopListBl = quint8(c.mode);
        BuildStopListRows();
        ASSERT_EQ(TheModel().ListOtch.size(), 3u);
        ASSERT_EQ(TheModel().ListOtch2.size(), 1u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(TheModel().ListOtch[i]->PokV[2], c.rest[i]);
            EXPECT_EQ(TheModel().ListOtch[i]->PokV[4], c.sums[i]);
        }
        // The price column shows 200.00 for Уха in both modes.
        EXPECT_EQ(TheModel().ListOtch[1]->PokV[3], "200.00");
        EXPECT_DOUBLE_EQ(CashTotalsOfReport().stopList, c.total);
    }
    // With IspStopList off the link prints nothing; turned back on, it prints one job.
    TheSettings().IspStopList = false;
    LinkBar_ZakPoBlItems4Click();
    EXPECT_TRUE(sink.jobs.empty());
    TheSettings().IspStopList = true;
    LinkBar_ZakPoBlItems4Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_TRUE(sink.jobs[0].textList().contains("Уха"));
}

TEST_F(ReportsTest, RemovedDishesAndReturns) {
    Period(T(2026, 3, 1), T(2026, 3, 31, 23, 59, 59));
    // One removal in March with spis 1, shown as Yes below, and one in April outside the period.
    for (auto [when, spis] : {std::pair{T(2026, 3, 4, 12, 5), 1}, std::pair{T(2026, 4, 4, 12), 0}})
        Removed(when, 0, 7, "Суп", 1.5, "остыл", quint8(spis));
    BuildRemovedDishRows();
    ASSERT_EQ(TheModel().ListOtch.size(), 1u);
    // Only the first seven columns are compared.
    const QStringList removed(TheModel().ListOtch[0]->PokV.begin(), TheModel().ListOtch[0]->PokV.begin() + 7);
    EXPECT_EQ(removed, (QStringList{"04.03.2026  12:05:00", "7", "Суп", QtyTextOf(1.5), "Анна", "остыл",
                                    UiLine(UiLineId::Yes)}));

    auto tip = std::make_unique<AListTip>();
    auto dish = std::make_unique<AListBl>();
    dish->ID = 9;
    dish->Naim_nBl = QStringLiteral("Чай");
    dish->Naim_Bl = QStringLiteral("Tea");
    tip->Bludi.push_back(std::move(dish));
    TheModel().ListTip.push_back(std::move(tip));
    // Dish 9 is in the menu; dish 99 is not.
    for (auto [id, doc] : {std::pair{9, "12"}, std::pair{99, "13"}}) {
        auto v = std::make_unique<AListVozvBl>();
        v->NDOC = QString::fromLatin1(doc);
        v->DAT = T(2026, 3, 10, 9);
        v->IDBL = id;
        v->KOL = 2;
        v->CENA = 91; // what the two refunded
        v->KASS = 1;
        TheModel().ListVozvBl.push_back(std::move(v));
    }
    BuildReturnRows();
    ASSERT_EQ(TheModel().ListOtch.size(), 2u);
    // A dish no longer in the menu has an empty name and sorts first.
    EXPECT_EQ(TheModel().ListOtch[0]->PokV[0], "");
    EXPECT_EQ(TheModel().ListOtch[0]->PokV[1], "13");
    EXPECT_EQ(TheModel().ListOtch[1]->PokV[0], "Чай");
    // CENA is the total for both units, so the unit price is 91 / 2 = 45.50 and the row's sum is
    // 91.00.
    EXPECT_EQ(TheModel().ListOtch[1]->PokV[6], "45.50");
    EXPECT_EQ(TheModel().ListOtch[1]->PokV[7], "91.00");
    AcceptPeriod();
    LinkBar_ZakPoBlItems5Click();
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].job.reportName, UiLine(1453)); // "Возврат блюд"
}
