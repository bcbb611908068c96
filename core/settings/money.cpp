#include "core/settings/money.h"

#include "core/settings/settings.h"

QString RoundMoneyText(double x) { return RoundMoneyText(x, S().RoundingMode); }
double RoundMoney(double x) { return RoundMoney(x, S().RoundingMode); }
QString RoundMoneyDotText(double x) { return RoundMoneyDotText(x, S().RoundingMode); }

void AppendCurrencyUnit(QString& text) {
    if (S().Dob_DE)
        text += QLatin1Char(' ') + S().Dob_DE_Text;
}
