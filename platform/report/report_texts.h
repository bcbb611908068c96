#pragma once
// The texts of the report engine's own windows (preview, designer, export
// and print messages). Russian is built in; a language file replaces them:
// UTF-8 lines "key=value", '#' starts a comment line, unknown keys are
// ignored, "\n" in a value is a line break.
#include <QByteArray>
#include <QString>

#include <functional>

// The text of a key in the language in force (the key itself when unknown).
QString ReportText(const char* key);
// Back to the built-in Russian texts.
void ResetReportTexts();
// Applies a language file over the Russian texts; the number of keys taken.
int LoadReportTexts(const QByteArray& languageFile);

// What a user reads when a report is to be printed and neither the report nor
// the system names a printer. The program gives it in the UI language with
// the place the printer is chosen; without it the print error's text is used.
QString NoPrinterText();
void SetNoPrinterText(std::function<QString()> text);
