#pragma once
// The cash-desk page's link bars of the reports: LinkBar_Kas (the cash
// closes and the menu sheet), LinkBar_FasReport (the order history and the
// journal) and LinkBar_ZakPoBl (dishes). Each item runs its launcher.
class TAForm1;
class QDate;
class QWidget;

// The history bar's "Доставка" item opens the hall's delivery report through
// the DeliveryReportLauncher service; without one it does nothing.

// Builds the three bars on the cash-desk page (once).
void BuildReportLinkBars(TAForm1& form);
// The administrator page's "Показать" (Button_PokZD) of the day close of
// cash day `day` and shift `shift` (1 to 4; the CashdeskSetup service):
// shows it again, or says why not.
void DayCloseButtonClick(const QDate& day, int shift);

// The bars' items that the settings show: the deleted lines and the stop
// list of the dishes, the card, delivery, timesheet and log reports.
void ApplyReportLinkSettings(TAForm1& form);

// The bars' panel (tests), or nullptr before it is built.
QWidget* ReportLinkPanel(TAForm1& form);
