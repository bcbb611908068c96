/*
 * Decides where a finished sheet goes. Viewer() gives the installed SheetViewer, or else the
 * program's own one, which shows and prints through sheet_render. ExcelFinish sets the margins and
 * row heights, and FinishSheet saves the workbook, to a kept temporary file when no path is given.
 * ShowOrPrintSheet then hands the sheet to the viewer and shows a notice when that fails.
 */
#include "platform/spreadsheet/sheet_viewer.h"

#include "core/base/program_state.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/desktop/notices.h"
#include "platform/report/report_texts.h"
#include "platform/spreadsheet/sheet_render.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <QUrl>

namespace {
// The program's own viewer: always there. A bare file goes to the desktop.
class ProgramSheetViewer : public SheetViewer {
public:
    bool available() override { return true; }
    bool open(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    bool print(const QString&, const QString&) override { return false; }
    bool showSheet(const Spreadsheet& sheet, const QString& path) override {
        ShowSheetView(sheet, QFileInfo(path).fileName(), path);
        return true;
    }
    bool printSheet(const Spreadsheet& sheet, const QString& path, const QString& printer) override {
        return PrintSheet(sheet, printer, QFileInfo(path).fileName());
    }
};

SheetViewer* g_viewer = nullptr;
KAVIO_PROGRAM_STATE_KEPT(g_viewer, "an installed service");
} // namespace

SheetViewer& Viewer() {
    static ProgramSheetViewer own;
    // With no viewer installed, the program's own is used; SetSheetViewer(nullptr) goes back to
    // it.
    return g_viewer ? *g_viewer : own;
}
KAVIO_PROGRAM_STATE_KEPT(own, "the program's own service object");

void SetSheetViewer(SheetViewer* viewer) { g_viewer = viewer; }

bool ExcelStart() {
    if (Viewer().available())
        return true;
    ShowPlatformNotice(UiLine(UiLineId::ExcelNeeded), false);
    return false;
}

// Sets top and bottom margins of 71 points and a right margin of 12, keeping the left one. With
// setRowHeight, rows 1 to lastRow become 12.75 points high.
void PrepareSheetForFinish(Spreadsheet& sheet, bool setRowHeight, int lastRow) {
    PageMargins margins = sheet.margins();
    margins.top = 71;
    margins.bottom = 71;
    margins.right = 12;
    sheet.setMargins(margins);
    if (setRowHeight && lastRow >= 1)
        sheet.setRowHeights(1, lastRow, 12.75);
}

bool ShowOrPrintSheet(const Spreadsheet& sheet, const QString& path, bool onScreen, const QString& printer) {
    if (onScreen ? Viewer().showSheet(sheet, path) : Viewer().printSheet(sheet, path, printer))
        return true;
    QString why = UiLine(UiLineId::ExcelNeeded);
    // A failed print names the missing printer when none was given and there is no default.
    // Otherwise it reports the print failure with the printer's name.
    if (!onScreen)
        why = printer.trimmed().isEmpty() && QPrinterInfo::defaultPrinterName().isEmpty()
                  ? NoPrinterText()
                  : ReportText("preview.printfailed").arg(printer);
    ShowPlatformNotice(why, false);
    return false;
}

QString FinishSheet(const Spreadsheet& sheet, bool onScreen, const QString& printer, const QString& path) {
    QString file = path;
    if (file.isEmpty()) {
        QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/kavio-XXXXXX.xlsx"));
        // The file outlives temp because it is returned and the viewer may still open it.
        temp.setAutoRemove(false);
        if (!temp.open())
            throw SpreadsheetError(QStringLiteral("Cannot write in the temporary folder"));
        file = temp.fileName();
    }
    sheet.save(file);
    // An empty result means the sheet was saved but not shown or printed.
    if (!ShowOrPrintSheet(sheet, file, onScreen, printer))
        return {};
    return file;
}

QString ExcelFinish(Spreadsheet& sheet, bool setRowHeight, int lastRow, const QString& printer, const QString& path) {
    PrepareSheetForFinish(sheet, setRowHeight, lastRow);
    return FinishSheet(sheet, TheSettings().VivodEkran, printer, path);
}
