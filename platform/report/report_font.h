#pragma once
// The report font: the name kept with the setting ShriftOtch (its index in
// the report-font list), used by reports and workbooks that name a font.
//
// The index names a font of the computer that stored it. On a computer with
// other fonts the same index names another font, or none, so the font's name,
// kept in the workstation's configuration when it is chosen, decides where it
// is known: the named font while the list holds it, the font of the index
// only while no name is kept, else the default report font.
#include <QString>
#include <QStringList>

// The report font's name (default "MS Sans Serif").
QString& ReportFontName();
// The font that ShriftOtch's `index` and the kept `name` give in `fonts`
// (trimmed), as above; empty when they give none.
QString ResolveReportFont(int index, const QString& name, const QStringList& fonts);
// The resolved font (with the kept name) becomes the report font when there
// is one; otherwise the name stays.
void TakeReportFont(int index, const QStringList& fonts);
// Back to the default name.
void ResetReportFont();
