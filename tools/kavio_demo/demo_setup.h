#pragma once
// The set-up the demo's picture makers share: the UI lines a picture shows,
// and the lines of the orders on its tables.
#include <QString>

#include <map>

struct AListStol;
struct AListStolB;

// The UI lines of `lines` by number; any other line is `otherwise(n)`, or
// empty without it.
void UseDemoUiLines(std::map<int, QString> lines, QString (*otherwise)(int) = nullptr);

// A line of `kol` portions at `cena` at the end of `order`, with the program's
// start values for the rest; the line itself, for more.
AListStolB& AddDemoLine(AListStol& order, const QString& name, double kol, double cena);
