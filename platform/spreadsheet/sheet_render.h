#pragma once
// The program's own view and printing of a sheet, so that a workbook is
// shown and printed without an outside office suite: the cells with their
// fonts, alignment, wrap, borders, merges, column widths and row heights,
// painted in points on printer pages (A4, the sheet's margins, scaled down to
// the page width when wider) or shown in a table window.
#include <QString>

class QPagedPaintDevice;
class QPainter;
class Spreadsheet;

// A cell's value as the sheet shows it: numbers by the cell's number format
// ("0.00", "#,##0.00", "0" and the like; general otherwise).
QString SheetCellText(bool isNumber, const QString& text, double number, const QString& numberFormat);

// Paints every page of the sheet on the device; the number of pages.
int PaintSheet(const Spreadsheet& sheet, QPagedPaintDevice& device, QPainter& painter);
// Prints the sheet to the named printer (the system's default printer for an
// empty name); false when there is no such printer or the print failed.
bool PrintSheet(const Spreadsheet& sheet, const QString& printer, const QString& jobName);
// Writes the sheet's pages as a PDF file (tests and the preview's export).
bool SheetToPdf(const Spreadsheet& sheet, const QString& path);
// Shows the sheet in the program's sheet window ("SheetView", through the
// dialog service); `savedAt` is the workbook file, named in the window.
void ShowSheetView(const Spreadsheet& sheet, const QString& title, const QString& savedAt);
