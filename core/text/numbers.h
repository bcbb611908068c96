#pragma once
// Rounding of money and quantities, number texts for the screen, the checks
// and SQL text, and the lenient reading of numbers typed by users.
//
// Texts for the screen use the decimal separator of the default QLocale (the
// system's; tests set it with QLocale::setDefault). The ...Dot... forms always
// use a dot: they go into SQL text, file names and device commands.
#include <QString>
#include <QtGlobal>

// The decimal separator of texts for the screen.
QChar DecimalSeparator();

// Decimal rounding to 1, 2 or 3 decimals: the exact stored value is cut toward
// zero one decimal below the target and that digit alone decides (5 or more
// rounds up). A negative amount of money (1 and 2 decimals) rounds as its
// positive amount; a negative quantity (3 decimals) is cut toward zero at the
// target. Exactly N decimals with the system separator; "0" for a value out
// of range.
QString RoundTo1Text(double x);
QString RoundTo2Text(double x);
QString RoundTo3Text(double x);

// Whole-number rounding: x / step, half up, times step; a negative value
// rounds as its positive amount. 0 for a value out of range.
qint64 RoundHalfUp(double x);
qint64 RoundToTens(double x);
qint64 RoundToHundreds(double x);
qint64 RoundToThousands(double x);

// Money by RoundingMode (1 to 0.01, 2 to 0.1, 3 to 1, 4 to 10, 5 to 100,
// 6 to 1000); any other mode, and a value out of range, give "0" / 0.
// The forms that take the mode from the settings are in core/settings/money.h.
QString RoundMoneyText(double x, int mode);
double RoundMoney(double x, int mode);
QString RoundMoneyDotText(double x, int mode);

// Rounded to 0.01 (as a number, or as text with a dot) and to 0.001 (a
// quantity: a negative one is cut toward zero).
double Round2(double x);
QString Round2DotText(double x);
double Round3(double x);

// Quantity text: a whole number prints without decimals, anything else with
// 3; a value whose 3-decimal text ends in "000" prints as that whole number,
// and QtyText then also writes the whole number back into x.
QString QtyText(double& x);
QString QtyTextOf(double x);  // the same text, x left alone
double RoundQty(double x);    // the number of the quantity text
QString QtyDotText(double x); // the quantity text with a dot

// The shortest text of the number (up to 15 significant digits, scientific
// form for very large or small values), with a dot; trimmed.
QString FloatToDotText(double x);
// The same text, only its first comma turned into a dot, not trimmed.
QString FloatToDotTextNoTrim(double x);
QString FirstCommaToDot(const QString& text);

// The bounds of what a user may type. An amount of money stays below ten
// billion (9 999 999 999.99 at most): sums of thousands of such amounts keep
// their kopecks exact, and no price, payment or cash movement of a
// restaurant comes near it. A quantity, a percent or a table number typed on
// the keypad stays below a million (999 999.999 at most).
constexpr double kTypedAmountLimit = 1e10;
constexpr double kTypedQuantityLimit = 1e6;
// True when the files can keep x (StorableNumber) and its magnitude is below
// kTypedAmountLimit.
bool IsTypedAmount(double x);

// The absolute value of the number in the text, or -1 when it is no number.
// Accepted: blanks around, an optional sign, decimal digits with at most one
// separator (the system's; else a comma or a dot is tried in its place) and an
// optional exponent. "inf", "nan" and hexadecimal forms are not numbers, and
// neither is a value IsTypedAmount refuses: what a user types never reaches
// the sums beyond that bound, nor a file that could not keep it.
double ParseFloatLenient(const QString& text);

// n characters "0" or "1", bit n - 1 of the value first.
QString BitsText(qint32 value, int n);
