#pragma once
// The buttons of the cash-close page of the main window (the day close, the
// cash count, emptying the cash and the history, cash in and out, returns),
// and the services through which the hall reaches the returns and the report period.
#include <vector>

class QWidget;
class TAForm1;

// Makes the page's buttons (once) and connects them.
void BuildCashClosePage(TAForm1& form);
// The buttons whose tool tips follow the hints setting: the day close, the
// cash count and the emptying of the cash and of the history.
std::vector<QWidget*> CashClosePageHintedButtons();
// The buttons' captions in the UI language in force (after each caption pass).
void ApplyCashClosePageLanguage(TAForm1& form);
// Cash in and out, by "CheckBox_RazrIzyt_Deneg" on the administrator's page.
void EnableCashMovements(TAForm1& form);
// The buttons that empty the cash and the history exist in local mode only.
void ApplyCashClosePageSettings(TAForm1& form);
// The hall's services of the cash desk (installed by the program,
// app/work_areas.cpp).
class GoodsReturns;
class ReportPeriods;
GoodsReturns& TheGoodsReturns();
ReportPeriods& TheReportPeriods();
