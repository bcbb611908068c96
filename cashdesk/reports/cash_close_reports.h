#pragma once
// The cash-closing reports (short: one line per day close; medium: each day
// close with its checks; full: every check printed with the hall check
// template) and the list reports (stop list, removed dishes, returns).
#include "core/model/records.h"

#include <vector>

class Report;
struct PreparedReport;

struct CashCloseTotals {
    double sum = 0;
    double cash = 0;
    double advances = 0;
    double discount = 0;
    double service = 0;
    double stopList = 0; // the stop list's grand total
};
CashCloseTotals& CashTotalsOfReport();

// Rows of the reports, from the model's lists (or the given ones) and the
// period in force.
void BuildShortCloseRows(const OwnedList<AListZDen>* closes = nullptr);
void BuildMediumCloseRows(const OwnedList<AListZDen>* closes = nullptr);
// The full report's records: what ListKasPeriod holds outside the period
// (bounds included) is dropped from it; totals over the rest.
void BuildFullCloseTotals();
void BuildStopListRows();
void BuildRemovedDishRows(const OwnedList<AListUdalBl>* removals = nullptr);
void BuildReturnRows(const OwnedList<AListVozvBl>* returns = nullptr);

// The day closes of the period: network mode reads them from the database
// into `db`, local mode gives ListZDen.
const OwnedList<AListZDen>& DayClosesOfPeriod(OwnedList<AListZDen>& db);

void BindCashCloseDataSets();

// Fills every record into the hall check's layout (report mode) and adds its
// pages to `out`, the checks side by side in two columns of A4 pages, each
// headed by its running number.
void AppendCheckPages(PreparedReport& out, const OwnedList<AListKas>& records);

void LinkBar_KasItems2Click();     // short
void LinkBar_KasItems4Click();     // medium
void LinkBar_KasItems6Click();     // full
void LinkBar_ZakPoBlItems4Click(); // stop list
void LinkBar_ZakPoBlItems3Click(); // removed dishes
void LinkBar_ZakPoBlItems5Click(); // returns

// The report variables of the short and medium reports (summ, av, nn, bn and
// the visibility of the payment-way objects).
void SetCloseSumVariables(Report& report, const char* cashMemo, const char* cashlessMemo);
