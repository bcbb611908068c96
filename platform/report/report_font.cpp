#include "platform/report/report_font.h"

QString& ReportFontName() {
    static QString name = QStringLiteral("MS Sans Serif");
    return name;
}

void TakeReportFont(int index, const QStringList& fonts) {
    if (index >= 0 && index < fonts.size())
        ReportFontName() = fonts[index].trimmed();
}

void ResetReportFont() { ReportFontName() = QStringLiteral("MS Sans Serif"); }
