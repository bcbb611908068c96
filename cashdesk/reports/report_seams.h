#pragma once
// Where the reports meet the choice of a report period and the loading of its
// checks, which belong to the cash desk's period module. The reports call
// these three functions only; they go to the period module unless a test
// installs functions of its own.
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

// The installed functions (empty ones leave the call to the period module).
ReportPeriodSeams& ReportSeams();
void ResetReportSeams();

// SelectReportPeriod of the period module (cashdesk/cash/report_period.h)
// with the choice's arguments, unless a function is installed.
bool SelectReportPeriod(const PeriodChoice& choice);
// The period dialog (ShowPeriodDialog) unless a function is installed: true
// when it ended with OK.
bool ChooseReportPeriodDialog();
// ChosenCashDayPeriod of the period module unless a function is installed.
void ReportCashDayPeriod();

// ListKasPeriod refilled with copies of the history's and the shift's checks
// of PeriodStart..PeriodEnd (with their lines), by payment time. No message.
void CopyChecksOfPeriodFromHistory();
