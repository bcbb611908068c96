#include "cashdesk/report_wiring.h"

#include "cashdesk/cash/day_close_seams.h"
#include "cashdesk/cash/report_period.h"
#include "cashdesk/reports/day_close_report.h"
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

    DayCloseSeams& close = DayCloseReports();
    close.printReport = [](const AListZDen& z) { PrintDayCloseReport(z); };
    close.exportWorkbook = [](const AListZDen& z, bool first) { return MakeDayCloseWorkbook(z, first); };
    // The workbook is handed to the desktop's spreadsheet program, which
    // keeps no lock on the saved file: nothing to close before the mail.
    close.closeSpreadsheet = [] {};
}
