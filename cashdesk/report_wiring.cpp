#include "cashdesk/report_wiring.h"

#include "cashdesk/cash/day_close_seams.h"
#include "cashdesk/reports/day_close_report.h"

void ConnectCashdeskReports() {
    DayCloseSeams& close = DayCloseReports();
    close.printReport = [](const AListZDen& z) { PrintDayCloseReport(z); };
    close.exportWorkbook = [](const AListZDen& z, bool first) { return MakeDayCloseWorkbook(z, first); };
    // The workbook is handed to the desktop's spreadsheet program, which
    // keeps no lock on the saved file: nothing to close before the mail.
    close.closeSpreadsheet = [] {};
}
