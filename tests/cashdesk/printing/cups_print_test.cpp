// A real print through the private CUPS server of the test run
// (scripts/cups.sh): the client check goes to the queue by name with two
// copies and no dialog, the job is found in the queue's history and the PDF
// it produced holds two pages of the check. A printer name the system does
// not know takes the callers' fallback.
#include "printing_fixture.h"

#include "cashdesk/reports/day_close_report.h"
#include "core/base/types.h"
#include "platform/spreadsheet/sheet_viewer.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "support/cups_queue.h"

#include <QDateTime>
#include <QRegularExpression>

TEST_F(PrintingTest, RealPrintThroughTheTestQueue) {
    const QString queue = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("KAVIO_CUPS_OUT");
    KAVIO_REQUIRE_CUPS_SERVER(queue.isEmpty() || out.isEmpty());
    SetPrintSink(nullptr);
    QFile::remove(out);
    const QString before = RunTool(QStringLiteral("lpstat"),
                                   {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});

    AListStol& o = FullOrder();
    TheSettings().PrinterOb = queue;
    TheSettings().COb2 = false;
    TheSettings().KolCopChek = 2;
    TheSettings().PausMChek = 0;
    EXPECT_DOUBLE_EQ(FillCheckReport(o, TheReportComponents().frxReport_ChekZal, true, false), 646);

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
    TheSettings().PrinterOb = QStringLiteral("kavio-no-such-queue");
    EXPECT_THROW(FillCheckReport(o, TheReportComponents().frxReport_ChekZal, true, false), ReportError);
    TheSettings().PrinterOtchet = QStringLiteral("kavio-no-such-queue");
    toScreen = false;
    PrintOrPreviewReport(TheReportComponents().frxReport_ChekZal);
    EXPECT_EQ(dialogs.dialogs, QStringList{QStringLiteral("ReportPreview")});
}

// The day-close workbook printed with the program's own rendering, without an
// office suite: the queue's PDF holds the close's texts and sums.
TEST_F(PrintingTest, TheDayCloseWorkbookPrintsThroughTheTestQueue) {
    const QString queue = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
    const QString out = qEnvironmentVariable("KAVIO_CUPS_OUT");
    KAVIO_REQUIRE_CUPS_SERVER(queue.isEmpty() || out.isEmpty());
    QFile::remove(out);
    TheSettings().Name_Zavd = QStringLiteral("Кафе «Ромашка»");
    TheSettings().Dob_DE = true;
    TheSettings().Dob_DE_Text = QStringLiteral("руб.");
    const auto T = [](int d, int h, int mi) { return ToDateTime(QDateTime(QDate(2026, 3, d), QTime(h, mi))); };
    AListZDen z;
    z.KasDen = qint32(T(5, 0, 0));
    z.Smena = 1;
    z.VremNach = T(5, 10, 0);
    z.VremZkr = T(5, 23, 15);
    z.Chekov = 12;
    z.Summa = 12345.67;
    z.SummaZkr = 12000;
    z.Zakril = QStringLiteral("Ольга");
    Spreadsheet sheet;
    PrepareSheetForFinish(sheet, false, FillDayCloseSheet(sheet, z));
    TheSettings().VivodEkran = false;
    const QString saved = FinishSheet(sheet, false, queue, dir.filePath(QStringLiteral("close.xlsx")));
    ASSERT_FALSE(saved.isEmpty()) << dialogs.messages.value(0).text.toStdString();
    ASSERT_TRUE(WaitForPrintedPdf(out));
    const QString text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), out, QStringLiteral("-")});
    for (const char* shown : {"Кафе «Ромашка»", "Ольга", "12345.67", "12000.00 руб."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(shown))) << shown << ":\n" << text.toStdString();
}
