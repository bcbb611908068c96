#pragma once
// The cash desk's side of what the hall prints (HallReports in
// shell/services.h): the delivery check, the delivery report and the guest
// check's template of a menu language.

// The service, installed by the program's start (app/work_areas.cpp).
class HallReports;
HallReports& TheHallReports();
