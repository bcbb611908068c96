#pragma once
// The sales reports of the cash-desk mode: all orders of a period, orders
// grouped by days, weeks, months, cash days, hours or weekdays, the hourly
// orders of the last day and a half, and the orders by dishes, by the roles
// responsible for the dishes and by workers. The builders fill the row lists
// of the model from ListKasPeriod; the launchers choose the period, build,
// set the variables and print or preview.
#include "core/model/records.h"

#include <QString>

class Report;

// The running totals of the last builder.
struct SalesTotals {
    double sum = 0;      // sum total
    double profit = 0;   // profit total (dishes)
    double service = 0;  // service total (workers)
    double discount = 0; // discount total (workers)
    double cash = 0;     // cash (all orders)
    double advances = 0; // advances (all orders)
};
SalesTotals& ReportTotals();

// All orders: one row of ListOtch per record in the period.
void BuildAllOrdersRows();
// The grouped orders into ListOtch2 by PeriodGrouping (2 weeks, 3 months,
// 4 cash days, 5 hours, 6 weekdays, else days).
void BuildGroupedRows(int grouping);
void BuildDayRows();
void BuildWeekRows();
void BuildMonthRows();
void BuildHourRows();
void BuildWeekdayRows();
void BuildCashDayRows();
// The 37 hourly rows ending with the next full hour after `now`, newest first.
void BuildLastHoursRows(TDateTime now);
// The label of a week or month group: first day " - " last day.
QString WeekLabel(TDateTime t, bool firstGroup, bool lastGroup);
QString MonthLabel(TDateTime t, bool firstGroup, bool lastGroup);
// The word of a grouping in the report's name.
QString GroupingWord(int grouping);

// Per-dish totals of the period into ListOtch; sorted by role and station,
// or by quantity descending.
void BuildDishSalesTotals(bool sortByRole);
// Per-worker totals of the period into ListOtch2.
void BuildWorkerTotals();
// The responsible-role groups: ListOtch's dish rows moved into ListOtch2 and
// one group row per run of equal role and station key in ListOtch.
void BuildResponsibleGroups();
// The key of a responsible group: the role and, for the kitchen, the station.
qint64 ResponsibleKey(const AListOtch& row);
// The group name of a dish row: the role's name, for the kitchen with a
// station " - " and the station's name.
QString ResponsibleName(qint32 role, qint32 station);

// Sets the data-set callbacks of the sales reports (made once with the
// report components; the launchers call it).
void BindSalesDataSets();

// The launchers of the link-bar items.
void LinkBar_FasReportItems1Click(); // "Все заказы"
void LinkBar_FasReportItems2Click(); // "Заказы по"
void LinkBar_FasReportItems3Click(); // hourly orders of the last day and a half
void LinkBar_FasReportItems6Click(); // "Заказы по работникам"
void LinkBar_ZakPoBlItems1Click();   // "Заказы по блюдам"
void LinkBar_ZakPoBlItems2Click();   // "Заказы по ответственным за блюда"

// The variables of each report once its rows are built (the launchers call
// them; tests read the variables).
void SetAllOrdersVariables(Report& report);
void SetGroupedVariables(Report& report, int grouping);
void SetDishVariables(Report& report);
void SetWorkerVariables(Report& report);
