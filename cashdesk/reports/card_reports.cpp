/*
 * Builds the discount-card reports. The holder list binds ListKlSkid to the SpisDK data set
 * through a field table and adds totals computed over the holders. The two purchase reports first
 * select a period of card checks, then rebuild ListOtch2 from the checks of ListKasPeriod and show
 * it on frxReport_Obs with summed totals. Each report runs PrepareReportComponents before sizing
 * its data set, and sets its own variables after SetReportVariables so they replace the common
 * ones of the same name. CashdeskCardReports forwards the CardReports service's three calls to the
 * entry points here.
 */
#include "cashdesk/reports/card_reports.h"

#include "core/base/program_state.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_fields.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_rows.h"
#include "cashdesk/reports/report_seams.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "core/db/db_common.h"
#include "shell/messages.h"
#include "shell/services.h"

#include <QDate>
#include <cmath>

namespace {

// DR is a day count from 30.12.1899. Values up to 10000, unset 0 included, give an empty text; for
// example, 10001 gives "19.05.1927".
QString BirthdayText(qint32 dr) {
    return dr <= 10000 ? QString() : QDate(1899, 12, 30).addDays(dr).toString(QStringLiteral("dd.MM.yyyy"));
}

// The card holders (ListKlSkid).
constexpr ReportField<AListKlSkid> kHolderFields[] = {
    {"fio", [](const AListKlSkid& h) { return h.FIO; }},
    {"adres", [](const AListKlSkid& h) { return h.Adres; }},
    {"tel", [](const AListKlSkid& h) { return h.Tel; }},
    {"email", [](const AListKlSkid& h) { return h.Email; }},
    {"kod", [](const AListKlSkid& h) { return h.Kod; }},
    {"dr", [](const AListKlSkid& h) { return BirthdayText(h.DR); }},
    {"skidka", [](const AListKlSkid& h) { return QString::number(h.Skidka); }},
    {"avans", [](const AListKlSkid& h) { return RoundMoneyDotText(h.Avans); }},
    {"summa", [](const AListKlSkid& h) { return RoundMoneyDotText(h.Summa); }},
    {"utogsm", [](const AListKlSkid& h) { return RoundMoneyDotText(h.UtogSm); }},
};

// The binding keeps references to ListKlSkid and to this static table, both of which outlive the
// data set's reads.
void BindHolderListDataSet() {
    BindReportRows(TheReportComponents().frxUserDataSet_SpisDK, TheModel().ListKlSkid,
                   ReportFields<AListKlSkid>(kHolderFields));
}

// Each sum is rounded after every addition, the quantity with RoundQty and the money with
// RoundMoney, so the totals match the rounded row values.
void SetPurchaseTotals(Report& r) {
    double kol = 0, sk = 0, ob = 0, aa = 0;
    for (const auto& row : TheModel().ListOtch2) {
        kol = RoundQty(kol + row->Kol);
        sk = RoundMoney(sk + row->Skidka);
        ob = RoundMoney(ob + row->Obsluz);
        aa = RoundMoney(aa + row->Cena);
    }
    SetReportVariable(QStringLiteral("kol"), QtyDot(kol), r);
    SetReportVariable(QStringLiteral("sk"), MoneyText(sk), r);
    SetReportVariable(QStringLiteral("ob"), MoneyText(ob), r);
    SetReportVariable(QStringLiteral("aa"), MoneyText(aa), r);
}

// True when a period was chosen and not stopped, since SelectReportPeriod returns true on a stop.
// The condition STOL.IDKL>0 is passed with the choice.
bool ChoosePeriodOfCardChecks(bool withLines) {
    PeriodChoice c;
    c.withLines = withLines ? 1 : 0;
    c.condition = QStringLiteral("STOL.IDKL>0");
    return !SelectReportPeriod(c);
}

void ShowPurchases(const QString& name, bool withCodeCaption) {
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_Obs;
    // The Diagr data set is sized to ListOtch2, the rows both purchase reports just built.
    TheReportComponents().frxUserDataSet_Diagr.RangeEndCount = int(TheModel().ListOtch2.size());
    r.ReportName = name;
    SetReportVariables(r);
    SetPurchaseTotals(r);
    // This must follow SetReportVariables, which has already set Nk_dt to its plain caption.
    if (withCodeCaption)
        // UI line 448: "Код Карты"
        SetReportVariable(QStringLiteral("Nk_dt"),
                          UiLine(UiLineId::DateAndTime) + QStringLiteral(" - ") + UiLine(UiLineId::CardCode), r);
    PrintOrPreviewReport(r);
}

std::unique_ptr<AListOtch> PurchaseRow(const QString& name, double total, double items, double service,
                                       double discount) {
    auto row = std::make_unique<AListOtch>();
    row->PokV[0] = name;
    row->Cena = total;
    row->Kol = items;
    row->Obsluz = service;
    row->Skidka = discount;
    return row;
}

class CashdeskCardReports : public CardReports {
public:
    void showCardHolderList() override { ShowCardHolderListReport(); }
    void showHolderPurchases(const QString& cardCode) override { ShowHolderPurchasesReport(cardCode); }
    void showCardPurchases() override { LinkBar_FasReportItems9Click(); }
};

} // namespace

// The average is the plain sum of Skidka divided by the holder count, rounded to two decimals. For
// example, 10, 5 and 5 give 20 / 3 = 6.666…, stored as 6.67. An empty list keeps 0.
CardListTotals CardHolderListTotals() {
    CardListTotals t;
    double discounts = 0;
    const auto& holders = TheModel().ListKlSkid;
    for (const auto& h : holders) {
        discounts += h->Skidka;
        t.advances = RoundMoney(t.advances + h->Avans);
        t.purchases = RoundMoney(t.purchases + h->Summa);
        t.afterDiscounts = RoundMoney(t.afterDiscounts + h->UtogSm);
    }
    if (!holders.empty())
        t.averageDiscount = std::round(discounts / double(holders.size()) * 100.0) / 100.0;
    return t;
}

// ListOtch2 is cleared first. Checks outside the report period, without a code, or with another
// code are skipped, so an empty cardCode matches none. Per check, gross sums Kol × Cena and net
// sums LineSumWithDiscount. For one line of 2 × 50 whose discounted sum is 90, with a service
// charge of 5, the discount is 10 and the total is 95.
int BuildHolderPurchaseRows(const QString& cardCode) {
    Model& m = TheModel();
    m.ListOtch2.clear();
    for (const auto& k : m.ListKasPeriod) {
        if (!IsCheckInPeriod(*k) || k->Kod.isEmpty() || k->Kod != cardCode)
            continue;
        double items = 0, gross = 0, net = 0;
        for (const auto& line : k->PLStol) {
            items = RoundQty(items + line->Kol);
            gross = RoundMoney(gross + line->Kol * line->Cena);
            net = RoundMoney(net + LineSumWithDiscount(*line, k->Skidka));
        }
        const double discount = RoundMoney(gross - net);
        const double total = RoundMoney(net + k->Obsluz);
        m.ListOtch2.push_back(PurchaseRow(FormatDateTimeDMYHMS(k->Dat), total, items, k->Obsluz, discount));
    }
    return int(m.ListOtch2.size());
}

// Unlike the one-holder report, this takes the check's stored Sum_Itg, KolBl and SumSkid instead
// of recomputing them from the lines.
int BuildCardPurchaseRows() {
    Model& m = TheModel();
    m.ListOtch2.clear();
    for (const auto& k : m.ListKasPeriod) {
        if (!IsCheckInPeriod(*k) || k->Kod.isEmpty())
            continue;
        m.ListOtch2.push_back(PurchaseRow(FormatDateTimeDMYHMS(k->Dat) + QStringLiteral(" - ") + k->Kod, k->Sum_Itg,
                                          k->KolBl, k->Obsluz, k->SumSkid));
    }
    return int(m.ListOtch2.size());
}

void ShowCardHolderListReport() {
    const auto& holders = TheModel().ListKlSkid;
    // An empty list shows a message and no report.
    if (holders.empty()) {
        ShowInfo(UiLine(674)); // "Список пуст"
        return;
    }
    PrepareReportComponents();
    BindHolderListDataSet();
    Report& r = TheReportComponents().frxReport_SpisDK;
    TheReportComponents().frxUserDataSet_SpisDK.RangeEndCount = int(holders.size());
    r.ReportName = UiLine(1111); // "Список Дисконтных Карт"
    SetReportVariables(r);
    const CardListTotals t = CardHolderListTotals();
    // DatZ is set again after SetReportVariables, to the current server time instead of the
    // period.
    SetReportVariable(QStringLiteral("Sum_Skidka"), Round2DotText(t.averageDiscount), r);
    SetReportVariable(QStringLiteral("Sum_Avans"), RoundMoneyDotText(t.advances), r);
    SetReportVariable(QStringLiteral("Sum_Summa"), RoundMoneyDotText(t.purchases), r);
    SetReportVariable(QStringLiteral("Sum_UtogSm"), RoundMoneyDotText(t.afterDiscounts), r);
    SetReportVariable(QStringLiteral("DatZ"), FormatDateTimeDMYHMS(ServerNow()), r);
    PrintOrPreviewReport(r);
}

void ShowHolderPurchasesReport(const QString& cardCode) {
    // An empty code returns before any period dialog. Both purchase reports end silently when no
    // row was built.
    if (cardCode.isEmpty() || !ChoosePeriodOfCardChecks(true))
        return;
    if (BuildHolderPurchaseRows(cardCode) == 0)
        return;
    ShowPurchases(UiLine(880) + QStringLiteral(" № ") + cardCode, false); // "Отчёт по Дисконтной Карте"
}

void LinkBar_FasReportItems9Click() {
    if (!ChoosePeriodOfCardChecks(false))
        return;
    if (BuildCardPurchaseRows() == 0)
        return;
    ShowPurchases(UiLine(881), true); // "По Дисконтным Картам"
}

CardReports& TheCardReports() {
    static CashdeskCardReports service;
    return service;
}
KAVIO_PROGRAM_STATE_KEPT(service, "the program's own service object");
