#pragma once
// Where the cash-day close hands over to the day-close report and workbook.
// The reports install the real functions; without them nothing is produced
// (and nothing is mailed, as no workbook was saved).
#include "core/model/records.h"

#include <QString>
#include <functional>

struct DayCloseSeams {
    // The report through the report template (ZK2 on).
    std::function<void(const AListZDen& close)> printReport;
    // The workbook (ZK2 off); `first` is true for the close itself. Answers
    // the full path of the workbook it saved, or an empty text.
    std::function<QString(const AListZDen& close, bool first)> exportWorkbook;
    // Closes the spreadsheet application's workbook before it is mailed.
    std::function<void()> closeSpreadsheet;
};

DayCloseSeams& DayCloseReports();
// Every seam back to doing nothing (tests).
void ResetDayCloseSeams();
