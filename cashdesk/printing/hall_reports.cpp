#include "cashdesk/printing/hall_reports.h"

#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/text/ui_text.h"
#include "platform/report/report.h"
#include "shell/services.h"

namespace {

QVariant OtchValue(const QString& field) {
    const auto& rows = M().ListOtch;
    const int at = RC().frxUserDataSet_Otch.RecNo;
    if (at < 0 || size_t(at) >= rows.size())
        return {};
    const AListOtch& r = *rows[size_t(at)];
    const QString f = field.toLower();
    if (f == QLatin1String("np"))
        return r.ID;
    if (f.size() >= 2 && f.startsWith(QLatin1Char('p'))) {
        bool ok = false;
        const int n = f.mid(1).toInt(&ok);
        if (ok && n >= 1 && n <= int(r.PokV.size()))
            return r.PokV[size_t(n - 1)];
    }
    if (f == QLatin1String("cena"))
        return RoundMoneyDotText(r.Cena);
    if (f == QLatin1String("kol"))
        return QString::number(r.Kol, 'f', 0);
    return {};
}

class CashdeskHallReports : public HallReports {
public:
    double printDeliveryCheck(AListStol& order) override {
        return FillCheckReport(order, RC().frxReport_ChekDost, true, true);
    }

    void showDeliveryReport(double total, double advances, double cash, bool splitPay) override {
        ReportComponents& rc = RC();
        Report& report = rc.frxReport_Dost;
        if (report.builtInLayout().isEmpty())
            report.setBuiltInLayout(QStringLiteral(":/printing/layouts/delivery_report.xml"));
        ReportDataSet& rows = rc.frxUserDataSet_Otch;
        if (!rows.OnGetValue)
            rows.OnGetValue = OtchValue;
        rows.RecNo = 0;
        rows.RangeEndCount = int(M().ListOtch.size());
        report.ReportName = UiLine(858);
        SetReportVariables(report);
        SetReportVariable(QStringLiteral("summ"), RoundMoneyDotText(total), report);
        SetReportVariable(QStringLiteral("av"), RoundMoneyDotText(advances), report);
        report.setVisible(QStringLiteral("Memo20"), splitPay);
        report.setVisible(QStringLiteral("Memo21"), splitPay);
        if (splitPay) {
            SetReportVariable(QStringLiteral("nn"), RoundMoneyDotText(cash), report);
            SetReportVariable(QStringLiteral("bn"), RoundMoneyDotText(RoundMoney(total - cash)), report);
        }
        PrintOrPreviewReport(report);
    }

    bool useGuestCheckTemplate(const QString& path) override {
        Report& report = RC().frxReport_ChekZal;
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
