#include "core/base/types.h"

#include "core/base/clock.h"

#include <QDateTime>
#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
constexpr double kMaxDays = 3.0e6;
}

TDateTime ToDateTime(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    const qint64 days = kEpoch.daysTo(local.date());
    const qint64 ms = local.time().msecsSinceStartOfDay();
    return double(days) + double(ms) / double(kMsPerDay);
}

QDateTime FromDateTime(TDateTime t) {
    // A stored time may be damaged; past the last day the stored form knows
    // (31.12.9999) it would not even fit the day count, so it means the epoch,
    // as an unset time does.
    if (!std::isfinite(t) || std::fabs(t) > kMaxDays)
        return QDateTime(kEpoch, QTime(0, 0));
    const double whole = std::floor(t);
    qint64 ms = qint64(std::llround((t - whole) * double(kMsPerDay)));
    qint64 days = qint64(whole);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        ++days;
    }
    return QDateTime(kEpoch.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

TDateTime NowDateTime() { return TheClock().now(); }
