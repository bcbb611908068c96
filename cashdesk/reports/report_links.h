#pragma once
// The cash-desk page's link bars of the reports: LinkBar_Kas (the cash
// closes and the menu sheet), LinkBar_FasReport (the order history and the
// journal) and LinkBar_ZakPoBl (dishes). Each item runs its launcher.
class TAForm1;
class QWidget;

// The history bar's "Доставка" item opens the hall's delivery report through
// the DeliveryReportLauncher service; without one it does nothing.

// Builds the three bars on the cash-desk page (once).
void BuildReportLinkBars(TAForm1& form);
// Connects the button that shows an earlier day close again (Button_PokZD,
// with the date box DateEdit_PokZD and the shift box Combo_Smena, which is
// put beside the button when the page has none). Does nothing without the
// button; connects once.
void ConnectDayCloseButton(TAForm1& form);
// The label of the shift box beside it, in the UI language.
void ApplyDayCloseShiftLanguage(TAForm1& form);

// The bars' items that the settings show: the deleted lines and the stop
// list of the dishes, the card, delivery, timesheet and log reports.
void ApplyReportLinkSettings(TAForm1& form);

// The bars' panel (tests), or nullptr before it is built.
QWidget* ReportLinkPanel(TAForm1& form);
