// The workstation clock: the real one by default, a fake installed for a
// scope, and every reading of local time and the server time without a
// database going through it.
#include "core/base/program_state.h"
#include "core/base/clock.h"
#include "core/db/db_common.h"
#include "core/settings/settings.h"
#include "core/storage/storage_hooks.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <cmath>
#include <thread>

namespace {

// TDateTime counts days, so one second is 1/86400; two of these give the tolerance for comparing
// against the real clock.
constexpr double kSecond = 1.0 / 86400;
// 15.12.2026 12:30:00 as TDateTime.
constexpr TDateTime kNoon = 46371.0 + 12.5 / 24.0;

// The reading must fall between two real readings taken before and after it.
TEST(Clock, TheRealClockIsThereWithoutAnyInstalling) {
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const qint64 read = TheClock().msecsSinceEpoch();
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    EXPECT_GE(read, before);
    EXPECT_LE(read, after);
    EXPECT_NEAR(NowDateTime(), ToDateTime(QDateTime::currentDateTime()), 2 * kSecond);
}

// Scoped clocks nest like a stack: the inner one hides the outer one, and each destruction
// restores whatever was installed before it.
TEST(Clock, AScopedClockStandsInForItsLifetimeAndPutsThePreviousBack) {
    Clock* real = &TheClock();
    {
        ScopedClock outer(kNoon);
        EXPECT_EQ(&TheClock(), &outer);
        {
            ScopedClock inner(kNoon + 1);
            EXPECT_EQ(NowDateTime(), kNoon + 1);
        }
        EXPECT_EQ(&TheClock(), &outer);
        EXPECT_EQ(NowDateTime(), kNoon);
    }
    EXPECT_EQ(&TheClock(), real);
}

// A set time must come back unchanged as TDateTime, as QDateTime and as epoch milliseconds, and
// real sleeping must not move it.
TEST(Clock, ASetTimeIsAnsweredInEveryFormAndStands) {
    ScopedClock clock;
    clock.set(kNoon);
    EXPECT_EQ(clock.now(), kNoon); // exactly as given
    EXPECT_EQ(clock.currentDateTime(), QDateTime(QDate(2026, 12, 15), QTime(12, 30)));
    EXPECT_EQ(clock.msecsSinceEpoch(), QDateTime(QDate(2026, 12, 15), QTime(12, 30)).toMSecsSinceEpoch());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(NowDateTime(), kNoon); // real time passing moves nothing

    // Setting from a QDateTime keeps milliseconds: 86399999 is the last millisecond of the day.
    clock.set(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)));
    EXPECT_EQ(clock.currentDateTime().time().msecsSinceStartOfDay(), 86399999);
}

// Trace: 23:59:59 plus a sleep of 120 gives .120; sleeps of 0 and -5 change nothing; an advance of
// 380 gives .500 without being recorded; a sleep of 1010 crosses into the next day at
// 00:00:00.510. The total is 1510 ms, which is checked at the end as 1.51 seconds.
TEST(Clock, SleepsAreRecordedAndMoveTheClockOnAdvancesOnlyMoveIt) {
    ScopedClock clock(QDateTime(QDate(2026, 12, 15), QTime(23, 59, 59)));
    const struct {
        bool sleep;
        int ms;
        std::vector<int> sleeps; // recorded so far
        QTime at;                // the clock afterwards
    } steps[] = {
        {true, 120, {120}, QTime(23, 59, 59, 120)},
        {true, 0, {120}, QTime(23, 59, 59, 120)},  // no wait: nothing recorded
        {true, -5, {120}, QTime(23, 59, 59, 120)}, // nor for a negative one
        {false, 380, {120}, QTime(23, 59, 59, 500)},
        {true, 1010, {120, 1010}, QTime(0, 0, 0, 510)}, // past midnight
    };
    const QDateTime start = clock.currentDateTime();
    for (const auto& s : steps) {
        SCOPED_TRACE(s.ms);
        if (s.sleep)
            TheClock().sleep(s.ms);
        else
            clock.advance(s.ms);
        EXPECT_EQ(clock.sleeps(), s.sleeps);
        EXPECT_EQ(clock.currentDateTime().time(), s.at);
    }
    EXPECT_EQ(clock.currentDateTime().date(), start.date().addDays(1));
    EXPECT_NEAR(clock.now(), ToDateTime(start) + 1.51 * kSecond, 1e-9);
    clock.clearSleeps();
    EXPECT_TRUE(clock.sleeps().empty());
}

// Without a set time the fake follows the real clock, but a sleep returns at once and leaves it
// that far ahead of real time, within 2 s.
TEST(Clock, UnsetTheFakeRunsWithTheRealClockAndASleepPutsItAhead) {
    ScopedClock clock;
    EXPECT_NEAR(clock.now(), ToDateTime(QDateTime::currentDateTime()), 2 * kSecond);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    clock.sleep(60000); // returns at once
    EXPECT_LT(QDateTime::currentMSecsSinceEpoch() - before, 30000);
    EXPECT_NEAR(clock.msecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch(), 60000, 2000);
    EXPECT_EQ(clock.sleeps(), std::vector<int>{60000});
}

// In every DbMode, both server-time readings come from the fake clock; the state is reset before
// and after so the settings do not leak into other tests.
TEST(Clock, TheServerTimeWithoutADatabaseIsTheWorkstationClock) {
    ResetProgramState();
    ScopedClock clock(kNoon);
    TheSettings().ServerHost = QStringLiteral("127.0.0.1"); // the server on this machine: never asked
    for (int mode : {0, 1, 2}) {
        TheSettings().DbMode = quint8(mode);
        EXPECT_EQ(ServerNow(), kNoon) << mode;
        EXPECT_EQ(StorageServerNow(), kNoon) << mode;
    }
    ResetProgramState();
}

// join() orders the thread's write to seen before the read that follows it.
TEST(Clock, AFakeCanBeReadFromAnotherThread) {
    ScopedClock clock(kNoon);
    TDateTime seen = 0;
    std::thread reader([&] { seen = NowDateTime(); });
    reader.join();
    EXPECT_EQ(seen, kNoon);
}

} // namespace
