#include "core/text/dates.h"

#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"

#include <QDate>
#include <cmath>

namespace {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// The whole part is the day (counted toward zero, as the stored form has
// it), the fraction's magnitude the time of day, rounded to the millisecond.
DateParts Decode(TDateTime t) {
    DateParts p;
    if (!std::isfinite(t) || std::fabs(t) > 3.0e6)
        return p;
    constexpr qint64 kMsPerDay = 86400000;
    const double whole = std::trunc(t);
    qint64 days = static_cast<qint64>(whole);
    qint64 ms = std::llround(std::fabs(t - whole) * double(kMsPerDay));
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        ++days;
    }
    const QDate d = QDate(1899, 12, 30).addDays(days);
    p.year = d.year();
    p.month = d.month();
    p.day = d.day();
    const qint64 secs = ms / 1000;
    p.hour = int(secs / 3600);
    p.minute = int(secs / 60 % 60);
    p.second = int(secs % 60);
    return p;
}

QString Two(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }
QString Four(int v) { return QStringLiteral("%1").arg(v, 4, 10, QLatin1Char('0')); }

// The fields as Two and Four write them, without their text arguments
// (dates and times go into every row of the long reports).
void PutTwo(QChar*& at, int v) {
    *at++ = QChar(u'0' + v / 10);
    *at++ = QChar(u'0' + v % 10);
}

bool Plain(const DateParts& p) { return p.year >= 0 && p.year <= 9999; }

QString Dmy(const DateParts& p) {
    if (!Plain(p))
        return Two(p.day) + '.' + Two(p.month) + '.' + Four(p.year);
    QString text(10, Qt::Uninitialized);
    QChar* at = text.data();
    PutTwo(at, p.day);
    *at++ = u'.';
    PutTwo(at, p.month);
    *at++ = u'.';
    PutTwo(at, p.year / 100);
    PutTwo(at, p.year % 100);
    return text;
}

// The time of day as hh:mm, or hh:mm:ss with `seconds`.
QString Clock(const DateParts& p, bool seconds) {
    QString text(seconds ? 8 : 5, Qt::Uninitialized);
    QChar* at = text.data();
    PutTwo(at, p.hour);
    *at++ = u':';
    PutTwo(at, p.minute);
    if (seconds) {
        *at++ = u':';
        PutTwo(at, p.second);
    }
    return text;
}

} // namespace

QString FormatDateDMY(TDateTime t) { return Dmy(Decode(t)); }

QString FormatTimeHMS(TDateTime t) { return Clock(Decode(t), true); }

QString FormatTimeHM(TDateTime t) { return Clock(Decode(t), false); }

QString FormatDateTimeDMYHMS(TDateTime t) {
    const DateParts p = Decode(t);
    return Dmy(p) + QStringLiteral("  ") + Clock(p, true);
}

QString FormatDateLong(TDateTime t) {
    const DateParts p = Decode(t);
    QString text = Two(p.day) + ' ' + MonthName(p.month) + ' ' + Four(p.year) + ' ';
    const QString yearWord = UiLine(UiLineId::YearWord); // "года"
    if (yearWord.size() <= 8)
        text += yearWord;
    return text;
}
