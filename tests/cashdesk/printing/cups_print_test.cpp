// A real print through the private CUPS server of the test run
// (scripts/cups.sh): the client check goes to the queue by name with two
// copies and no dialog, the job is found in the queue's history and the PDF
// it produced holds two pages of the check. A printer name the system does
// not know takes the callers' fallback.
#include "printing_fixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace {
QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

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
    QElapsedTimer t;
    t.start();
    QString after;
    while (t.elapsed() < 20000) {
        after = RunTool(QStringLiteral("lpstat"),
                        {QStringLiteral("-W"), QStringLiteral("completed"), QStringLiteral("-o"), queue});
        if (after.count(u'\n') > before.count(u'\n') && QFile::exists(out) && QFile(out).size() > 0)
            break;
        QThread::msleep(100);
    }
    EXPECT_GT(after.count(u'\n'), before.count(u'\n')) << after.toStdString();
    ASSERT_TRUE(QFile::exists(out));
    QThread::msleep(300); // the filter may still be closing the file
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
