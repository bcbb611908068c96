#pragma once
// A print sink for the benchmarks: it records each job as the tests' sink
// does and paints it as the system sink does before handing the document to
// CUPS, so that a benchmark of a printed check or ticket includes its pages
// painted.
#include "platform/report/report_print.h"

class PaintingPrintSink : public RecordingPrintSink {
public:
    qsizetype documentBytes = 0; // of the last job

    void print(const PreparedReport& report, const PrintJob& job) override {
        RecordingPrintSink::print(report, job);
        if (!report.pages.empty())
            documentBytes = RenderPrintDocument(report, report.name, job.printerName).size();
    }
};
