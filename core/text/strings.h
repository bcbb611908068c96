#pragma once
// Small text helpers for paths.
#include <QString>

// A non-empty path gets one "\" at its end unless it has one; empty stays empty.
QString IncludeBackslash(const QString& path);
