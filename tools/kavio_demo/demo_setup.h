#pragma once
// The set-up the demo's picture makers share: the UI lines a picture shows,
// and the lines of the orders on its tables.
#include <QString>

#include <map>

class QWidget;
struct AListStol;
struct AListStolB;

// The UI lines of `lines` by number; any other line is `otherwise(n)`, or
// empty without it.
void UseDemoUiLines(std::map<int, QString> lines, QString (*otherwise)(int) = nullptr);

// A line of `kol` portions at `cena` at the end of `order`, with the program's
// start values for the rest; the line itself, for more.
AListStolB& AddDemoLine(AListStol& order, const QString& name, double kol, double cena);

// The program's own lines of the UI language `langIndex` on `window`, as the
// program gives them at its start: the window is the language's root, so the
// work areas take the language too.
void UseUiLanguage(QWidget* window, int langIndex);
