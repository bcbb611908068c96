#pragma once
// The client check and the delivery check: filling a check report from an
// order, the line data set's values, and printing on the check printers.
#include "core/model/records.h"

#include <QString>

#include <functional>

class Report;

// Fills the report from the order and, in print mode, prints it on check
// printer 1 and 2 (copies KolCopChek, no dialog); returns the total to pay.
// Print mode off is the report mode of the full cash-close report (the
// order's IDKL carries the check's table index). With KolCopChek 0 or less
// and force false nothing happens and 0 is returned. An empty title means
// UI line 60. A printer that is not there, or a failed print, raises
// ReportError after the order's printed marks are set.
double FillCheckReport(AListStol& order, Report& report, bool printMode, bool force, const QString& title = {});

// The value of a field of the current row of frxUserDataSet_Chek (names
// without case); empty for an unknown field or a row past the end.
QString frxUserDataSet_ChekGetValue(const QString& field);

// Prints the report with KolCopChek copies on the first and the second check
// printer, those switched on (COb, COb2), then waits PausMChek. `after` runs
// after each printer with the failure of its print, or nullptr.
class Report;
class ReportError;
void PrintOnCheckPrinters(Report& report, const std::function<void(const ReportError*)>& after);
