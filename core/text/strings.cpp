#include "core/text/strings.h"

#include "core/settings/settings.h"

QString IncludeBackslash(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('\\');
}

void AppendCurrencyUnit(QString& text) {
    if (S().Dob_DE)
        text += QLatin1Char(' ') + S().Dob_DE_Text;
}
