#pragma once
// Date and time texts of stored day numbers (TDateTime).
#include "core/base/types.h"

#include <QString>

// The format of report variables that carry a date and a time (two blanks).
inline constexpr char DateTimeFmt[] = "dd.mm.yyyy  hh:nn:ss";

QString FormatDateDMY(TDateTime t);        // "dd.mm.yyyy"
QString FormatTimeHMS(TDateTime t);        // "hh:nn:ss"
QString FormatTimeHM(TDateTime t);         // "hh:nn"
QString FormatDateTimeDMYHMS(TDateTime t); // DateTimeFmt
// "05 марта 2025 года": day, month name (UI lines 22..33), year and the year
// word of UI line 276 when it has 8 characters or fewer (else the text ends
// with the blank).
QString FormatDateLong(TDateTime t);
