#include "platform/desktop/help_file.h"

namespace {
const QString kRussian = QStringLiteral("Kavio_help9_ru.html");
const QString kEnglish = QStringLiteral("Kavio_help9_en.html");
} // namespace

QString HelpFileName(int langIndex) {
    // Russian for Russian, Uzbek, Belarusian, Kazakh and the indexes meant
    // for language files; English for the others.
    switch (langIndex) {
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
    case 11: return kEnglish;
    default: return kRussian;
    }
}

QStringList HelpFileNames() { return {kRussian, kEnglish}; }
