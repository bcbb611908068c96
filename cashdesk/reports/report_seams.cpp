#include "cashdesk/reports/report_seams.h"
#include "core/storage/historyfile.h"

#include "core/base/program_state.h"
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
ReportPeriodSeams g_seams;
KAVIO_PROGRAM_STATE_BY(g_seams, ResetReportSeams);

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

ReportPeriodSeams& ReportSeams() { return g_seams; }
void ResetReportSeams() { g_seams = ReportPeriodSeams(); }

void CopyChecksOfPeriodFromHistory() {
    Model& m = TheModel();
    FreeRecordList(m.ListKasPeriod);
    CopyChecksOfPeriod(HistoryChecks(), m.ListKasPeriod);
    CopyChecksOfPeriod(m.ListKas, m.ListKasPeriod);
    std::stable_sort(m.ListKasPeriod.begin(), m.ListKasPeriod.end(),
                     [](const auto& a, const auto& b) { return a->Dat < b->Dat; });
}

bool ChooseReportPeriodDialog() {
    if (g_seams.showPeriodDialog)
        return g_seams.showPeriodDialog();
    ShowPeriodDialog();
    return TheDialogExchange().DialogOk;
}

bool SelectReportPeriod(const PeriodChoice& choice) {
    if (g_seams.selectReportPeriod)
        return g_seams.selectReportPeriod(choice);
    return SelectReportPeriod(quint8(choice.askPeriod), quint8(choice.offerGrouping), quint8(choice.withLines),
                              choice.condition, quint8(choice.flagD), quint8(choice.flagE), quint8(choice.flagF));
}

void ReportCashDayPeriod() {
    if (g_seams.chosenCashDayPeriod)
        g_seams.chosenCashDayPeriod();
    else
        ChosenCashDayPeriod();
}
