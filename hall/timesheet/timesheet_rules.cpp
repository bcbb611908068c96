#include "hall/timesheet/timesheet_rules.h"

#include <algorithm>
#include <cmath>

namespace {
// The fraction of a day of a time setting (a TDateTime whose date is ignored).
double TimeOfDay(double t) { return t - std::floor(t); }

// Whether `later` lies at most the margin after `earlier`. Day numbers are
// doubles: the same span reads a little shorter or longer depending on the
// date and time of its two ends, so it is compared in whole milliseconds.
bool WithinMargin(TDateTime later, TDateTime earlier) {
    const long long span = std::llround((later - earlier) * 86400000.0);
    return span >= 0 && span <= std::llround(kTimesheetMargin * 86400000.0);
}
} // namespace

WorkDay WorkDayAt(TDateTime t, double startTime, double endTime) {
    const double date = std::floor(t);
    const double s = TimeOfDay(startTime);
    const double e = TimeOfDay(endTime);
    WorkDay day;
    day.start = date + s < t ? date + 1 + s : date + s;
    const double latestStart = date + s <= t ? date + s : date - 1 + s;
    const double latestStartDate = std::floor(latestStart);
    day.end = latestStartDate + e + (e < s ? 1 : 0);
    return day;
}

TDateTime LeaveAt(TDateTime t, TDateTime arrival, const WorkDay& day) {
    const TDateTime leave = t > day.end && WithinMargin(t, day.end) ? day.end : t;
    return std::max(leave, arrival);
}

TDateTime ArrivalAt(TDateTime t, const WorkDay& day) {
    return day.start >= t && WithinMargin(day.start, t) ? day.start : t;
}

bool IsStaleStart(TDateTime arrival, TDateTime leave) { return leave - arrival >= kTimesheetStale; }

bool TimeSet(TDateTime t) { return t > 9999; }
