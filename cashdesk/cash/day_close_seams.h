#pragma once
// Replacements tests put in place of the day-close report and workbook that
// the cash-day close produces (cashdesk/reports/day_close_report.h); empty in
// the program, which then prints the report or saves the workbook itself.
#include "core/model/records.h"

#include <QString>
#include <functional>

struct DayCloseTestSeams {
    // In place of the report through the report template (ZK2 on).
    std::function<void(const AListZDen& close)> printReport;
    // In place of the workbook (ZK2 off); `first` is true for the close
    // itself. Answers the full path of the workbook it saved, or an empty text.
    std::function<QString(const AListZDen& close, bool first)> exportWorkbook;
};

DayCloseTestSeams& DayCloseSeamsForTest();
// Every replacement taken out again.
void ResetDayCloseTestSeams();
