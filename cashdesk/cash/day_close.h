#pragma once
// The cash-day close and the other buttons of the cash-close page: the cash
// count with the X report, emptying the shift's cash list and clearing the
// order history. An earlier close is shown again by the day-close report
// (ShowEarlierDayClose, cashdesk/reports/day_close_report.h).
#include "core/model/records.h"

#include <QString>

void Zakrit_KassaClick();
void Podsc_KassClick();
void Ochist_KassClick();
void Ochist_IstorClick();

// The close record of the shift at `now` (every record of ListKas that
// belongs to the shift) before the advances are taken off.
AListZDen ComputeDayClose(TDateTime now);

// The mail of the close's workbook: subject and body as the close sends them
// (CRLF line breaks).
QString DayCloseMailSubject(const AListZDen& close);
QString DayCloseMailBody(const AListZDen& close);
// The address reserved by the program that the report address must differ from.
inline constexpr char kReservedReportAddress[] = "report@kavio.invalid";
