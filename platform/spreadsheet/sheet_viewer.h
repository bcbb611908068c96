#pragma once
// Showing or printing a finished sheet. The program shows it in its own
// sheet window and prints it with its own rendering (sheet_render.h), so no
// outside office suite is needed; the saved workbook is named in the window.
#include <QString>

class Spreadsheet;

// The desktop side. Production asks the desktop for the program that opens
// workbooks; tests install a double.
class SheetViewer {
public:
    virtual ~SheetViewer() = default;
    // Whether a program that opens workbooks is installed.
    virtual bool available() = 0;
    // Opens the file in that program; false when it could not be started.
    virtual bool open(const QString& path) = 0;
    // Prints every page of the file to the named printer (the default printer
    // when the name is empty); false when no program can print it.
    virtual bool print(const QString& path, const QString& printer) = 0;
    // The finished sheet itself, saved at `path`: shown, or printed to the
    // named printer. By default the file is handed to open and print.
    virtual bool showSheet(const Spreadsheet& sheet, const QString& path) {
        (void)sheet;
        return open(path);
    }
    virtual bool printSheet(const Spreadsheet& sheet, const QString& path, const QString& printer) {
        (void)sheet;
        return print(path, printer);
    }
};

SheetViewer& Viewer();
// Installs a viewer (tests); nullptr puts the desktop one back. Not owned.
void SetSheetViewer(SheetViewer* viewer);

// Before a sheet is built: true when the sheet can be shown (the program's
// own viewer always can); otherwise UI line 1066 is shown and the result is
// false.
bool ExcelStart();

// The page layout every finished sheet gets: top and bottom margins of 71
// points, a right margin of 12 (the left margin as the sheet has it); with `setRowHeight`, rows 1 to `lastRow` get
// the height 12.75.
void PrepareSheetForFinish(Spreadsheet& sheet, bool setRowHeight, int lastRow);

// Shows the finished sheet saved at `path`, or prints it to `printer`; a
// print that failed is said ("Не удалось напечатать отчёт: ..."). True when
// shown or printed.
bool ShowOrPrintSheet(const Spreadsheet& sheet, const QString& path, bool onScreen, const QString& printer);

// Ends a sheet: with `onScreen` it is saved to `path` (a new file in the
// temporary folder when empty) and shown; otherwise saved the same way and
// printed to `printer` (ShowOrPrintSheet). Returns the file written, or an empty string when the sheet was
// not shown or printed. A failed save raises SpreadsheetError.
QString FinishSheet(const Spreadsheet& sheet, bool onScreen, const QString& printer, const QString& path = {});

// The end of a sheet the program builds: the finishing page layout, then the
// sheet shown when `VivodEkran` is on, otherwise printed to `printer`. Returns
// what FinishSheet returns.
QString ExcelFinish(Spreadsheet& sheet, bool setRowHeight, int lastRow, const QString& printer,
                    const QString& path = {});
