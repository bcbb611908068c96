#pragma once
// The report component of the kitchen and bar tickets and its line data
// set, as the hall reaches them: the program installs where they live (the
// report components made at start); the ticket printing only fills and
// prints them.
#include <functional>

class Report;
class ReportDataSet;

struct TicketReportParts {
    Report* report = nullptr;       // frxReport_ChekKuh
    ReportDataSet* lines = nullptr; // frxUserDataSet_Chek
};

// Installs the source (the program at start); an empty function removes it.
void SetTicketReportSource(std::function<TicketReportParts()> source);
// The parts in force; both null when no source is installed.
TicketReportParts TicketReport();
