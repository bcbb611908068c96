#pragma once
// Qt's own texts (the printer, file, colour and font dialogs, the buttons of
// message boxes) in the UI language, from the translations Qt ships in its
// translations folder (Debian: qt6-translations-l10n).
#include <QString>

// Replaces the Qt translation in force by the one of the language code ("ru",
// "pl", ...); none for an empty code or a language Qt has no texts for.
// True when a translation is in force afterwards.
bool ApplyQtTranslations(const QString& languageCode);
// The code of the translation in force, empty when none is.
QString QtTranslationsInForce();
