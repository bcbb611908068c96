// Printing: the recording sink sees printer, copies, name, pages and texts;
// an unknown printer raises through both sinks.
#include "report_fixture.h"
#include "support/cups_queue.h"

#include "platform/report/cups_job.h"
#include "platform/report/report_print.h"

TEST(ReportPrint, RecordsJobsAndRefusesUnknownPrinters) {
    RecordingPrintSink sink;
    sink.printers = {QStringLiteral("Check-1")};
    SetPrintSink(&sink);
    Report r;
    LoadXml(r, Wrap(QStringLiteral("height=\"0\""),
                    QStringLiteral("<band kind=\"report-title\" name=\"B\" height=\"5\">"
                                   "<memo name=\"M\" x=\"5\" y=\"1\" width=\"40\" height=\"4\">hello</memo></band>")));
    r.ReportName = QStringLiteral("Чек");
    r.PrinterName = QStringLiteral("check-1");
    r.Copies = 2;
    r.PrepareAndPrint();
    ASSERT_EQ(sink.jobs.size(), 1u);
    const auto& job = sink.jobs[0];
    EXPECT_EQ(job.job.printerName, QStringLiteral("check-1"));
    EXPECT_EQ(job.job.copies, 2);
    EXPECT_EQ(job.job.reportName, QStringLiteral("Чек"));
    EXPECT_FALSE(job.job.showDialog);
    EXPECT_EQ(job.pages, 1);
    ASSERT_NE(job.item(QStringLiteral("M")), nullptr);
    EXPECT_EQ(job.item(QStringLiteral("M"))->pos, QPointF(15, 11)); // margins 10 mm
    r.PrinterName = QStringLiteral("Nowhere");
    EXPECT_THROW(r.Print(), ReportError);
    sink.failPrint = true;
    r.PrinterName = QStringLiteral("Check-1");
    EXPECT_THROW(r.Print(), ReportError);
    EXPECT_EQ(sink.jobs.size(), 1u);
    SetPrintSink(nullptr);

    // The system sink: a printer name that the system does not know.
    r.PrinterName = QStringLiteral("kavio-no-such-printer-7c1f");
    EXPECT_FALSE(SystemPrinterExists(r.PrinterName));
    EXPECT_THROW(r.Print(), ReportError);
}

TEST(ReportPrint, AReportWithoutALayoutPrintsNothing) {
    RecordingPrintSink sink;
    SetPrintSink(&sink);
    Report r(QStringLiteral("frxReport_NotYetLaidOut"));
    r.PrinterName = QStringLiteral("Any");
    r.PrepareAndPrint();
    EXPECT_TRUE(r.prepared().pages.empty());
    ASSERT_EQ(sink.jobs.size(), 1u);
    EXPECT_EQ(sink.jobs[0].pages, 0);
    SetPrintSink(nullptr);
    // The system sink sends no job for no pages (even to a printer that is not there).
    r.PrinterName = QStringLiteral("kavio-no-such-printer-7c1f");
    EXPECT_NO_THROW(r.Print());
}

// A short receipt on a roll is printed on a sheet at least as long as it is
// wide (a print system turns a wider sheet sideways); fixed pages keep their
// size, landscape ones too.
TEST(ReportPrint, RollPagesAreNeverWiderThanLong) {
    struct Case {
        double width, height;
        bool roll;
        QSizeF sheet;
    };
    const Case cases[] = {
        {80, 56, true, {80, 80}},      {80, 140, true, {80, 140}}, {80, 0, true, {80, 80}},
        {297, 210, false, {297, 210}}, {210, 5, false, {210, 10}},
    };
    for (const Case& c : cases) {
        PreparedPage page;
        page.width = c.width;
        page.height = c.height;
        page.roll = c.roll;
        EXPECT_EQ(PrintedPageSize(page), c.sheet) << c.width << "x" << c.height;
    }
    Report r;
    LoadXml(r, Wrap(QStringLiteral("height=\"0\""),
                    QStringLiteral("<band kind=\"report-title\" name=\"B\" height=\"5\"/>")));
    EXPECT_TRUE(r.Prepare().pages.at(0).roll);
}

// The system sink hands the job to CUPS and reports what CUPS answered: a
// queue that rejects jobs or is stopped, or one it does not know, is an
// error, and the queue's state is what the server says.
TEST(ReportPrint, TheSystemSinkReportsAQueueThatRefusesTheJob) {
    const QString good = qEnvironmentVariable("KAVIO_CUPS_QUEUE");
    KAVIO_REQUIRE_CUPS_SERVER(good.isEmpty() || qEnvironmentVariable("KAVIO_CUPS_REJECTING").isEmpty());
    SetPrintSink(nullptr);
    Report r;
    LoadXml(r, Wrap(QStringLiteral("height=\"0\""),
                    QStringLiteral("<band kind=\"report-title\" name=\"B\" height=\"5\">"
                                   "<memo name=\"M\" x=\"5\" y=\"1\" width=\"40\" height=\"4\">hello</memo></band>")));
    struct Case {
        const char* queue; // an environment variable of the test server
        bool known, accepting, stopped;
    };
    for (const Case& c : {Case{"KAVIO_CUPS_QUEUE", true, true, false}, Case{"KAVIO_CUPS_REJECTING", true, false, false},
                          Case{"KAVIO_CUPS_STOPPED", true, true, true}}) {
        SCOPED_TRACE(c.queue);
        r.PrinterName = qEnvironmentVariable(c.queue);
        const CupsQueueState state = QueryCupsQueue(r.PrinterName);
        EXPECT_EQ(state.known, c.known);
        EXPECT_EQ(state.accepting, c.accepting);
        EXPECT_EQ(state.stopped, c.stopped);
        if (c.accepting && !c.stopped)
            EXPECT_NO_THROW(r.PrepareAndPrint());
        else
            EXPECT_THROW(r.PrepareAndPrint(), ReportError);
    }
    EXPECT_FALSE(QueryCupsQueue(QStringLiteral("kavio-no-such-queue")).known);
}
