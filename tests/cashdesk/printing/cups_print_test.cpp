// A real print through the private CUPS server of the test run
// (scripts/cups.sh): the client check goes to the queue by name with two
// copies and no dialog, the job is found in the queue's history and the PDF
// it produced holds two pages of the check. A printer name the system does
// not know takes the callers' fallback.
#include "printing_fixture.h"

#include "support/cups_queue.h"

#include <QRegularExpression>

TEST_F(PrintingTest, RealPrintThroughTheTestQueue) {
    const QString queue = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("KAVIO_CUPS_OUT");
    if (queue.isEmpty() || out.isEmpty())
        GTEST_SKIP() << "no private CUPS server (run scripts/test.sh)";
    SetPrintSink(nullptr);
    QFile::remove(out);
    const QString before = RunTool(QStringLiteral("lpstat"),
                                   {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});

    AListStol& o = FullOrder();
    S().PrinterOb = queue;
    S().COb2 = false;
    S().KolCopChek = 2;
    S().PausMChek = 0;
    EXPECT_DOUBLE_EQ(FillCheckReport(o, RC().frxReport_ChekZal, true, false), 646);

    // The job shows up as completed, and its PDF is written.
    QString after;
    const bool printed = WaitForPrintedPdf(out, [&] {
        after = RunTool(QStringLiteral("lpstat"),
                        {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
        return after.count(u'\n') > before.count(u'\n');
    });
    EXPECT_GT(after.count(u'\n'), before.count(u'\n')) << after.toStdString();
    ASSERT_TRUE(printed);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {out});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b")))) << info.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {out, QStringLiteral("-")});
    EXPECT_EQ(text.count(QStringLiteral("К оплате")), 2) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Ромашка")));

    // A queue that is not there: the check raises, a report goes to the preview.
    S().PrinterOb = QStringLiteral("kavio-no-such-queue");
    EXPECT_THROW(FillCheckReport(o, RC().frxReport_ChekZal, true, false), ReportError);
    S().PrinterOtchet = QStringLiteral("kavio-no-such-queue");
    toScreen = false;
    PrintOrPreviewReport(RC().frxReport_ChekZal);
    EXPECT_EQ(dialogs.dialogs, QStringList{QStringLiteral("ReportPreview")});
}
