/*
 * Fills the period list of checks and passes period choices on to the cash desk's period module.
 * CopyChecksOfPeriodFromHistory clears ListKasPeriod, then appends copies of the history's checks
 * and of the shift's checks that fall within PeriodStart..PeriodEnd, both ends inclusive.
 */
#include "cashdesk/reports/report_seams.h"
#include "core/storage/historyfile.h"

#include "cashdesk/cash/report_period.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "shell/messages.h"

#include <QDateTime>

#include <algorithm>

namespace {
void CopyChecksOfPeriod(const OwnedList<AListKas>& from, OwnedList<AListKas>& into) {
    const DialogExchange& d = TheDialogExchange();
    for (const auto& k : from) {
        if (k->Dat < d.PeriodStart || k->Dat > d.PeriodEnd)
            continue;
        auto copy = std::make_unique<AListKas>();
        CopyCashRecord(*copy, *k);
        into.push_back(std::move(copy));
    }
}
} // namespace

void CopyChecksOfPeriodFromHistory() {
    Model& m = TheModel();
    FreeRecordList(m.ListKasPeriod);
    CopyChecksOfPeriod(HistoryChecks(), m.ListKasPeriod);
    CopyChecksOfPeriod(m.ListKas, m.ListKasPeriod);
    // The sort is stable, so a history check stays ahead of a shift check with the same time.
    std::stable_sort(m.ListKasPeriod.begin(), m.ListKasPeriod.end(),
                     [](const auto& a, const auto& b) { return a->Dat < b->Dat; });
}

bool ChooseReportPeriodDialog() {
    ShowPeriodDialog();
    return TheDialogExchange().DialogOk;
}

bool SelectReportPeriod(const PeriodChoice& choice) {
    // Each int argument is narrowed to quint8 for the module's call.
    return SelectReportPeriod(quint8(choice.askPeriod), quint8(choice.offerGrouping), quint8(choice.withLines),
                              choice.condition, quint8(choice.flagD), quint8(choice.flagE), quint8(choice.flagF));
}
