// The stored time form and Qt's: round trips, the day boundary, and damaged
// values, which come from files and rows unchecked.
#include "core/base/types.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <limits>

TEST(StoredTime, RoundTripAndDayBoundary) {
    const QDateTime t(QDate(2026, 12, 15), QTime(12, 30, 15, 250));
    EXPECT_EQ(FromDateTime(ToDateTime(t)), t);
    EXPECT_EQ(FromDateTime(2.0), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
    EXPECT_EQ(FromDateTime(46371.5), QDateTime(QDate(2026, 12, 15), QTime(12, 0)));
    // A fraction that rounds up to a whole day is the next midnight.
    EXPECT_EQ(FromDateTime(46371.9999999999), QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
}

TEST(StoredTime, DamagedValuesGiveTheEpoch) {
    const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0));
    for (double t : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300, 3.0e6 + 1, 9.3e18})
        EXPECT_EQ(FromDateTime(t), epoch) << t;
    // The last day of the stored form is still a date.
    EXPECT_EQ(FromDateTime(2958465.0), QDateTime(QDate(9999, 12, 31), QTime(0, 0)));
}
