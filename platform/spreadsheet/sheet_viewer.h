#pragma once
// Showing or printing a finished sheet with the desktop's spreadsheet
// program. Nothing here waits for the program: it is started and left alone.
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
};

SheetViewer& Viewer();
// Installs a viewer (tests); nullptr puts the desktop one back. Not owned.
void SetSheetViewer(SheetViewer* viewer);

// Before a sheet is built: true when a spreadsheet program is installed;
// otherwise UI line 1066 is shown and the result is false.
bool ExcelStart();

// The page layout every finished sheet gets: top and bottom margins of 71
// points, a right margin of 12 (the left margin as the sheet has it); with `setRowHeight`, rows 1 to `lastRow` get
// the height 12.75.
void PrepareSheetForFinish(Spreadsheet& sheet, bool setRowHeight, int lastRow);

// Ends a sheet: with `onScreen` it is saved to `path` (a new file in the
// temporary folder when empty) and opened; otherwise saved the same way and
// printed to `printer`. UI line 1066 is shown when no program can open or
// print it. Returns the file written, or an empty string when the sheet was
// not shown or printed. A failed save raises SpreadsheetError.
QString FinishSheet(const Spreadsheet& sheet, bool onScreen, const QString& printer, const QString& path = {});

// The end of a sheet the program builds: the finishing page layout, then the
// sheet shown when `VivodEkran` is on, otherwise printed to `printer`. Returns
// what FinishSheet returns.
QString ExcelFinish(Spreadsheet& sheet, bool setRowHeight, int lastRow, const QString& printer,
                    const QString& path = {});
