#pragma once
// The cash-desk page's link bars of the reports: LinkBar_Kas (the cash
// closes and the menu sheet), LinkBar_FasReport (the order history and the
// journal) and LinkBar_ZakPoBl (dishes). Each item runs its launcher.
class TAForm1;
class QWidget;

// Builds the three bars on the cash-desk page (once).
void BuildReportLinkBars(TAForm1& form);
// The bars' panel (tests), or nullptr before it is built.
QWidget* ReportLinkPanel(TAForm1& form);
