#pragma once
// The event-journal report: the events of a chosen period with date and
// time, workstation, the action with the details of its object, and the
// photo-log picture taken in the same second. Local mode reads log.kv9,
// network mode the LOG table.
#include "core/base/types.h"

#include <QString>

class Report;

// The text of an event code in the current UI language; empty for the codes
// without one and any code outside 0 to 121.
QString LogEventText(qint32 code);
// The photo-log picture of an event time: the folder, the time as
// "yyyy_mm_dd__hh_nn_ss" and ".jpg"; empty when the file does not exist.
QString PhotoLogPicture(const QString& folder, TDateTime time);
// The journal's rows of the period into ListOtch (both modes); the result is
// true when at least one row has a picture.
bool BuildJournalRows();
// Sets the journal's data-set callback.
void BindJournalDataSet();
// The row count, name, variables and captions, then printing or preview.
void PrintLogReport(Report& report);
// The link-bar item: the period dialog (mode 7), the rows and the report.
void LinkBar_FasReportItems8Click();
