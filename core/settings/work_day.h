#pragma once
// The work-day start and end as the program reckons with them: at their
// nearest minute. The data file's default start, 0.41666666, lies a fraction
// of a second before 10:00; periods, reports and the time sheet take it as
// 10:00, as the settings page shows it.
#include "core/base/types.h"

#include <cmath>

inline TDateTime WorkDayClock(TDateTime timeOfDay) { return std::round(timeOfDay * 1440.0) / 1440.0; }
