#pragma once
// UI lines for the data core. The language system installs a provider that
// gives UI line n (counted from 0) of the current language; until one is
// installed, the few lines the core itself needs come from the built-in
// Russian texts and every other line is empty.
#include <QString>
#include <functional>

using UiLineProvider = std::function<QString(int)>;

// Installs the provider (an empty function removes it).
void SetUiLineProvider(UiLineProvider provider);
bool HasUiLineProvider();

// UI line n of the current language.
QString UiLine(int n);

// The built-in Russian text of the lines the core uses when no provider is
// installed (month names 22..33, role names 41, 42, 43, 843, the new dish 88,
// the year word 276); empty for any other line.
QString UiLineFallback(int n);

// The month name in the genitive (month 1..12; UI lines 22 to 33).
QString MonthName(int month);
