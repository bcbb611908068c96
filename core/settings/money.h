#pragma once
// Money texts by the settings in force: the rounding mode (RoundingMode) and
// the currency unit after amounts (Dob_DE, Dob_DE_Text).
#include "core/text/numbers.h"

#include <QString>

QString RoundMoneyText(double x);
double RoundMoney(double x);
QString RoundMoneyDotText(double x);

// When Dob_DE is on, text becomes text + " " + Dob_DE_Text.
void AppendCurrencyUnit(QString& text);
// What AppendCurrencyUnit adds: " " + Dob_DE_Text when Dob_DE is on, else empty.
QString CurrencyUnitSuffix();
