#pragma once
// What the bill and the payment share: the check password, the client check
// printed on the check printers, and the texts of the event log.
#include "core/model/records.h"

#include <QString>

// The bill's and the check's password: asked every time, or with VtorPechParol
// only when the bill was printed before. True when refused.
bool CheckPasswordDenied(const AListStol& order);
// Prints the client check (the delivery check for a delivery) on the check
// printers; a failure is logged, and shown when `reportErrors`. The total
// printed; `printed`, when given, tells whether the printers took the check.
double PrintClientCheck(AListStol& order, const QString& title, bool reportErrors, bool* printed = nullptr);
// "№" and the check number.
QString CheckNumberText(qint32 number);
