#pragma once
// The cash desk's side of what the hall prints (HallReports in
// shell/services.h): the delivery check, the delivery report and the guest
// check's template of a menu language.

// Installs the service (the program's start, tests).
void InstallCashdeskHallReports();
