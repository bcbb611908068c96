#pragma once
// Exports of a prepared report. Throws ReportError when the file cannot be
// written. Built: PDF, PNG and JPEG pages, HTML, CSV, plain text, XLSX and
// RTF (see FORMAT.md for what each keeps).
#include "platform/report/prepared_report.h"

#include <QString>
#include <QStringList>

enum class ExportFormat { Pdf, Png, Jpeg, Html, Csv, Text, Xlsx, Rtf };

// The file dialog filter of every format, in ExportFormat order, and the
// format of a filter or file suffix.
QStringList ExportFilters();
ExportFormat ExportFormatOfFilter(const QString& filter, bool& ok);
ExportFormat ExportFormatOfSuffix(const QString& suffix, bool& ok);

void ExportPdf(const PreparedReport& report, const QString& path);
// One image per page at `dpi`: the path itself for one page, otherwise the
// path's base name with "_1", "_2", ... before the suffix. Returns the files.
QStringList ExportImages(const PreparedReport& report, const QString& path, const char* format, int dpi = 150);
void ExportHtml(const PreparedReport& report, const QString& path);
void ExportCsv(const PreparedReport& report, const QString& path);
// One CSV cell as ExportCsv writes it: quoted when it holds ';', '"' or a
// line break; a text that a spreadsheet would run as a formula starts with
// an apostrophe (a number stays a number).
QString CsvCell(QString text);
void ExportText(const PreparedReport& report, const QString& path);
void ExportXlsx(const PreparedReport& report, const QString& path);
void ExportRtf(const PreparedReport& report, const QString& path);
void ExportReport(const PreparedReport& report, ExportFormat format, const QString& path);

// A page painted on an image at `dpi` (white paper).
QImage RenderPageImage(const PreparedPage& page, int dpi);

// The text items of the report as lines of cells: items on the same line
// (tops within a millimetre and a half) left to right, lines top to bottom,
// pages one after the other. Each cell holds its column (by its left edge
// among all distinct left edges of the report) and its text.
struct ExportCell {
    int column = 0;
    QString text;
};
std::vector<std::vector<ExportCell>> ExportLines(const PreparedReport& report, int* columnCount = nullptr);
