// "Ценники" of the type list's menu: the copies asked, one tag per dish on
// sale per pass, the tag's variables, and the report with its name printed
// on the reports' printer.
#include "menu_editor_fixture.h"
#include "core/text/ui_line_ids.h"

#include "admin/menu/price_tags.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/db/db_common.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "platform/report/memo_measure.h"
#include "platform/report/report_print.h"

#include <QAction>

namespace {

// Menu-editor fixture for the "Ценники" action. SetUp rebuilds the report components, names the
// reports printer, sends print jobs to `sink`, keeps report output off the screen and adds an
// off-sale dish among the soups. `tags` queues the typed answer and fires the action. `tagNames`
// reads back the dish name of each prepared tag row.
class PriceTags : public MenuEditorFixture {
protected:
    void SetUp() override {
        MenuEditorFixture::SetUp();
        UseProgramLanguage();
        // Destroying before creating gives each test fresh report components, whatever an earlier
        // test left behind.
        DestroyReportComponents();
        CreateReportComponents();
        // The first test checks this name as the job's printerName.
        TheSettings().PrinterOtchet = QStringLiteral("Reports");
        SetPrintSink(&sink);
        // The predicate answers no, so the report is printed and lands in `sink.jobs`, which every
        // printing test reads.
        SetReportOutputToScreen([] { return false; });
        // Супы: Борщ and Солянка on sale, Окрошка off sale between them.
        auto& off = addDish(*soups, 13, "Окрошка", 90, false);
        // The new dish is moved between Борщ and Солянка, so the tests cover an off-sale dish
        // skipped in the middle of the list, not only at its end.
        std::swap(soups->Bludi[1], soups->Bludi[2]);
        (void)off;
    }
    void TearDown() override {
        SetPrintSink(nullptr);
        SetReportOutputToScreen({});
        DestroyReportComponents();
        MenuEditorFixture::TearDown();
    }

    // "Ценники" with the copies typed (nullopt: cancelled).
    void tags(std::optional<QString> copies) {
        // The answer is queued before the action fires, because the action's prompt takes it from
        // the scripted dialogs.
        dialogs->inputs.push_back(std::move(copies));
        auto* action = form->findChild<QAction*>(QStringLiteral("Cenniki_Tip"));
        // A failed ASSERT returns only from this helper, so the calling test goes on to its own
        // checks.
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
    }

    QStringList tagNames() const {
        QStringList out;
        // Column 0 of each prepared row holds the dish name; the order of the rows is the order of
        // the tags.
        for (const auto& r : PriceTagRows())
            out << r->PokV[0];
        return out;
    }

    RecordingPrintSink sink;
};

// With 3 copies and two dishes on sale there are 3 × 2 = 6 tags, each pass listing Борщ then
// Солянка.
TEST_F(PriceTags, ThreeCopiesAreThreePassesOverTheDishesOnSale) {
    tags(QStringLiteral("3"));
    ASSERT_EQ(dialogs->prompts, QStringList{UiLine(UiLineId::PriceTagCount)});
    EXPECT_EQ(tagNames(), (QStringList{"Борщ", "Солянка", "Борщ", "Солянка", "Борщ", "Солянка"}));
    ASSERT_EQ(sink.jobs.size(), 1u);
    const auto& job = sink.jobs[0];
    EXPECT_EQ(job.job.printerName, "Reports");
    EXPECT_EQ(job.job.reportName, UiLine(UiLineId::PriceTags) + " Супы - " + FormatDateLong(ServerNow()));
    // Six tags of the built-in layout, each with its name and price.
    const QStringList texts = job.textList();
    EXPECT_EQ(texts.count("Борщ"), 3);
    EXPECT_EQ(texts.count("Солянка"), 3);
    EXPECT_FALSE(texts.contains("Окрошка"));
    // Exactly three tags carry the roubles text "150". Each of the six tags carries its kopeck
    // digits "00".
    EXPECT_EQ(texts.count("150"), 3);
    EXPECT_EQ(texts.count("00"), 6);
}

TEST_F(PriceTags, CopiesOutsideZeroToNinetyNinePrintNothing) {
    // Each entry is rejected: above 99, a hyphen or Unicode minus, not a number, zero, empty, and
    // exponent form. None of them prints or shows a message.
    for (const char* typed : {"100", "-1", "−1", "abc", "0", "", "1e3"}) {
        SCOPED_TRACE(typed);
        tags(QString::fromUtf8(typed));
        EXPECT_TRUE(PriceTagRows().empty());
        EXPECT_TRUE(sink.jobs.empty());
        EXPECT_TRUE(dialogs->messages.isEmpty());
    }
    tags(std::nullopt);
    EXPECT_TRUE(sink.jobs.empty());
    // 99 copies and a fraction cut to a whole number still print.
    tags(QStringLiteral("1,9"));
    EXPECT_EQ(tagNames(), (QStringList{"Борщ", "Солянка"}));
    // Surrounding spaces are ignored, and 99 is still accepted.
    EXPECT_EQ(PriceTagCopies(QStringLiteral(" 99 ")), 99);
}

TEST_F(PriceTags, ThePriceSplitsIntoWholeRoublesAndTwoKopeckDigits) {
    struct Case {
        double price;
        qint64 roubles;
        const char* kopecks;
    };
    // The price is rounded to kopecks before it is split: 10.999 becomes 11 roubles and "00", and
    // 99.994 stays 99 and "99". Kopecks under ten are zero-padded, so 0.07 gives "07".
    const Case cases[] = {{12.05, 12, "05"},  {10.29, 10, "29"}, {10.999, 11, "00"}, {0.5, 0, "50"},
                          {99.994, 99, "99"}, {7, 7, "00"},      {0.07, 0, "07"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(RoublesOf(c.price), c.roubles);
        EXPECT_EQ(KopecksText(c.price), c.kopecks);
    }
}

TEST_F(PriceTags, TheTagsVariablesComeFromTheDish) {
    borsch->Cena = 12.05;
    // A portion of 0.5 is expected to print as "0".
    borsch->Porciy = 0.5;
    borsch->Naim_ED = "гр";
    borsch->Strih = "4600012";
    borsch->NotSkid = true;
    borsch->PostSkid = 7;
    borsch->KolSL = 2.5;
    tags(QStringLiteral("1"));
    ASSERT_EQ(PriceTagRows().size(), 2u);
    const std::pair<const char*, QVariant> values[] = {
        {"ID", 11},         {"naim_blud", "Борщ"}, {"StrihKod", "4600012"},
        {"Porciy", "0"},    {"Naim_ED", "гр"},     {"Cena", "12.05"},
        {"CenaRUB", "12"},  {"CenaKOP", "05"},     {"KolSL", QtyDotText(2.5)},
        {"NotSkid", "Нет"}, {"PostSkid", "7"},
    };
    for (const auto& [name, value] : values)
        EXPECT_EQ(PriceTagValue(0, QString::fromLatin1(name)), value) << name;
    // The second dish keeps its default NotSkid and reads "Да", while Борщ's true reads "Нет".
    EXPECT_EQ(PriceTagValue(1, QStringLiteral("NotSkid")), "Да");
    // An unknown variable name, or row 2 when only rows 0 and 1 exist, gives an invalid QVariant.
    EXPECT_FALSE(PriceTagValue(0, QStringLiteral("Other")).isValid());
    EXPECT_FALSE(PriceTagValue(2, QStringLiteral("ID")).isValid());
}

// The tags fill the sheet's columns, left to right and then down; a long
// dish name (65 to 91 characters) keeps to the two lines of its box, whole.
TEST_F(PriceTags, TagsFillTheSheetsColumnsAndLongNamesFitTheirBox) {
    const QString names[] = {
        QStringLiteral("Суп-пюре из лесных грибов со сливками и гренками из бородинского хлеба"),
        QStringLiteral("Стейк из мраморной говядины с соусом из зелёного перца, печёным картофелем и овощами гриль")};
    for (const QString& n : names)
        ASSERT_TRUE(n.size() >= 65 && n.size() <= 91) << n.size();
    borsch->Naim_Bl = names[0];
    solyanka->Naim_Bl = names[1];
    tags(QStringLiteral("2"));
    ASSERT_EQ(sink.jobs.size(), 1u);
    const PreparedReport& report = sink.jobs[0].report;
    ASSERT_FALSE(report.pages.empty());
    std::vector<QRectF> frames;
    for (const PreparedItem& it : report.pages[0].items) {
        // The frames are collected in page order, which the column checks below rely on.
        if (it.objectName == "MemoFrame")
            frames.push_back(it.rect);
        if (it.objectName != "MemoNaim")
            continue;
        SCOPED_TRACE(it.text.toStdString());
        EXPECT_GE(it.text.size(), 65);
        // Measured as the page draws it: the wrapped name within its box.
        ReportObject drawn;
        drawn.rect = it.rect;
        drawn.fontFamily = it.fontFamily;
        drawn.fontSize = it.fontSize;
        drawn.bold = it.bold;
        drawn.align = Qt::Alignment(it.align);
        // The 0.01 margin absorbs rounding in the layout.
        EXPECT_LE(MemoMeasure(drawn, it.fontFamily).laidOutHeight(it.text), it.rect.height() + 0.01);
        // The name must fit by wrapping, not by dropping the font below 8.
        EXPECT_GE(it.fontSize, 8);
    }
    // Two copies of two dishes give 2 × 2 = 4 frames on the first page.
    ASSERT_EQ(frames.size(), 4u);
    // Two across, then the next row.
    EXPECT_DOUBLE_EQ(frames[0].top(), frames[1].top());
    // The first frame ends before the second begins, so they sit side by side.
    EXPECT_LT(frames[0].right(), frames[1].left() + 0.01);
    // The third frame starts below the first, in the same column.
    EXPECT_GT(frames[2].top(), frames[0].bottom() - 0.01);
    EXPECT_DOUBLE_EQ(frames[2].left(), frames[0].left());
    EXPECT_DOUBLE_EQ(frames[3].left(), frames[1].left());
}

} // namespace
