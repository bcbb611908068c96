#pragma once
// Where prepared reports go to be printed. The system sink prints through
// QPrinter to a printer of the system by name (CUPS on Linux), with the
// copies and without a dialog; tests install a recording sink.
#include "platform/report/prepared_report.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <vector>

struct PrintJob {
    QString printerName;
    int copies = 1;
    QString reportName;
    bool showDialog = false;
};

class PrintSink {
public:
    virtual ~PrintSink() = default;
    // Prints the pages; throws ReportError when the printer is unknown or
    // the print fails.
    virtual void print(const PreparedReport& report, const PrintJob& job) = 0;
};

// The sink in force (never null: the system sink by default).
PrintSink& CurrentPrintSink();
// Installs a sink (tests); nullptr puts the system sink back. Not owned.
void SetPrintSink(PrintSink* sink);

// The sheet a prepared page is printed on, in millimetres: its own size,
// except that a page of a roll (an endless page) is at least as long as it
// is wide, so that no print system turns a short receipt sideways.
QSizeF PrintedPageSize(const PreparedPage& page);

// Qt's PDF writer takes and frees a buffer of 10 MB for every stream it
// compresses; with the C library's defaults each one is fetched from the
// system afresh and its pages touched again. Called before a PDF is written,
// this keeps such buffers in the program's heap (once per run).
void KeepPdfBuffersInHeap();

// The pages painted as one PDF document, the form a job goes to CUPS in
// (`printerName` names the printer in an error). Throws ReportError.
QByteArray RenderPrintDocument(const PreparedReport& report, const QString& docName, const QString& printerName);

// Whether a printer of this name is known to the system.
bool SystemPrinterExists(const QString& name);

class SystemPrintSink : public PrintSink {
public:
    void print(const PreparedReport& report, const PrintJob& job) override;
};

// Records every job: printer, copies, report name, pages and each text item
// with its page and place. Printers not in `printers` are unknown (an empty
// list knows every name); `failPrint` makes every print fail.
class RecordingPrintSink : public PrintSink {
public:
    struct TextItem {
        int page = 0; // 0-based
        QPointF pos;  // mm, top-left of the item
        QString text;
        QString objectName;
    };
    struct Job {
        PrintJob job;
        int pages = 0;
        std::vector<TextItem> texts;
        PreparedReport report;
        // The texts of the job in page and place order, one per item.
        QStringList textList() const;
        // The first text item of that object name, or nullptr.
        const TextItem* item(const QString& objectName) const;
    };

    QStringList printers;
    bool failPrint = false;
    std::vector<Job> jobs;

    void print(const PreparedReport& report, const PrintJob& job) override;
};
