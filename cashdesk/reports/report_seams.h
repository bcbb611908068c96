#pragma once
// Where the reports meet the choice of a report period and the loading of its
// checks, which belong to the cash desk's period module. The reports call
// these three functions only; the program installs the period module's own
// forms at start, and until then a simple fallback serves.
#include <QString>

#include <functional>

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

struct ReportPeriodSeams {
    // Chooses the period and fills ListKasPeriod with its checks; true means
    // that the caller stops (cancelled, or nothing in the period, which the
    // function has already said).
    std::function<bool(const PeriodChoice&)> selectReportPeriod;
    // The period dialog with DialogMode set by the caller: true when it ended
    // with OK; PeriodStart, PeriodEnd, PeriodGrouping, PeriodShowAll hold the
    // choice.
    std::function<bool()> showPeriodDialog;
    // Turns the chosen dates into the times of the day closes of those dates.
    std::function<void()> chosenCashDayPeriod;
};

// The installed functions (empty ones use the fallback).
ReportPeriodSeams& ReportSeams();
void ResetReportSeams();

// SelectReportPeriod through the seam. Fallback: the period dialog's
// fallback, then ListKasPeriod refilled with copies of the history's and the
// shift's checks of the period (with their lines), ordered by payment time;
// UI line 1241 and true when it holds none.
bool SelectReportPeriod(const PeriodChoice& choice);
// ShowPeriodDialog through the seam. Fallback: the period in force when it
// is a real one (start before end), else today from midnight to now; true.
bool ChooseReportPeriodDialog();
// ChosenCashDayPeriod through the seam. Fallback: the chosen dates from the
// start of the first day to the end of the last.
void ReportCashDayPeriod();

// ListKasPeriod refilled with copies of the history's and the shift's checks
// of PeriodStart..PeriodEnd (with their lines), by payment time. No message.
void CopyChecksOfPeriodFromHistory();

// True when no record of ListKasPeriod lies within PeriodStart..PeriodEnd.
bool NoRecordsInPeriod();
