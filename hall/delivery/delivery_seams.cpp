#include "hall/delivery/delivery_seams.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"

namespace {

SelectReportPeriodFn g_select;

// The checks of the shift that are deliveries, from the start of time to now.
bool ShiftChecks(const QString&) {
    Model& m = M();
    m.ListKasPeriod.clear();
    for (const auto& k : m.ListKas)
        if (k->ID_Dost > 0) {
            auto copy = std::make_unique<AListKas>();
            CopyCashRecord(*copy, *k);
            m.ListKasPeriod.push_back(std::move(copy));
        }
    D().PeriodStart = 0;
    D().PeriodEnd = ServerNow();
    return !m.ListKasPeriod.empty();
}

} // namespace

void SetDeliveryReportPeriod(SelectReportPeriodFn select) { g_select = std::move(select); }

bool SelectDeliveryReportPeriod(const QString& condition) {
    return g_select ? g_select(condition) : ShiftChecks(condition);
}
