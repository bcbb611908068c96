#pragma once
// Where the reports meet the choice of a report period and the loading of its
// checks, which belong to the cash desk's period module
// (cashdesk/cash/report_period.h).
#include <QString>

// The arguments of SelectReportPeriod (askPeriod, offerGrouping, withLines,
// condition, flagD, flagE, flagF), passed on as the reports list them.
struct PeriodChoice {
    int askPeriod = 1;
    int offerGrouping = 0;
    int withLines = 0;
    QString condition;
    int flagD = 0;
    int flagE = 0;
    int flagF = 0;
};

// SelectReportPeriod of the period module with the choice's arguments: true
// when the caller stops (cancelled, or nothing in the period, which it has
// already said).
bool SelectReportPeriod(const PeriodChoice& choice);
// The period dialog (ShowPeriodDialog) with DialogMode set by the caller:
// true when it ended with OK; PeriodStart, PeriodEnd, PeriodGrouping,
// PeriodShowAll hold the choice.
bool ChooseReportPeriodDialog();

// ListKasPeriod refilled with copies of the history's and the shift's checks
// of PeriodStart..PeriodEnd (with their lines), by payment time. No message.
void CopyChecksOfPeriodFromHistory();
