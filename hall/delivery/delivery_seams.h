#pragma once
// What the delivery report takes from elsewhere: the report period dialog
// (the cash desk's ReportPeriods service, shell/services.h) that fills
// ListKasPeriod, PeriodStart and PeriodEnd with the closed checks of a period
// for a condition on STOL. Without the service the checks of the current
// shift (ListKas) up to now are taken.
#include <QString>

// True when a period was chosen and checks were loaded.
bool SelectDeliveryReportPeriod(const QString& condition);
