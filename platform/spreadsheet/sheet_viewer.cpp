#include "platform/spreadsheet/sheet_viewer.h"

#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/desktop/notices.h"
#include "platform/spreadsheet/spreadsheet.h"

#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace {
const char* const kWorkbookMime = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";

// The office suite that can also print without showing a window.
QString OfficeProgram() {
    for (const char* name : {"libreoffice", "soffice", "localc"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1String(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

class DesktopSheetViewer : public SheetViewer {
public:
    bool available() override {
        if (!OfficeProgram().isEmpty())
            return true;
        // Any program the desktop has registered for workbooks.
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty())
            return false;
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QLatin1String(kWorkbookMime)});
        if (!query.waitForFinished(3000)) {
            query.kill();
            query.waitForFinished(500);
            return false;
        }
        return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
    }
    bool open(const QString& path) override { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }
    bool print(const QString& path, const QString& printer) override {
        const QString office = OfficeProgram();
        if (office.isEmpty())
            return false;
        QStringList args{QStringLiteral("--headless")};
        if (printer.trimmed().isEmpty())
            args << QStringLiteral("-p");
        else
            args << QStringLiteral("--pt") << printer.trimmed();
        args << path;
        return QProcess::startDetached(office, args);
    }
};

SheetViewer* g_viewer = nullptr;
} // namespace

SheetViewer& Viewer() {
    static DesktopSheetViewer desktop;
    return g_viewer ? *g_viewer : desktop;
}

void SetSheetViewer(SheetViewer* viewer) { g_viewer = viewer; }

bool ExcelStart() {
    if (Viewer().available())
        return true;
    ShowPlatformNotice(UiLine(1066), false);
    return false;
}

void PrepareSheetForFinish(Spreadsheet& sheet, bool setRowHeight, int lastRow) {
    PageMargins margins = sheet.margins();
    margins.top = 71;
    margins.bottom = 71;
    margins.right = 12;
    sheet.setMargins(margins);
    if (setRowHeight && lastRow >= 1)
        sheet.setRowHeights(1, lastRow, 12.75);
}

QString FinishSheet(const Spreadsheet& sheet, bool onScreen, const QString& printer, const QString& path) {
    QString file = path;
    if (file.isEmpty()) {
        QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/kavio-XXXXXX.xlsx"));
        temp.setAutoRemove(false);
        if (!temp.open())
            throw SpreadsheetError(QStringLiteral("Cannot write in the temporary folder"));
        file = temp.fileName();
    }
    sheet.save(file);
    const bool done = onScreen ? Viewer().open(file) : Viewer().print(file, printer);
    if (!done) {
        ShowPlatformNotice(UiLine(1066), false);
        return {};
    }
    return file;
}

QString ExcelFinish(Spreadsheet& sheet, bool setRowHeight, int lastRow, const QString& printer, const QString& path) {
    PrepareSheetForFinish(sheet, setRowHeight, lastRow);
    return FinishSheet(sheet, S().VivodEkran, printer, path);
}
