/*
 * Prints price tags from rows that the caller supplies through a callback. The callback is never
 * copied into the model. printPriceTags sets frxUserDataSet_Cenniki to rowCount rows starting at
 * row 0 and points its field reads at the callback. It then sets the report variables and prints
 * or previews frxReport_Cenniki.
 */
#include "cashdesk/printing/price_tag_report.h"

#include "core/base/program_state.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "platform/report/report.h"
#include "shell/services.h"

namespace {

class CashdeskPriceTags : public PriceTagPrinter {
public:
    void printPriceTags(const QString& reportName, int rowCount,
                        std::function<QVariant(int row, const QString& name)> value) override {
        ReportComponents& rc = TheReportComponents();
        ReportDataSet& rows = rc.frxUserDataSet_Cenniki;
        rows.RecNo = 0;
        rows.RangeEndCount = rowCount;
        // The handler reads rows.RecNo on every call, so each field follows the data set's current
        // row. It stays installed after the print until the next call replaces it.
        rows.OnGetValue = [&rows, value = std::move(value)](const QString& name) { return value(rows.RecNo, name); };
        Report& report = rc.frxReport_Cenniki;
        report.ReportName = reportName;
        SetReportVariables(report);
        PrintOrPreviewReport(report);
    }
};

} // namespace

PriceTagPrinter& ThePriceTagPrinter() {
    static CashdeskPriceTags service;
    return service;
}
KAVIO_PROGRAM_STATE_KEPT(service, "the program's own service object");
