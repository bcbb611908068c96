#pragma once
// What the delivery report takes from elsewhere: the report period dialog
// (the cash desk's) that fills ListKasPeriod, PeriodStart and PeriodEnd with
// the closed checks of a period for a condition on STOL. The program installs
// the real one; the default takes the checks of the current shift (ListKas)
// up to now.
#include <QString>

#include <functional>

// True when a period was chosen and checks were loaded.
using SelectReportPeriodFn = std::function<bool(const QString& condition)>;

void SetDeliveryReportPeriod(SelectReportPeriodFn select);
bool SelectDeliveryReportPeriod(const QString& condition);
