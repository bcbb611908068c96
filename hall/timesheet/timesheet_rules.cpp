#include "hall/timesheet/timesheet_rules.h"

#include <algorithm>
#include <cmath>

namespace {
// The fraction of a day of a time setting (a TDateTime whose date is ignored).
double TimeOfDay(double t) { return t - std::floor(t); }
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
    const TDateTime leave = t > day.end && t - day.end <= kTimesheetMargin ? day.end : t;
    return std::max(leave, arrival);
}

TDateTime ArrivalAt(TDateTime t, const WorkDay& day) {
    return day.start >= t && day.start - t <= kTimesheetMargin ? day.start : t;
}

bool IsStaleStart(TDateTime arrival, TDateTime leave) { return leave - arrival >= kTimesheetStale; }

bool TimeSet(TDateTime t) { return t > 9999; }
