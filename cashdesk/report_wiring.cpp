/*
 * Fills the report seams' period hooks with the cash desk's own period functions, so the reports
 * choose periods, show the period dialog and take the cash-day period through ReportSeams. The
 * PeriodChoice fields are narrowed to quint8 on the way.
 */
#include "cashdesk/report_wiring.h"

#include "cashdesk/cash/report_period.h"
#include "cashdesk/reports/report_seams.h"
#include "core/model/exchange.h"

void ConnectCashdeskReports() {
    ReportPeriodSeams& periods = ReportSeams();
    periods.selectReportPeriod = [](const PeriodChoice& c) {
        return SelectReportPeriod(quint8(c.askPeriod), quint8(c.offerGrouping), quint8(c.withLines), c.condition,
                                  quint8(c.flagD), quint8(c.flagE), quint8(c.flagF));
    };
    periods.showPeriodDialog = [] {
        ShowPeriodDialog();
        return D().DialogOk;
    };
    periods.chosenCashDayPeriod = [] { ChosenCashDayPeriod(); };
}
