#pragma once
// The delivery report: the delivery customers of a period with the number and
// the sum of their orders, the most frequent first.
#include "core/model/records.h"

// The totals over the checks of the report.
struct DeliveryReportTotals {
    double total = 0;    // the checks' totals
    double cash = 0;     // cash given
    double advances = 0; // paid from card advances
    int checks = 0;
};

// The rows of ListOtch from the delivery checks of `checks` within
// PeriodStart..PeriodEnd: one row per customer (phone, name and address; in
// local mode from ListDost and ListDostKl, in network mode from the delivery
// rows), with PokV[0] the time of the newest check "hh:nn:ss  dd.mm.yyyy",
// PokV[1..3] phone, name and address, Kol the count and Cena the sum; sorted
// by count, largest first, numbered from 1 in ID.
DeliveryReportTotals BuildDeliveryReportRows(const OwnedList<AListKas>& checks);

// The report item "Доставка": the period, the rows, the report.
void LinkBar_FasReportItems10Click();
