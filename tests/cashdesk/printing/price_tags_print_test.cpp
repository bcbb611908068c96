// The price tags of the back office printed for real through the private
// CUPS server of the test run: "Ценники" of the type list's menu puts one
// sheet of tags into the queue's PDF, with every tag's name and price.
#include "admin/menu/menu_editor_fixture.h"

#include "admin/menu/price_tags.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "platform/report/report_print.h"
#include "support/cups_queue.h"

#include <QAction>
#include <QRegularExpression>

namespace {

class PriceTagsPrint : public MenuEditorFixture {
protected:
    void SetUp() override {
        MenuEditorFixture::SetUp();
        UseProgramLanguage();
        DestroyReportComponents();
        CreateReportComponents();
        SetReportOutputToScreen([] { return false; });
    }
    void TearDown() override {
        SetReportOutputToScreen({});
        DestroyReportComponents();
        MenuEditorFixture::TearDown();
    }
};

TEST_F(PriceTagsPrint, OneSheetOfTagsReachesTheTestQueue) {
    const QString queue = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("KAVIO_CUPS_OUT");
    KAVIO_REQUIRE_CUPS_SERVER(queue.isEmpty() || out.isEmpty());
    SetPrintSink(nullptr);
    QFile::remove(out);
    TheSettings().PrinterOtchet = queue;
    borsch->Cena = 150.5;
    borsch->Naim_ED = QStringLiteral("гр");
    solyanka->Cena = 10.999;
    dialogs->inputs.push_back(QStringLiteral("2"));
    form->findChild<QAction*>(QStringLiteral("Cenniki_Tip"))->trigger();
    ASSERT_EQ(PriceTagRows().size(), 4u);

    ASSERT_TRUE(WaitForPrintedPdf(out));
    const QString info = RunTool(QStringLiteral("pdfinfo"), {out});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b")))) << info.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
    EXPECT_EQ(text.count(QStringLiteral("Борщ")), 2) << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Солянка")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("150"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("50")));
    EXPECT_TRUE(text.contains(QStringLiteral("11"))); // 10.999 is 11 roubles 00
    EXPECT_FALSE(text.contains(QStringLiteral("100 гр 10")));
    EXPECT_TRUE(dialogs->dialogs.isEmpty()); // printed, no preview
    // Kept for a look when asked for.
    if (const QString keep = qEnvironmentVariable("KAVIO_KEEP_PRICE_TAGS"); !keep.isEmpty())
        QFile::copy(out, keep);
}

} // namespace
