#pragma once
// The cash desk's reports and its cash-day close meet here: the reports take
// their periods and checks from the period module, and the close hands its
// record to the day-close report and workbook.

// Installs both ways; run once when the cash desk's area is built.
void ConnectCashdeskReports();
