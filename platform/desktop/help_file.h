#pragma once
// The help: HTML pages in the folder help/ of the program folder, one folder
// per language of its own ("help/ru/", "help/en/") with the same page names
// in each, opened by the desktop's browser. Russian has pages of its own;
// every other UI language gets the English ones.
#include <QString>

// "ru" or "en": the help language of a UI-language index.
QString HelpLanguage(int langIndex);
// The path of a help page below the program folder, e.g.
// HelpPagePath(1, "hall") is "help/en/hall.html".
QString HelpPagePath(int langIndex, const QString& page);
// The contents page of a UI language: "help/ru/index.html" or "help/en/index.html".
QString HelpFileName(int langIndex);
