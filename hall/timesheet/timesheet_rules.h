#pragma once
// The rules of one clock-in or clock-out on the time sheet, apart from where
// the entries live: the working day around a moment, the arrival and leave
// snapped to it, and the start left open for too long.
#include "core/base/types.h"

// An arrival up to this long before the working day's start counts from the
// start; a leave up to this long after its end counts to the end (30 min).
inline constexpr double kTimesheetMargin = 1.0 / 48;
// An open start this old (18 hours) or older is dropped at the next clock.
inline constexpr double kTimesheetStale = 0.75;

struct WorkDay {
    TDateTime start = 0; // the first start at or after the moment
    TDateTime end = 0;   // the first end after the latest start at or before it
};

// The working day for a clock at `t`, with the day's start and end times of
// day (`endTime` before `startTime`: the day ends after midnight). A shift
// 18:00-02:00 clocked out at 02:20 ends at 02:00 of that morning.
WorkDay WorkDayAt(TDateTime t, double startTime, double endTime);
// The leave of a clock-out at `t` for a shift that began at `arrival`: the
// day's end when `t` lies after it by at most the margin, else `t`; never
// before the arrival.
TDateTime LeaveAt(TDateTime t, TDateTime arrival, const WorkDay& day);
// The arrival of a clock-in at `t`: the day's start when it lies ahead of
// `t` by at most the margin, else `t`.
TDateTime ArrivalAt(TDateTime t, const WorkDay& day);
// A shift from `arrival` to `leave` is too long to close: the start is stale.
bool IsStaleStart(TDateTime arrival, TDateTime leave);
// A stored time is set (a day number above 9999).
bool TimeSet(TDateTime t);
