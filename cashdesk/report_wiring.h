#pragma once
// The cash desk's cash-day close and its reports meet here: the close hands
// its record to the day-close report and workbook.

// Installs the close's report functions; run once when the cash desk's area
// is built.
void ConnectCashdeskReports();
