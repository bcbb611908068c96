#pragma once
// The program's message box for the platform layers, which sit below the
// shell: the caption of UI line 15, the text padded with 15 blanks on each
// side, and, when sounds are on, the warning or the information beep first.
#include <QString>

void ShowPlatformNotice(const QString& text, bool warning);
