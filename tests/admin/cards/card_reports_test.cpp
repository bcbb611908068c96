// The card reports through the page's buttons and the reports bar: the list
// of holders with its sums and average discount, one holder's purchases in a
// period, and the purchases with any card.
#include "card_fixture.h"

#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "platform/report/report.h"
#include "platform/report/report_print.h"
#include "support/period_dialog.h"

#include <QFont>
#include <QFontMetricsF>
#include <QListWidget>

namespace {

// Fixture for the report tests: each test starts with fresh report components, the reports printer
// set, printing routed into the recording sink, screen output answered false, and a fixed period
// for the period dialog.
class CardReports : public CardPageTest {
protected:
    void SetUp() override {
        CardPageTest::SetUp();
        // Destroying and recreating the report components before each test means the variables and
        // prepared pages checked below come only from this test's presses.
        DestroyReportComponents();
        CreateReportComponents();
        TheSettings().PrinterOtchet = QStringLiteral("Reports");
        SetPrintSink(&sink);
        SetReportOutputToScreen([] { return false; });
        // The reports' period, days 46000 to 46031: the period dialog shows
        // it, and its OK keeps it.
        TheDialogExchange().PeriodStart = 46000;
        TheDialogExchange().PeriodEnd = 46031;
    }
    void TearDown() override {
        // The sink pointer and the screen callback are cleared before the fixture and its sink
        // member go away, so later tests do not print into a destroyed sink.
        SetPrintSink(nullptr);
        SetReportOutputToScreen({});
        DestroyReportComponents();
        CardPageTest::TearDown();
    }
    // Reads a report variable and drops one pair of enclosing quotes when the value starts with a
    // quote: "'5.00'" becomes mid(1, 4) = "5.00". Values shorter than two characters or without a
    // leading quote come back as they are.
    static QString Var(Report& r, const char* name) {
        QString v = r.variable(QString::fromLatin1(name));
        if (v.size() >= 2 && v.startsWith(u'\''))
            v = v.mid(1, v.size() - 2);
        return v;
    }
    // A closed check of the shift with one line per (quantity, price).
    AListKas& check(TDateTime when, const QString& code, quint8 discount, double service,
                    std::initializer_list<std::pair<double, double>> lines) {
        auto k = std::make_unique<AListKas>();
        k->Dat = when;
        // The check goes into ListKasIstr when IstorZakz is set, otherwise into ListKas.
        OwnedList<AListKas>& shift = TheSettings().IstorZakz ? TheModel().ListKasIstr : TheModel().ListKas;
        // Checks are numbered by their position in the chosen list, so the first one added is 1.
        k->NChek = int(shift.size()) + 1;
        k->Kod = code;
        k->Skidka = discount;
        k->Obsluz = service;
        for (auto [kol, cena] : lines) {
            auto l = std::make_unique<AListStolB>();
            l->Kol = kol;
            l->Cena = cena;
            l->NotSkid = false;
            k->PLStol.push_back(std::move(l));
            k->KolBl += kol;
            k->Summa += kol * cena;
        }
        // Worked example with lines {2, 100} and {1, 50.5}, discount 10 and service 15: Summa =
        // 250.5, SumSkid = 25.05, Sum_Itg = 250.5 - 25.05 + 15 = 240.45.
        k->SumSkid = k->Summa * discount / 100.0;
        k->Sum_Itg = k->Summa - k->SumSkid + service;
        shift.push_back(std::move(k));
        return *shift.back();
    }

    // Collects every print job; the tests count its jobs and read the printed texts of each one.
    RecordingPrintSink sink;
};

TEST_F(CardReports, TheHolderListSumsTheHoldersAndAveragesTheirDiscount) {
    press("Button_SpisDK");
    // With no holders the button only shows this message, and nothing is printed.
    EXPECT_EQ(messageTexts(), QStringList{"Список пуст"});
    EXPECT_TRUE(sink.jobs.empty());
    struct H {
        const char* name;
        quint8 pct;
        double avans, summa, utog;
    };
    for (const H& h : {H{"Анна", 5, 100.10, 1000, 950}, H{"Борис", 10, 0.2, 2500.55, 2250.5}, H{"Вера", 0, 0, 0, 0}}) {
        // Codes are "1" followed by the discount padded to four digits: 5 gives "10005", 10 gives
        // "10010" and 0 gives "10000", so each holder has its own code.
        AListKlSkid& x = holder(QString::fromUtf8(h.name), QStringLiteral("1%1").arg(h.pct, 4, 10, QLatin1Char('0')));
        x.Skidka = h.pct;
        x.Avans = h.avans;
        x.Summa = h.summa;
        x.UtogSm = h.utog;
        // The birthday is kept as a day count from 30.12.1899, and it must print as "17.05.1990".
        x.DR = qint32(QDate(1899, 12, 30).daysTo(QDate(1990, 5, 17)));
    }
    press("Button_SpisDK");
    ASSERT_EQ(sink.jobs.size(), 1u);
    Report& r = TheReportComponents().frxReport_SpisDK;
    EXPECT_EQ(r.ReportName, "Список Дисконтных Карт");
    EXPECT_EQ(Var(r, "Sum_Skidka"), "5.00"); // 15 / 3
    // The sums cover all three holders. Avans is 100.10 + 0.2 + 0 = 100.30, summa is 1000 +
    // 2500.55 = 3500.55 and utog is 950 + 2250.5 = 3200.50. Вера's 0 also counts in the average
    // discount.
    EXPECT_EQ(Var(r, "Sum_Avans"), "100.30");
    EXPECT_EQ(Var(r, "Sum_Summa"), "3500.55");
    EXPECT_EQ(Var(r, "Sum_UtogSm"), "3200.50");
    // Each expected text has to be a whole printed item. On failure, all the items are printed,
    // joined by '|'.
    const QStringList texts = sink.jobs[0].textList();
    for (const char* t : {"Анна", "Борис", "Вера", "17.05.1990", "2500.55", "Средняя скидка: 5.00 %"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t << texts.join('|').toStdString();
}

// The columns of the holder list keep their values whole: a long e-mail, a
// card code and large sums take a smaller font rather than being cut.
TEST_F(CardReports, TheHolderListKeepsLongValuesWhole) {
    AListKlSkid& x = holder(QStringLiteral("Екатерина Соколова-Иванова"), QStringLiteral("4600000000017"));
    x.Email = QStringLiteral("e.sokolova-ivanova@mail.ru");
    x.Tel = QStringLiteral("+7(495)123-45-67");
    x.Adres = QStringLiteral("Санкт-Петербург, Петроградская наб., 34");
    x.Skidka = 15;
    x.Avans = 1234567.89;
    x.Summa = 9876543.21;
    x.UtogSm = 12345678.9;
    x.DR = qint32(QDate(1899, 12, 30).daysTo(QDate(1985, 11, 28)));
    press("Button_SpisDK");
    ASSERT_EQ(sink.jobs.size(), 1u);
    const PreparedReport& report = TheReportComponents().frxReport_SpisDK.prepared();
    ASSERT_FALSE(report.pages.empty());
    QStringList cut;
    for (const PreparedItem& item : report.pages[0].items) {
        // Only items whose names start with MemoF or MemoCap are measured; every other item on the
        // page is skipped.
        if (!item.objectName.startsWith(QStringLiteral("MemoF")) &&
            !item.objectName.startsWith(QStringLiteral("MemoCap")))
            continue;
        QFont f(item.fontFamily);
        f.setBold(item.bold);
        f.setPointSizeF(item.fontSize);
        const QFontMetricsF fm(f);
        // The width is converted from millimetres to pixels at the font's dpi, so 30 mm at 96 dpi
        // gives about 113.4 px.
        const double room = item.rect.width() * fm.fontDpi() / 25.4;
        // Words are measured one at a time, because wrapping at blanks is allowed. A single word
        // wider than the room by more than 3 % counts as cut.
        for (const QString& word : item.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(word) > room * 1.03)
                cut << item.objectName + QStringLiteral(": ") + word;
    }
    EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
}

// A phone number with blanks is one line of its column, whole, in a smaller
// font where it is wider than the column.
TEST_F(CardReports, TheHolderListShowsPhoneNumbersOnOneLine) {
    const char* phones[] = {"+7 (912) 345-67-89", "8 800 555 35 35", "+375 29 123 45 67", "123"};
    for (const char* phone : phones)
        holder(QStringLiteral("Гость"), QStringLiteral("46%1").arg(qstrlen(phone) * 1000 + 17)).Tel =
            QString::fromUtf8(phone);
    press("Button_SpisDK");
    ASSERT_EQ(sink.jobs.size(), 1u);
    const PreparedReport& report = TheReportComponents().frxReport_SpisDK.prepared();
    ASSERT_FALSE(report.pages.empty());
    QStringList shown;
    for (const PreparedItem& item : report.pages[0].items) {
        // Only the MemoF3 items are checked, and the test expects one per holder.
        if (item.objectName != QStringLiteral("MemoF3"))
            continue;
        shown << item.text;
        SCOPED_TRACE(item.text.toStdString());
        EXPECT_FALSE(item.wordWrap) << item.fontSize << " " << item.fontFamily.toStdString();
        QFont f(item.fontFamily);
        f.setPointSizeF(item.fontSize);
        const QFontMetricsF fm(f);
        // The whole number, blanks included, must fit the column width with 3 % slack.
        EXPECT_LE(fm.horizontalAdvance(item.text), item.rect.width() * fm.fontDpi() / 25.4 * 1.03);
        EXPECT_LE(item.rect.height(), 5.01); // the row keeps its one line
    }
    // There must be exactly four MemoF3 items, one per phone.
    EXPECT_EQ(shown.size(), 4);
}

TEST_F(CardReports, AHoldersPurchasesComeFromItsChecksOfThePeriod) {
    holder(QStringLiteral("Анна"), QStringLiteral("77777"));
    holder(QStringLiteral("Борис"), QStringLiteral("88888"));
    check(46001.5, QStringLiteral("77777"), 10, 15, {{2, 100}, {1, 50.5}});
    check(46002.5, QStringLiteral("88888"), 0, 0, {{1, 999}});
    check(46003.25, QStringLiteral("77777"), 0, 0, {{0.5, 40}});
    check(46100, QStringLiteral("77777"), 0, 0, {{1, 1}}); // after the period
    // Анна, code 77777, is the holder the report is made for.
    pick(holders, 0);
    // The period dialog is answered with OK, so it keeps days 46000 to 46031.
    AcceptPeriodDialogs(*dialogs);
    press("Button_OtchetDK");
    EXPECT_EQ(dialogs->dialogs.count(QStringLiteral("AForm9")), 1);
    const auto& rows = TheModel().ListOtch2;
    // Only the two 77777 checks inside the period make rows. The 88888 check and the check at day
    // 46100 are left out.
    ASSERT_EQ(rows.size(), 2u);
    // Kol sums the first check's line quantities, 2 + 1.
    EXPECT_DOUBLE_EQ(rows[0]->Kol, 3);
    EXPECT_DOUBLE_EQ(rows[0]->Skidka, 25.05); // 250.50 - 225.45
    EXPECT_DOUBLE_EQ(rows[0]->Cena, 240.45);  // 225.45 + 15 of service
    EXPECT_DOUBLE_EQ(rows[0]->Obsluz, 15);
    // The second check is 0.5 × 40 = 20, with no discount or service.
    EXPECT_DOUBLE_EQ(rows[1]->Cena, 20);
    Report& r = TheReportComponents().frxReport_Obs;
    EXPECT_EQ(r.ReportName, "Отчёт по Дисконтной Карте № 77777");
    // The totals over both rows: aa = 240.45 + 20 = 260.45, and kol = 3 + 0.5 = 3.500.
    EXPECT_EQ(Var(r, "aa"), "260.45");
    EXPECT_EQ(Var(r, "sk"), "25.05");
    EXPECT_EQ(Var(r, "ob"), "15.00");
    EXPECT_EQ(Var(r, "kol"), "3.500");
    // The report is printed once into the sink.
    ASSERT_EQ(sink.jobs.size(), 1u);
    // A double click on a holder opens the same report.
    AcceptPeriodDialogs(*dialogs);
    pick(holders, 1);
    // Double-clicking Борис, the second row, prints a second report, this time for 88888.
    emit holders->itemDoubleClicked(holders->topLevelItem(1), 0);
    EXPECT_EQ(sink.jobs.size(), 2u);
    EXPECT_EQ(r.ReportName, "Отчёт по Дисконтной Карте № 88888");
}

TEST_F(CardReports, TheReportsBarListsEveryCheckWithACard) {
    check(46001.5, QStringLiteral("77777"), 10, 15, {{2, 100}});
    // This check has an empty code, so it is not taken into the period.
    check(46002.5, QString(), 0, 0, {{1, 999}});
    check(46003.5, QStringLiteral("88888"), 0, 5, {{1, 20}});
    auto* bar = form->findChild<QListWidget*>(QStringLiteral("LinkBar_FasReport"));
    ASSERT_NE(bar, nullptr);
    QListWidgetItem* item = bar->item(5); // "По Дисконтным Картам"
    ASSERT_NE(item, nullptr);
    // The bar item must be enabled before the click.
    ASSERT_TRUE(item->flags() & Qt::ItemIsEnabled);
    AcceptPeriodDialogs(*dialogs);
    emit bar->itemClicked(item);
    // The period takes the checks with a card only, without their lines.
    ASSERT_EQ(TheModel().ListKasPeriod.size(), 2u);
    for (const auto& k : TheModel().ListKasPeriod)
        EXPECT_TRUE(k->PLStol.empty()) << k->Kod.toStdString();
    const auto& rows = TheModel().ListOtch2;
    ASSERT_EQ(rows.size(), 2u);
    // The row heading ends with the card code after " - ", which matches the Nk_dt caption checked
    // below.
    EXPECT_TRUE(rows[0]->PokV[0].endsWith(QStringLiteral(" - 77777")));
    // 77777 gives 200 - 20 + 15 = 195, and 88888 gives 20 + 5 = 25.
    EXPECT_DOUBLE_EQ(rows[0]->Cena, 195);
    EXPECT_DOUBLE_EQ(rows[0]->Skidka, 20);
    EXPECT_DOUBLE_EQ(rows[1]->Cena, 25);
    Report& r = TheReportComponents().frxReport_Obs;
    EXPECT_EQ(r.ReportName, "По Дисконтным Картам");
    // 195 + 25 = 220.00.
    EXPECT_EQ(Var(r, "aa"), "220.00");
    EXPECT_EQ(Var(r, "Nk_dt"), "Дата и время - Код Карты");
    EXPECT_EQ(sink.jobs.size(), 1u);
}

} // namespace
