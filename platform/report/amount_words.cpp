/*
 * Writes a rouble amount in Russian words for printed sums. Split rounds the amount to whole
 * kopecks and separates roubles from kopecks. RoublesText breaks the roubles into groups of three
 * digits, starting from the top, writes each group with AppendTriad followed by its group word,
 * and ends with the rouble word in the form FormOf picks. SummaToTextRubKop adds the kopecks as
 * two digits with their own word. Amounts that are too large or not finite come back as plain
 * digits with two decimals.
 */
#include "platform/report/amount_words.h"

#include <QStringList>

#include <cmath>

namespace {

const char* const kUnitsMasc[] = {"", "один", "два", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
const char* const kUnitsFem[] = {"", "одна", "две", "три", "четыре", "пять", "шесть", "семь", "восемь", "девять"};
const char* const kTeens[] = {"десять",     "одиннадцать", "двенадцать", "тринадцать",   "четырнадцать",
                              "пятнадцать", "шестнадцать", "семнадцать", "восемнадцать", "девятнадцать"};
const char* const kTens[] = {"",          "",           "двадцать",  "тридцать",    "сорок",
                             "пятьдесят", "шестьдесят", "семьдесят", "восемьдесят", "девяносто"};
const char* const kHundreds[] = {"",        "сто",      "двести",  "триста",    "четыреста",
                                 "пятьсот", "шестьсот", "семьсот", "восемьсот", "девятьсот"};
// Group words: one, two to four, five and more (teens too).
const char* const kGroups[][3] = {
    {"", "", ""},
    {"тысяча", "тысячи", "тысяч"},
    {"миллион", "миллиона", "миллионов"},
    {"миллиард", "миллиарда", "миллиардов"},
    {"триллион", "триллиона", "триллионов"},
    {"квадриллион", "квадриллиона", "квадриллионов"},
};

// 0 for a 1, 1 for 2 to 4, 2 for everything else; the teens take the form of 0.
int FormOf(qint64 n) {
    // Examples: 1 and 21 give 0; 3 and 104 give 1; 5, 11, 12 and 111 give 2.
    const qint64 lastTwo = n % 100;
    if (lastTwo >= 11 && lastTwo <= 19)
        return 2;
    const qint64 last = n % 10;
    if (last == 1)
        return 0;
    if (last >= 2 && last <= 4)
        return 1;
    return 2;
}

void AppendTriad(QStringList& words, int triad, bool feminine) {
    // A tens digit of 1 means one teen word replaces both tens and units: 215 gives "двести
    // пятнадцать". Feminine units are used for thousands, so 2 000 starts with "две".
    const int h = triad / 100, t = (triad / 10) % 10, u = triad % 10;
    if (h)
        words << QString::fromUtf8(kHundreds[h]);
    if (t == 1) {
        words << QString::fromUtf8(kTeens[u]);
        return;
    }
    if (t)
        words << QString::fromUtf8(kTens[t]);
    if (u)
        words << QString::fromUtf8(feminine ? kUnitsFem[u] : kUnitsMasc[u]);
}

QString Capitalised(QString s) {
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

// The amount split into whole roubles and kopecks after rounding to kopecks.
void Split(double amount, bool& negative, qint64& roubles, int& kopecks, bool& inRange) {
    // Rounding is done on the absolute value: 1234.567 gives 123457 cents, which is 1234 roubles
    // and 57 kopecks.
    const double cents = std::round(std::fabs(amount) * 100.0);
    // -0.004 rounds to 0 cents, so it reads as zero without "минус".
    negative = amount < 0 && cents > 0;
    // NaN, the infinities, and 1e20 cents or more are out of range. The split below is done in
    // long double.
    inRange = std::isfinite(cents) && cents < 1e20;
    if (!inRange) {
        roubles = 0;
        kopecks = 0;
        return;
    }
    const long double c = cents;
    roubles = qint64(std::floor(c / 100.0L));
    kopecks = int(c - (long double)roubles * 100.0L);
}

QString RoublesText(bool negative, qint64 roubles) {
    QStringList words;
    if (negative)
        words << QStringLiteral("минус");
    if (roubles == 0) {
        words << QStringLiteral("ноль");
    } else if (roubles >= 1000000000000000000LL) {
        words << QString::number(roubles);
    } else {
        std::vector<int> triads;
        for (qint64 r = roubles; r > 0; r /= 1000)
            triads.push_back(int(r % 1000));
        for (int g = int(triads.size()) - 1; g >= 0; --g) {
            const int triad = triads[size_t(g)];
            // A group of three zeros writes nothing: 1 000 005 gives "один миллион пять".
            if (triad == 0)
                continue;
            AppendTriad(words, triad, g == 1);
            if (g > 0)
                words << QString::fromUtf8(kGroups[g][FormOf(triad)]);
        }
    }
    static const char* const kRub[] = {"рубль", "рубля", "рублей"};
    // The rouble word agrees with the whole number, so 1 000 000 takes "рублей".
    words << QString::fromUtf8(kRub[FormOf(roubles)]);
    return Capitalised(words.join(QLatin1Char(' ')));
}

} // namespace

QString SummaToTextRub(double amount) {
    bool negative = false, inRange = true;
    qint64 roubles = 0;
    int kopecks = 0;
    Split(amount, negative, roubles, kopecks, inRange);
    if (!inRange)
        return QString::number(amount, 'f', 2);
    return RoublesText(negative, roubles);
}

QString SummaToTextRubKop(double amount) {
    bool negative = false, inRange = true;
    qint64 roubles = 0;
    int kopecks = 0;
    Split(amount, negative, roubles, kopecks, inRange);
    if (!inRange)
        return QString::number(amount, 'f', 2);
    static const char* const kKop[] = {"копейка", "копейки", "копеек"};
    // Kopecks are always two digits, and their word agrees with their number: 5 gives "05 копеек",
    // 21 gives "21 копейка".
    return RoublesText(negative, roubles) + QLatin1Char(' ') +
           QStringLiteral("%1").arg(kopecks, 2, 10, QLatin1Char('0')) + QLatin1Char(' ') +
           QString::fromUtf8(kKop[FormOf(kopecks)]);
}
