#pragma once
// The report of one day close, as a printed report (frxReport_ZakitKassi) or
// as a workbook in the documents folder, chosen by ZK2. The cash-day close
// calls these entry points right after the close; an earlier close can be
// shown again.
#include "core/model/records.h"

#include <QDate>
#include <QString>

// The period text of a close: the start part (time, two blanks, long date,
// " - ") when VremNach is a real day, then the close's time and long date.
QString DayClosePeriodText(const AListZDen& close);

// The rows shared by both forms, for the close's period (PeriodStart ..
// PeriodEnd as the close set them): dish totals by role and station
// (ListOtch), the responsible rows (ListOtchOtv), the dish rows (ListOtchBl),
// the worker rows (ListOtch2) and the removed dishes (ListUdalBlZDen).
void BuildDayCloseRows(const AListZDen& close);
// ListUdalBlZDen: copies of the removed-dish journal entries of the close's
// period.
void CollectDayCloseRows(const AListZDen& close);
void BindDayCloseDataSets();
// Frees the row lists of the report.
void FreeDayCloseRows();

// Fills and prints or previews the report.
void PrintDayCloseReport(const AListZDen& close);

// The workbook of the close. Returns the saved file's full path (also left in
// DialogText2) or, when it could not be saved, an empty text with the reason
// in `error` (already shown to the user). `first` is true for the close
// itself, false when an earlier close is shown again ("_copy" in the name).
// The finished workbook is opened or printed by the desktop's spreadsheet
// program when one is installed (UI line 1066 otherwise); nothing waits.
QString MakeDayCloseWorkbook(const AListZDen& close, bool first, QString* error = nullptr);
inline QString ExportDayCloseReportExcel(const AListZDen& close, bool first) {
    return MakeDayCloseWorkbook(close, first);
}
// The workbook's file name in the documents folder: UI line 496, a blank,
// the cash date as dd.mm.yyyy, " №<shift>" from the second shift on,
// "_copy" when not first, ".xlsx"; fit for a file name.
QString DayCloseWorkbookName(const AListZDen& close, bool first);
// Fills the sheet of the workbook; returns the row after the last row written.
class Spreadsheet;
int FillDayCloseSheet(Spreadsheet& sheet, const AListZDen& close);

// The day close's report in the form ZK2 chooses: the report with ZK2 on,
// else the workbook. Returns the workbook's path (empty for the report).
QString ShowDayCloseReport(const AListZDen& close, bool first);
// Shows an earlier close again (Button_PokZD), in both modes: the first close
// with that cash date and shift (the local list, or this workstation's
// closes in the database) sets the period and is shown with the checks it
// counted, with first false; UI line 513 when there is none.
void ShowEarlierDayClose(const QDate& cashDate, int shift);
