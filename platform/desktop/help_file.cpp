/*
 * Builds relative help paths: language index 0 gives "ru" and every other index gives "en", so
 * HelpFileName(3) is "help/en/index.html".
 */
#include "platform/desktop/help_file.h"

QString HelpLanguage(int langIndex) { return langIndex == 0 ? QStringLiteral("ru") : QStringLiteral("en"); }

QString HelpPagePath(int langIndex, const QString& page) {
    return QStringLiteral("help/") + HelpLanguage(langIndex) + QLatin1Char('/') + page + QStringLiteral(".html");
}

QString HelpFileName(int langIndex) { return HelpPagePath(langIndex, QStringLiteral("index")); }
