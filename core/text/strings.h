#pragma once
// Small text helpers for paths and money texts.
#include <QString>

// A non-empty path gets one "\" at its end unless it has one; empty stays empty.
QString IncludeBackslash(const QString& path);

// When Dob_DE is on, text becomes text + " " + Dob_DE_Text.
void AppendCurrencyUnit(QString& text);
