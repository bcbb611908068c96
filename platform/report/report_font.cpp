/*
 * Keeps the report font's name in a function-local static. TakeReportFont replaces it with the
 * font that ResolveReportFont picks from the kept setting name and the index, and ResetReportFont
 * puts the default back.
 */
#include "platform/report/report_font.h"

#include "core/base/program_state.h"
#include "core/settings/local_config.h"

QString& ReportFontName() {
    static QString name = QStringLiteral("MS Sans Serif");
    return name;
}
KAVIO_PROGRAM_STATE_BY(name, ResetReportFont);

QString ResolveReportFont(int index, const QString& name, const QStringList& fonts) {
    // A kept name wins even when the index names a font. With " Arial " kept and "Arial " listed
    // the result is "Arial"; with an unlisted kept name it is empty, whatever the index.
    const QString kept = name.trimmed();
    if (!kept.isEmpty()) {
        for (const QString& font : fonts)
            if (font.trimmed() == kept)
                return kept;
        return {};
    }
    if (index >= 0 && index < fonts.size())
        return fonts[index].trimmed();
    return {};
}

void TakeReportFont(int index, const QStringList& fonts) {
    const QString font = ResolveReportFont(index, ReportFontSetting(), fonts);
    if (!font.isEmpty())
        ReportFontName() = font;
}

void ResetReportFont() { ReportFontName() = QStringLiteral("MS Sans Serif"); }
KAVIO_PROGRAM_RESET(ResetReportFont, kResetRankPlatform + 20);
