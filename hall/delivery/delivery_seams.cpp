#include "hall/delivery/delivery_seams.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "shell/services.h"

namespace {

// The checks of the shift that are deliveries, from the start of time to now.
bool ShiftChecks(const QString&) {
    Model& m = TheModel();
    m.ListKasPeriod.clear();
    for (const auto& k : m.ListKas)
        if (k->ID_Dost > 0) {
            auto copy = std::make_unique<AListKas>();
            CopyCashRecord(*copy, *k);
            m.ListKasPeriod.push_back(std::move(copy));
        }
    TheDialogExchange().PeriodStart = 0;
    TheDialogExchange().PeriodEnd = ServerNow();
    return !m.ListKasPeriod.empty();
}

} // namespace

bool SelectDeliveryReportPeriod(const QString& condition) {
    // The period module answers true when the report stops.
    if (ReportPeriods* periods = ReportPeriodsService())
        return !periods->selectReportPeriod(1, 0, 0, condition, 0, 0, 0);
    return ShiftChecks(condition);
}
