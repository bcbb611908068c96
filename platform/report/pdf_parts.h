#pragma once
// A long report into PDF on several threads: runs of pages are painted into
// PDF documents of their own at once (Qt's PDF writer spends most of its time
// compressing the page streams, one after the other), and qpdf then joins
// them into one document, keeping their streams and embedded fonts as they
// are. A short report, or a machine of one core, paints on the calling
// thread alone.
#include "platform/report/prepared_report.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct PdfMeta {
    QString title;
    QString creator;
    int resolution = 600; // of the painting, dots per inch
};

// The whole document. `progress` runs on the calling thread with the pages
// done of all of them. Throws ReportError when a part cannot be painted or
// joined.
QByteArray RenderPdfDocument(const PreparedReport& report, const PdfMeta& meta,
                             const std::function<void(int done, int total)>& progress = {});

// The pages [from, to) as one document, painted on the calling thread.
QByteArray RenderPdfPages(const PreparedReport& report, size_t from, size_t to, const PdfMeta& meta,
                          const std::function<void()>& pageDone = {});
