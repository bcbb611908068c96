/*
 * Serves the hall's print requests through one function-local HallReports object, which
 * TheHallReports builds on its first call and returns from then on. The delivery check is filled
 * and printed by FillCheckReport. The delivery report puts the model's ListOtch rows into
 * frxUserDataSet_Otch and prints or previews frxReport_Dost. A guest check template either
 * replaces frxReport_ChekZal's layout from a file or sets it back to the built-in one.
 */
#include "cashdesk/printing/hall_reports.h"

#include "core/base/program_state.h"
#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_fields.h"
#include "cashdesk/printing/report_output.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/report/report.h"
#include "shell/services.h"

namespace {

// The rows of the delivery report (ListOtch), where the sales reports have
// not bound the data set: the customers with their orders and sums.
constexpr ReportField<AListOtch> kDeliveryFields[] = {
    {"cena", [](const AListOtch& r) { return RoundMoneyDotText(r.Cena); }},
    {"kol", [](const AListOtch& r) { return QString::number(r.Kol, 'f', 0); }},
};
// The true flag makes field np return the row's ID. The 12 lets fields p1 to p12 read the row's
// PokV texts (see ReadReportRowField). Every other name goes to kDeliveryFields.
constexpr ReportRowFields kDeliveryRows{true, 12, kDeliveryFields};

class CashdeskHallReports : public HallReports {
public:
    double printDeliveryCheck(AListStol& order) override {
        // Print mode is on, so the check goes straight to the check printers. Force is on, so it
        // prints even when KolCopChek is 0 or less.
        return FillCheckReport(order, TheReportComponents().frxReport_ChekDost, true, true);
    }

    void showDeliveryReport(double total, double advances, double cash, bool splitPay) override {
        ReportComponents& rc = TheReportComponents();
        Report& report = rc.frxReport_Dost;
        // The built-in layout is set only while the report has none, so a layout given earlier
        // stays.
        if (report.builtInLayout().isEmpty())
            report.setBuiltInLayout(QStringLiteral(":/printing/layouts/delivery_report.xml"));
        ReportDataSet& rows = rc.frxUserDataSet_Otch;
        // The rows are bound only when no handler is set yet, so a binding made by a sales report
        // is kept. The handler holds ListOtch by reference and reads whatever it contains at print
        // time.
        if (!rows.OnGetValue)
            BindReportRows(rows, TheModel().ListOtch, kDeliveryRows);
        // The data set starts again at the first row and covers exactly the current number of
        // ListOtch rows.
        rows.RecNo = 0;
        rows.RangeEndCount = int(TheModel().ListOtch.size());
        report.ReportName = UiLine(UiLineId::Delivery);
        SetReportVariables(report);
        SetReportVariable(QStringLiteral("summ"), RoundMoneyDotText(total), report);
        SetReportVariable(QStringLiteral("av"), RoundMoneyDotText(advances), report);
        report.setVisible(QStringLiteral("Memo20"), splitPay);
        report.setVisible(QStringLiteral("Memo21"), splitPay);
        if (splitPay) {
            SetReportVariable(QStringLiteral("nn"), RoundMoneyDotText(cash), report);
            // The cashless part is the rest of the total after the cash. For example, a total of
            // 1500 with 1000 in cash shows 500.00.
            SetReportVariable(QStringLiteral("bn"), RoundMoneyDotText(RoundMoney(total - cash)), report);
        }
        PrintOrPreviewReport(report);
    }

    bool useGuestCheckTemplate(const QString& path) override {
        Report& report = TheReportComponents().frxReport_ChekZal;
        // An empty path means the built-in layout. A file that fails to load returns false instead
        // of throwing.
        if (path.isEmpty()) {
            report.resetToBuiltIn();
            return true;
        }
        try {
            report.loadFromFile(path);
            return true;
        } catch (const ReportError&) {
            return false;
        }
    }
};

} // namespace

HallReports& TheHallReports() {
    static CashdeskHallReports service;
    return service;
}
KAVIO_PROGRAM_STATE_KEPT(service, "the program's own service object");
