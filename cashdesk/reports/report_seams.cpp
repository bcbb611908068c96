#include "cashdesk/reports/report_seams.h"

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

void CopyChecksOfPeriod(const OwnedList<AListKas>& from, OwnedList<AListKas>& into) {
    const DialogExchange& d = D();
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

bool NoRecordsInPeriod() {
    const DialogExchange& d = D();
    return std::none_of(M().ListKasPeriod.begin(), M().ListKasPeriod.end(),
                        [&](const auto& k) { return d.PeriodStart <= k->Dat && k->Dat <= d.PeriodEnd; });
}

void CopyChecksOfPeriodFromHistory() {
    Model& m = M();
    FreeRecordList(m.ListKasPeriod);
    CopyChecksOfPeriod(m.ListKasIstr, m.ListKasPeriod);
    CopyChecksOfPeriod(m.ListKas, m.ListKasPeriod);
    std::stable_sort(m.ListKasPeriod.begin(), m.ListKasPeriod.end(),
                     [](const auto& a, const auto& b) { return a->Dat < b->Dat; });
}

bool ChooseReportPeriodDialog() {
    if (g_seams.showPeriodDialog)
        return g_seams.showPeriodDialog();
    DialogExchange& d = D();
    if (!(d.PeriodStart < d.PeriodEnd)) {
        const QDateTime now = QDateTime::currentDateTime();
        d.PeriodStart = ToDateTime(QDateTime(now.date(), QTime(0, 0)));
        d.PeriodEnd = ToDateTime(now);
    }
    d.DialogOk = true;
    return true;
}

bool SelectReportPeriod(const PeriodChoice& choice) {
    if (g_seams.selectReportPeriod)
        return g_seams.selectReportPeriod(choice);
    D().DialogMode = choice.offerGrouping ? 1 : 0;
    if (choice.askPeriod && !ChooseReportPeriodDialog())
        return true;
    CopyChecksOfPeriodFromHistory();
    if (M().ListKasPeriod.empty() || NoRecordsInPeriod()) {
        ShowInfo(UiLine(UiLineId::NoSalesInPeriod));
        return true;
    }
    return false;
}

void ReportCashDayPeriod() {
    if (g_seams.chosenCashDayPeriod) {
        g_seams.chosenCashDayPeriod();
        return;
    }
    DialogExchange& d = D();
    const QDate first = FromDateTime(d.PeriodStart).date();
    const QDate last = FromDateTime(d.PeriodEnd).date();
    d.PeriodStart = ToDateTime(QDateTime(first, QTime(0, 0)));
    d.PeriodEnd = ToDateTime(QDateTime(last, QTime(23, 59, 59, 999)));
}
