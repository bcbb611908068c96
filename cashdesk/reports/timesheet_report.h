#pragma once
// The time-sheet report ("Табель" of the reports bar): for a chosen period
// the hours of each worker with the checks he closed (summary rows in
// ListOtch over frxUserDataSet_Otch) and every shift (detail rows in ListOtch2
// over frxUserDataSet_Rabotn), on frxReport_Tabel. Local mode reads
// ListTabelVrem and the order history, network mode the TABEL rows and the
// paid orders of the establishment, so every workstation reports the same.
#include "core/model/records.h"

// The rows of the report from the entries and the checks, for the period in
// force (PeriodStart..PeriodEnd) at `now`: ListOtch the summary (No., name,
// hours with two decimals, checks, their sum), ListOtch2 the shifts (No.,
// name, arrival, leave, hours).
void BuildTimesheetRows(const OwnedList<AListTabelVrem>& entries, const OwnedList<AListKas>& checks, TDateTime now);
// Sets the detail data set's callback.
void BindTimesheetDataSet();
// The link-bar item: the period dialog, the rows and the report.
void LinkBar_FasReportItems7Click();
