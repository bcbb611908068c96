#pragma once
// The built-in layouts of the reports: tables of columns over a data set,
// with the title band, the captions, the totals and a second page of two bar
// charts. Built in code from the column lists; the day-close report's layout
// is a template resource (a template file may replace it).
struct ReportComponents;

// Gives every report component of the reports its built-in layout (once per
// set of components) and binds the data sets of all reports.
void PrepareReportComponents();
