#pragma once
// The help: one HTML page per language of its own, in the program folder,
// opened by the desktop's browser. A UI language without a page of its own
// gets the Russian or the English one, as the program's own dialogs do.
#include <QString>
#include <QStringList>

// "Kavio_help9_ru.html" or "Kavio_help9_en.html" for a UI-language index.
QString HelpFileName(int langIndex);
// Every help page the program folder holds.
QStringList HelpFileNames();
