/*
 * Appends a backslash to a non-empty path that lacks one.
 */
#include "core/text/strings.h"

QString IncludeBackslash(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('\\');
}
