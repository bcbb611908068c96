/*
 * Binds the money helpers to the settings in force: each call reads TheSettings() anew, so a
 * changed rounding mode or currency unit applies to the next text.
 */
#include "core/settings/money.h"

#include "core/settings/settings.h"

QString RoundMoneyText(double x) { return RoundMoneyText(x, TheSettings().RoundingMode); }
double RoundMoney(double x) { return RoundMoney(x, TheSettings().RoundingMode); }
QString RoundMoneyDotText(double x) { return RoundMoneyDotText(x, TheSettings().RoundingMode); }

void AppendCurrencyUnit(QString& text) {
    if (TheSettings().Dob_DE)
        text += QLatin1Char(' ') + TheSettings().Dob_DE_Text;
}

QString CurrencyUnitSuffix() {
    return TheSettings().Dob_DE ? QStringLiteral(" ") + TheSettings().Dob_DE_Text : QString();
}
