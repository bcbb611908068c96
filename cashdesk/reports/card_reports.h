#pragma once
// The reports on discount cards: the list of the card holders
// (frxReport_SpisDK), the purchases of one holder and the purchases with any
// card (frxReport_Obs over the closed checks of a chosen period). The card
// page reaches them through the CardReports service (shell/services.h); the
// reports bar's "По Дисконтным Картам" item runs the last one.
#include <QString>

struct CardListTotals {
    double averageDiscount = 0; // rounded to 2 decimals
    double advances = 0;
    double purchases = 0;
    double afterDiscounts = 0;
};
// The sums of the holders' values (money-rounded after each addition) and
// their average discount.
CardListTotals CardHolderListTotals();

// The rows of ListOtch2 for the holder with `cardCode` from the checks of
// ListKasPeriod in the report period: the check's time, its total (the
// discounted sum plus the service charge), the items, the service charge and
// the discount. The count of rows.
int BuildHolderPurchaseRows(const QString& cardCode);
// One row per check with a card code: time " - " code, the check's total,
// items, service charge and discount.
int BuildCardPurchaseRows();

// "Список": UI line 674 without holders.
void ShowCardHolderListReport();
// "Отчёт": the period is chosen first.
void ShowHolderPurchasesReport(const QString& cardCode);
// LinkBar_FasReportItems9Click.
void LinkBar_FasReportItems9Click();

// The CardReports service, installed by the program's start
// (app/work_areas.cpp).
class CardReports;
CardReports& TheCardReports();
