#pragma once
// The printer choice of the settings pages.
#include <QString>

// Shows the print dialog preset to `name` (the selected printer when the
// trimmed name is empty or not installed); returns the printer chosen on OK,
// else `name` (or the selected printer's name for an empty one). The
// system's selected printer is the same afterwards as before.
QString ChoosePrinter(const QString& name);
