#pragma once
// The report period of the cash desk's reports: the period dialog (TAForm9),
// the choice of a report's period and checks, and the cash days of the day
// closes. The reports call these; in the hall the delivery report reaches
// SelectReportPeriod through the ReportPeriods service (shell/services.h).
#include "cashdesk/cash/closed_checks.h"

#include <QString>

// Chooses the period and fills ListKasPeriod with its checks. Network mode:
// LoadHistoryForPeriodFromDb with the flags, the condition and the current
// period. Local mode: the period dialog (DialogMode 1 with offerGrouping),
// then the checks of the history. True when the caller stops: the dialog was
// cancelled, or there is nothing in the period (UI line 1241 is shown).
// Otherwise, with the grouping by cash days (10), the period is cut to whole
// days.
bool SelectReportPeriod(quint8 askPeriod, quint8 offerGrouping, quint8 withLines, const QString& condition,
                        quint8 flagD, quint8 flagE, quint8 flagF);

// Turns the dates of PeriodStart and PeriodEnd into the times of the day
// closes of those cash dates (the start of the first close of the start date,
// the close time of the close of the end date): ListZDen in local mode, this
// workstation's closes in the database in network mode. A period left empty
// or reversed becomes the last 24 hours; then the start is cut to midnight.
void ChosenCashDayPeriod();

// The period dialog TAForm9 modally. In: DialogMode (1 offers the grouping,
// 7 also hides the box of cash days), PeriodStart, PeriodEnd, PeriodGrouping,
// PeriodShowAll. Out: DialogOk and the four period values.
void ShowPeriodDialog();
