#pragma once
// The report component of the kitchen and bar tickets and its line data
// set, as the hall reaches them: through the TicketReportSource service
// (shell/services.h) that the program installs where they live (the report
// components made at start); the ticket printing only fills and prints them.
class Report;
class ReportDataSet;

struct TicketReportParts {
    Report* report = nullptr;       // frxReport_ChekKuh
    ReportDataSet* lines = nullptr; // frxUserDataSet_Chek
};

// The parts in force; both null when no source is installed.
TicketReportParts TicketReport();
