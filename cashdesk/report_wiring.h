#pragma once
// The cash desk's reports meet its period module here: the reports take
// their periods and checks from it.

// Installs the period module into the reports; run once when the cash desk's
// area is built.
void ConnectCashdeskReports();
