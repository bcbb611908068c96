#include "core/text/numbers.h"

#include "core/base/storable_number.h"

#include <QLocale>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Whole values beyond this do not fit the 64-bit intermediates; such a value
// is out of range and takes the error path ("0").
constexpr long double kMaxWhole = 9.0e18L;

constexpr long double kPow10[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L};

// How a negative value is rounded: money the same way as its positive
// amount (round(-x) = -round(x)), so a withdrawal and its drawer total agree
// to the kopeck; a quantity is cut toward zero at the step.
enum class Negative { Mirror, Cut };

// The decimal rule for n decimals: R, the value in units of 10^-n. The product
// with 10^(n+1) is exact in extended precision (53 + at most 10 bits), so the
// cut sees the stored binary value of x, not a decimal neighbour.
bool DecimalUnits(double x, int n, qint64& r, Negative negative = Negative::Mirror) {
    if (!std::isfinite(x))
        return false;
    // The conversion cuts toward zero as trunc would (the bound is a whole
    // number, so the same values pass it), without saving and restoring the
    // floating-point environment on every call.
    const long double t = static_cast<long double>(x) * kPow10[n + 1];
    if (std::fabs(t) >= kMaxWhole)
        return false;
    const qint64 cut = static_cast<qint64>(t);
    if (cut < 0 && negative == Negative::Mirror) {
        qint64 units = 0;
        if (!DecimalUnits(-x, n, units))
            return false;
        r = -units;
        return true;
    }
    qint64 units = cut / 10;
    if (cut >= 0 && cut % 10 >= 5)
        ++units;
    r = units;
    return true;
}

// x / step, half up, times step; a negative value as its positive amount.
bool WholeUnits(double x, qint64 step, qint64& r) {
    if (!std::isfinite(x))
        return false;
    if (x < 0) {
        if (!WholeUnits(-x, step, r))
            return false;
        r = -r;
        return true;
    }
    const long double a = static_cast<long double>(x) / static_cast<long double>(step);
    const long double whole = std::trunc(a);
    if (std::fabs(whole) >= kMaxWhole / static_cast<long double>(step))
        return false;
    qint64 units = static_cast<qint64>(whole);
    if (a - whole >= 0.5L)
        ++units;
    r = units * step;
    return true;
}

// units / 10^n with exactly n decimals, built in place (one allocation: the
// result), since it runs for every line shown, printed or summed.
QString FixedText(qint64 units, int n, QChar sep) {
    const bool negative = units < 0;
    quint64 magnitude = negative ? 0 - static_cast<quint64>(units) : static_cast<quint64>(units);
    char16_t buf[32];
    int pos = 32;
    int written = 0;
    do {
        if (n > 0 && written == n)
            buf[--pos] = sep.unicode();
        buf[--pos] = char16_t(u'0' + magnitude % 10);
        magnitude /= 10;
        ++written;
    } while (magnitude != 0 || written <= n);
    if (negative)
        buf[--pos] = u'-';
    return QString(reinterpret_cast<const QChar*>(buf + pos), 32 - pos);
}

QString DecimalText(double x, int n, Negative negative = Negative::Mirror) {
    qint64 units = 0;
    if (!DecimalUnits(x, n, units, negative))
        return QStringLiteral("0");
    return FixedText(units, n, DecimalSeparator());
}

qint64 Whole(double x, qint64 step) {
    qint64 r = 0;
    return WholeUnits(x, step, r) ? r : 0;
}

constexpr qint64 kModeStep[] = {0, 0, 0, 1, 10, 100, 1000};

// The quantity rule. Sets `whole` when the text is a whole number.
bool QtyUnits(double x, qint64& units, bool& whole) {
    if (!std::isfinite(x))
        return false;
    if (x == std::trunc(x)) {
        if (std::fabs(x) >= static_cast<double>(kMaxWhole))
            return false;
        units = static_cast<qint64>(x);
        whole = true;
        return true;
    }
    qint64 r = 0;
    if (!DecimalUnits(x, 3, r, Negative::Cut))
        return false;
    whole = r % 1000 == 0;
    units = whole ? r / 1000 : r;
    return true;
}

QString QtyTextWith(double x, QChar sep, double* wholeOut) {
    qint64 units = 0;
    bool whole = false;
    if (!QtyUnits(x, units, whole))
        return QStringLiteral("0");
    if (whole) {
        if (wholeOut)
            *wholeOut = static_cast<double>(units);
        return QString::number(units);
    }
    return FixedText(units, 3, sep);
}

// A strict number: blanks around, optional sign, digits with at most one
// `sep`, at least one digit, optional exponent. Nothing else.
bool ParseStrict(const QString& text, QChar sep, double& out) {
    const QString s = text.trimmed();
    std::string ascii;
    ascii.reserve(s.size());
    int i = 0;
    const int n = s.size();
    auto isDigit = [&](int k) { return k < n && s[k] >= QLatin1Char('0') && s[k] <= QLatin1Char('9'); };
    bool negative = false;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
        negative = s[i] == QLatin1Char('-');
        ++i;
    }
    int digits = 0;
    while (isDigit(i)) {
        ascii += char(s[i].unicode());
        ++i;
        ++digits;
    }
    if (i < n && s[i] == sep) {
        ascii += '.';
        ++i;
        while (isDigit(i)) {
            ascii += char(s[i].unicode());
            ++i;
            ++digits;
        }
    }
    if (digits == 0)
        return false;
    if (i < n && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ascii += 'e';
        ++i;
        if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-'))) {
            ascii += char(s[i].unicode());
            ++i;
        }
        if (!isDigit(i))
            return false;
        while (isDigit(i)) {
            ascii += char(s[i].unicode());
            ++i;
        }
    }
    if (i != n)
        return false;
    double value = 0;
    const auto res = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value, std::chars_format::general);
    if (res.ec != std::errc() || res.ptr != ascii.data() + ascii.size() || !std::isfinite(value))
        return false;
    out = negative ? -value : value;
    return true;
}

// The general format with 15 significant digits: fixed notation while the
// value has at most 15 digits before the point and is not below 0.00001,
// otherwise scientific ("1.5E20", "1E-6").
QString GeneralDotText(double x) {
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    if (x == 0)
        return QStringLiteral("0");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", x);
    const std::string s(buf);
    const bool negative = s[0] == '-';
    const size_t start = negative ? 1 : 0;
    const size_t ePos = s.find('e');
    std::string digits;
    for (size_t k = start; k < ePos; ++k)
        if (s[k] != '.')
            digits += s[k];
    const int exponent = std::stoi(s.substr(ePos + 1));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    if (exponent <= 14 && exponent >= -5) {
        if (exponent >= 0) {
            const size_t intLen = size_t(exponent) + 1;
            if (digits.size() <= intLen) {
                out = digits + std::string(intLen - digits.size(), '0');
            } else {
                out = digits.substr(0, intLen) + "." + digits.substr(intLen);
            }
        } else {
            out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += "E" + std::to_string(exponent);
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

} // namespace

QChar DecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point[0];
}

QString RoundTo1Text(double x) { return DecimalText(x, 1); }
QString RoundTo2Text(double x) { return DecimalText(x, 2); }
QString RoundTo3Text(double x) { return DecimalText(x, 3, Negative::Cut); }

qint64 RoundHalfUp(double x) { return Whole(x, 1); }
qint64 RoundToTens(double x) { return Whole(x, 10); }
qint64 RoundToHundreds(double x) { return Whole(x, 100); }
qint64 RoundToThousands(double x) { return Whole(x, 1000); }

QString RoundMoneyText(double x, int mode) {
    switch (mode) {
    case 1: return RoundTo2Text(x);
    case 2: return RoundTo1Text(x);
    case 3:
    case 4:
    case 5:
    case 6: {
        qint64 r = 0;
        return WholeUnits(x, kModeStep[mode], r) ? QString::number(r) : QStringLiteral("0");
    }
    default: return QStringLiteral("0");
    }
}

double RoundMoney(double x, int mode) {
    qint64 r = 0;
    switch (mode) {
    case 1: return DecimalUnits(x, 2, r) ? double(r) / 100.0 : 0.0;
    case 2: return DecimalUnits(x, 1, r) ? double(r) / 10.0 : 0.0;
    case 3:
    case 4:
    case 5:
    case 6: return WholeUnits(x, kModeStep[mode], r) ? double(r) : 0.0;
    default: return 0.0;
    }
}

QString RoundMoneyDotText(double x, int mode) { return FirstCommaToDot(RoundMoneyText(x, mode)); }

double Round2(double x) {
    qint64 r = 0;
    return DecimalUnits(x, 2, r) ? double(r) / 100.0 : 0.0;
}

QString Round2DotText(double x) { return FirstCommaToDot(RoundTo2Text(x)); }

double Round3(double x) {
    qint64 r = 0;
    return DecimalUnits(x, 3, r, Negative::Cut) ? double(r) / 1000.0 : 0.0;
}

QString QtyText(double& x) {
    double whole = x;
    const QString text = QtyTextWith(x, DecimalSeparator(), &whole);
    x = whole;
    return text;
}

QString QtyTextOf(double x) { return QtyTextWith(x, DecimalSeparator(), nullptr); }

double RoundQty(double x) {
    qint64 units = 0;
    bool whole = false;
    if (!QtyUnits(x, units, whole))
        return 0.0;
    return whole ? double(units) : double(units) / 1000.0;
}

QString QtyDotText(double x) { return FirstCommaToDot(QtyTextOf(x)); }

QString FloatToDotText(double x) { return GeneralDotText(x).trimmed(); }

QString FloatToDotTextNoTrim(double x) { return GeneralDotText(x); }

QString FirstCommaToDot(const QString& text) {
    QString out = text;
    const qsizetype comma = out.indexOf(QLatin1Char(','));
    if (comma >= 0)
        out[comma] = QLatin1Char('.');
    return out;
}

bool IsTypedAmount(double x) { return StorableNumber(x) && std::fabs(x) < kTypedAmountLimit; }

double ParseFloatLenient(const QString& text) {
    const QChar sep = DecimalSeparator();
    double value = 0;
    bool read = ParseStrict(text, sep, value);
    if (!read) {
        QString changed = FirstCommaToDot(text);
        read = ParseStrict(changed, sep, value);
        if (!read) {
            const qsizetype dot = changed.indexOf(QLatin1Char('.'));
            if (dot >= 0)
                changed[dot] = QLatin1Char(',');
            read = ParseStrict(changed, sep, value);
        }
    }
    return read && IsTypedAmount(value) ? std::fabs(value) : -1;
}

QString BitsText(qint32 value, int n) {
    QString out;
    const quint32 bits = static_cast<quint32>(value);
    for (int i = 0; i < n; ++i)
        out.prepend(i < 32 && (bits >> i) & 1u ? QLatin1Char('1') : QLatin1Char('0'));
    return out;
}
