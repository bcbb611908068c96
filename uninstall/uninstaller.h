#pragma once
// The uninstaller: after one question it removes the links the installer
// wrote (as its record names them), the start-menu folder when it is empty,
// and the record. The installation folder and its files stay.
#include <QString>

// The text of the question, "Удалить Kavio 2.09?" and 17 blanks.
QString UninstallQuestion();

// Asks, then removes. Returns true when the user said Yes.
bool RunUninstall();
