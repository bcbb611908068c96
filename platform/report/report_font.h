#pragma once
// The report font: the name kept with the setting ShriftOtch (its index in
// the report-font list), used by reports and workbooks that name a font.
#include <QString>
#include <QStringList>

// The report font's name (default "MS Sans Serif").
QString& ReportFontName();
// The font of ShriftOtch's index in `fonts` becomes the report font, trimmed,
// when the index is inside the list; otherwise the name stays.
void TakeReportFont(int index, const QStringList& fonts);
// Back to the default name.
void ResetReportFont();
