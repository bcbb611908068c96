#include "platform/report/report_print.h"

#include "platform/dialogs/dialog_service.h"
#include "platform/report/report.h"

#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>

namespace {
PrintSink* g_sink = nullptr;

QPageSize PageSizeOf(const PreparedPage& page) {
    return QPageSize(PrintedPageSize(page), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
}
} // namespace

QSizeF PrintedPageSize(const PreparedPage& page) {
    const double height = std::max(10.0, page.height);
    return {page.width, page.roll ? std::max(height, page.width) : height};
}

PrintSink& CurrentPrintSink() {
    static SystemPrintSink system;
    return g_sink ? *g_sink : system;
}

void SetPrintSink(PrintSink* sink) { g_sink = sink; }

bool SystemPrinterExists(const QString& name) {
    return !name.trimmed().isEmpty() && !QPrinterInfo::printerInfo(name).isNull();
}

void SystemPrintSink::print(const PreparedReport& report, const PrintJob& job) {
    if (report.pages.empty())
        return;
    const QPrinterInfo info = QPrinterInfo::printerInfo(job.printerName);
    if (job.printerName.trimmed().isEmpty() || info.isNull())
        throw ReportError(QStringLiteral("The printer \"%1\" is not found.").arg(job.printerName));
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(report.name.isEmpty() ? QStringLiteral("Kavio") : report.name);
    printer.setCopyCount(std::max(1, job.copies));
    printer.setFullPage(true);
    printer.setPageSize(PageSizeOf(report.pages.front()));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    if (job.showDialog) {
        QPrintDialog dialog(&printer);
        if (Dialogs().exec(dialog) != QDialog::Accepted)
            return;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("The printer \"%1\" cannot print.").arg(job.printerName));
    for (size_t i = 0; i < report.pages.size(); ++i) {
        if (i > 0) {
            printer.setPageSize(PageSizeOf(report.pages[i]));
            if (!printer.newPage()) {
                painter.end();
                throw ReportError(QStringLiteral("The printer \"%1\" failed.").arg(job.printerName));
            }
        }
        PaintPreparedPage(painter, report.pages[i], printer.resolution() / 25.4);
    }
    painter.end();
    if (printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted)
        throw ReportError(QStringLiteral("The printer \"%1\" failed.").arg(job.printerName));
}

void RecordingPrintSink::print(const PreparedReport& report, const PrintJob& job) {
    if (failPrint)
        throw ReportError(QStringLiteral("The printer \"%1\" failed.").arg(job.printerName));
    if (job.printerName.trimmed().isEmpty() ||
        (!printers.isEmpty() && !printers.contains(job.printerName, Qt::CaseInsensitive)))
        throw ReportError(QStringLiteral("The printer \"%1\" is not found.").arg(job.printerName));
    Job j;
    j.job = job;
    j.pages = int(report.pages.size());
    j.report = report;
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

const RecordingPrintSink::TextItem* RecordingPrintSink::Job::item(const QString& objectName) const {
    for (const TextItem& t : texts)
        if (t.objectName.compare(objectName, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}
