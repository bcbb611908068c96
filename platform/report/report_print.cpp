/*
 * Prints prepared report pages through a replaceable print sink. The system sink either renders
 * the pages into an in-memory PDF and submits it to CUPS, or, when the dialog prints to a file,
 * lets the QPrinter paint them. A recording sink keeps jobs and their texts in memory.
 * CurrentPrintSink returns the sink set by SetPrintSink, or a built-in system sink when none is
 * set. Each page carries its own size, so painting switches the device's page size before each new
 * page.
 */
#include "platform/report/report_print.h"

#include "core/base/program_state.h"
#include "platform/dialogs/dialog_service.h"
#include "platform/report/cups_job.h"
#include "platform/report/glyph_index_cache.h"
#include "platform/report/report.h"

#include <QBuffer>
#include <QPdfWriter>

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {
// This pointer is not owned; null means the built-in system sink is used.
PrintSink* g_sink = nullptr;
KAVIO_PROGRAM_STATE_KEPT(g_sink, "an installed service");

QPageSize PageSizeOf(const PreparedPage& page) {
    // ExactMatch keeps the size in millimetres as given instead of snapping it to a nearby
    // standard paper size.
    return QPageSize(PrintedPageSize(page), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}
} // namespace

QSizeF PrintedPageSize(const PreparedPage& page) {
    // Pages are at least 10 mm tall, and a roll page is at least as tall as it is wide. A roll
    // page 80 wide and 50 tall prints as 80 by 80; a plain page of height 0 prints 10 mm tall.
    const double height = std::max(10.0, page.height);
    return {page.width, page.roll ? std::max(height, page.width) : height};
}

PrintSink& CurrentPrintSink() {
    static SystemPrintSink system;
    return g_sink ? *g_sink : system;
}
KAVIO_PROGRAM_STATE_KEPT(system, "the program's own service object");

// Passing null returns to the system sink. The caller keeps the given sink alive while it is set.
void SetPrintSink(PrintSink* sink) { g_sink = sink; }

bool SystemPrinterExists(const QString& name) {
    return !name.trimmed().isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

namespace {

// Paints the pages on a device that is already set to the first page's size.
template <class Device>
void PaintPages(QPainter& painter, Device& device, const PreparedReport& report, const QString& printerName) {
    // The caller has already set the first page's size. Each later page sets its own size before
    // newPage, and the painter is ended before a failure is thrown.
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            device.setPageSize(PageSizeOf(report.pages[i]));
            if (!device.newPage()) {
                painter.end();
                throw ReportError(QStringLiteral("The printer \"%1\" failed.").arg(printerName));
            }
        }
        // This is device dots per millimetre: at 1200 dpi, about 47.2.
        PaintPreparedPage(painter, report.pages[i], device.resolution() / 25.4);
    }
}

} // namespace

void KeepPdfBuffersInHeap() {
#if defined(__GLIBC__)
    // Runs once per process, on glibc only. Blocks under 32 MiB come from the heap rather than
    // their own mappings, and up to 64 MiB of free memory at the heap's top is kept before it is
    // trimmed.
    static const bool once = [] {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        return true;
    }();
    (void)once;
#endif
}

QByteArray RenderPrintDocument(const PreparedReport& report, const QString& docName, const QString& printerName) {
    KeepPdfBuffersInHeap();
    // Linked into every program that prints: embedding the fonts of the
    // document then costs no search of their character maps.
    static const bool glyphTable = GlyphIndexCacheInForce();
    (void)glyphTable;
    // The PDF is written into this array through a buffer, and the writer's inner scope ends
    // before the array is returned. report.pages must not be empty, since front() is read.
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // 1200 dpi with zero margins puts millimetre 0 at the paper edge and scales each
        // millimetre by 1200 / 25.4.
        writer.setResolution(1200);
        writer.setTitle(docName);
        writer.setCreator(QStringLiteral("Kavio"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setPageSize(PageSizeOf(report.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw ReportError(QStringLiteral("The printer \"%1\" cannot print.").arg(printerName));
        PaintPages(painter, writer, report, printerName);
        painter.end();
    }
    return pdf;
}

void SystemPrintSink::print(const PreparedReport& report, const PrintJob& job) {
    // An empty report prints nothing and is not an error.
    if (report.pages.empty())
        return;
    const QPrinterInfo info = QPrinterInfo::printerInfo(job.printerName);
    if (job.printerName.trimmed().isEmpty() || info.isNull())
        throw ReportError(QStringLiteral("The printer \"%1\" is not found.").arg(job.printerName));
    const QString docName = report.name.isEmpty() ? QStringLiteral("Kavio") : report.name;
    QString printerName = job.printerName;
    int copies = std::max(1, job.copies);
    // The dialog starts from the job's printer, copies and first page size. Cancelling it ends the
    // print quietly.
    if (job.showDialog) {
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(docName);
        printer.setCopyCount(copies);
        printer.setFullPage(true);
        printer.setPageSize(PageSizeOf(report.pages.front()));
        printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        QPrintDialog dialog(&printer);
        if (Dialogs().exec(dialog) != QDialog::Accepted)
            return;
        if (!printer.outputFileName().isEmpty()) {
            // Printed to a file from the dialog: Qt writes it.
            QPainter painter;
            if (!painter.begin(&printer))
                throw ReportError(QStringLiteral("The printer \"%1\" cannot print.").arg(job.printerName));
            PaintPages(painter, printer, report, job.printerName);
            painter.end();
            return;
        }
        // The printer and copy count chosen in the dialog replace the job's own.
        printerName = printer.printerName();
        copies = std::max(1, printer.copyCount());
    }
    // Through CUPS itself rather than QPrinter, which does not tell whether
    // the print system took the job: a refused job is an error here.
    SubmitCupsPdfJob(printerName, docName, RenderPrintDocument(report, docName, printerName), copies,
                     PageSizeOf(report.pages.front()).key());
}

void RecordingPrintSink::print(const PreparedReport& report, const PrintJob& job) {
    // A forced failure is checked first, then the printer. An empty printers list accepts any
    // nonblank name; otherwise the name must be listed, compared without case.
    if (failPrint)
        throw ReportError(QStringLiteral("The printer \"%1\" failed.").arg(job.printerName));
    if (job.printerName.trimmed().isEmpty() ||
        (!printers.isEmpty() && !printers.contains(job.printerName, Qt::CaseInsensitive)))
        throw ReportError(QStringLiteral("The printer \"%1\" is not found.").arg(job.printerName));
    Job j;
    j.job = job;
    j.pages = int(report.pages.size());
    j.report = report;
    // Text items are kept with their page index, top-left corner, text and object name, in page
    // order and then item order.
    for (size_t p = 0; p < report.pages.size(); ++p)
        for (const PreparedItem& item : report.pages[p].items)
            if (item.kind == ItemKind::Text)
                j.texts.push_back({int(p), item.rect.topLeft(), item.text, item.objectName});
    jobs.push_back(std::move(j));
}

QStringList RecordingPrintSink::Job::textList() const {
    QStringList out;
    for (const TextItem& t : texts)
        out << t.text;
    return out;
}

// Returns the first text whose object name matches without regard to case, or null when none does.
// The pointer points into texts and stays valid only while the job is unchanged.
const RecordingPrintSink::TextItem* RecordingPrintSink::Job::item(const QString& objectName) const {
    for (const TextItem& t : texts)
        if (t.objectName.compare(objectName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}
