/*
 * Builds and prints the time-sheet report. BuildTimesheetRows first empties ListOtch and
 * ListOtch2. It then adds one shift row per finished shift whose arrival lies in the period, then
 * one row per open shift measured up to `now`. Last come the summary rows, one per worker name met
 * in a finished shift, with that worker's hours and the count and sum of their checks in the
 * period. The launcher asks for the period and takes the entries and checks from the database in
 * network mode, or from ListTabelVrem and HistoryChecks() otherwise. It then sizes the two data
 * sets over the lists, sets the variables and prints or previews frxReport_Tabel.
 */
#include "cashdesk/reports/timesheet_report.h"
#include "core/storage/historyfile.h"

#include "cashdesk/cash/closed_checks.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_fields.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_rows.h"
#include "cashdesk/reports/report_seams.h"
#include "core/db/db_common.h"
#include "core/db/timesheet_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/report/report.h"

#include <algorithm>
#include <map>

namespace {

// A moment counts as set only when it is greater than 9999; BuildTimesheetRows skips or treats as
// open the entries whose arrival or leave fails this test.
bool Set(TDateTime t) { return t > 9999; }

QString DateTimeText(TDateTime t) { return FormatDateDMY(t) + QStringLiteral(" ") + FormatTimeHMS(t); }

QString HoursText(double hours) { return hours > 0 ? RoundTo2Text(hours) : QString(); }

// Adds one shift row numbered after the rows already in `rows`. The hours are the day difference
// times 24, e.g. leave minus arrival of 0.3125 days gives Kol 7.5. For an open shift the leave
// column stays empty but the hours still run to `leave`, which is the `now` passed in.
void AddShift(OwnedList<AListOtch>& rows, const AListTabelVrem& e, TDateTime leave, bool open) {
    auto r = std::make_unique<AListOtch>();
    r->ID = qint32(rows.size()) + 1;
    r->PokV[0] = e.Naim_OB;
    r->PokV[1] = DateTimeText(e.DatPrih);
    r->PokV[2] = open ? QString() : DateTimeText(leave);
    r->Kol = (leave - e.DatPrih) * 24;
    r->PokV[3] = HoursText(r->Kol);
    rows.push_back(std::move(r));
}

// The entries of network mode: the TABEL rows of the period and the open ones.
OwnedList<AListTabelVrem> NetworkEntries() {
    OwnedList<AListTabelVrem> out;
    // Each TimesheetRow of the dialog's period becomes a newly owned entry; only the six fields
    // below are copied.
    for (const TimesheetRow& row : LoadTimesheetRows(TheDialogExchange().PeriodStart, TheDialogExchange().PeriodEnd)) {
        auto e = std::make_unique<AListTabelVrem>();
        e->ID_OB = row.IDOB;
        e->Naim_OB = row.Name;
        e->DatRegP = row.DatRegP;
        e->DatPrih = row.DatPrih;
        e->DatRegU = row.DatRegU;
        e->DatUhod = row.DatUhod;
        out.push_back(std::move(e));
    }
    return out;
}

} // namespace

// Both lists are rebuilt from nothing on each call, so a call that finds no shifts leaves them
// empty.
void BuildTimesheetRows(const OwnedList<AListTabelVrem>& entries, const OwnedList<AListKas>& checks, TDateTime now) {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch);
    FreeRecordList(m.ListOtch2);
    // The map only sums the hours; `order` keeps the names separately so the later sort starts
    // from first-met order.
    std::map<QString, double> hours; // by name
    std::vector<QString> order;      // names in the order first met
    for (const auto& e : entries) {
        // Entries without an arrival or a leave, or whose arrival falls outside the period, are
        // left out; the leave may lie after the period's end.
        if (!Set(e->DatPrih) || !Set(e->DatUhod) || !InReportPeriod(e->DatPrih))
            continue;
        auto [it, added] = hours.emplace(e->Naim_OB, 0.0);
        if (added)
            order.push_back(e->Naim_OB);
        // Hours add up per exact name, e.g. shifts of 8 and 4.5 hours give 12.5.
        it->second += (e->DatUhod - e->DatPrih) * 24;
        AddShift(m.ListOtch2, *e, e->DatUhod, false);
    }
    // A second pass puts the open shifts after all finished ones; their hours are not added to the
    // summary.
    for (const auto& e : entries)
        if (Set(e->DatPrih) && !Set(e->DatUhod))
            AddShift(m.ListOtch2, *e, now, true);

    // The order ignores case, and names equal apart from case keep the order they were first met
    // in. They are still different map keys, so "anna" and "Anna" give two summary rows.
    std::stable_sort(order.begin(), order.end(),
                     [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    for (const QString& name : order) {
        auto r = std::make_unique<AListOtch>();
        r->ID = qint32(m.ListOtch.size()) + 1;
        r->PokV[0] = name;
        r->Kol = hours[name];
        r->PokV[1] = RoundTo2Text(r->Kol);
        int count = 0;
        double sum = 0;
        // Every check is scanned for every worker, matched by exact name and IsCheckInPeriod; the
        // sum is rounded with RoundMoney after each addition.
        for (const auto& k : checks)
            if (k->Naim_OB == name && IsCheckInPeriod(*k)) {
                ++count;
                sum = RoundMoney(sum + k->Sum_Itg);
            }
        r->Otvets = count;
        r->Cena = sum;
        // A zero count and a sum below 0.01 show as empty cells.
        r->PokV[2] = count > 0 ? QString::number(count) : QString();
        r->PokV[3] = sum >= 0.01 ? RoundMoneyText(sum) : QString();
        m.ListOtch.push_back(std::move(r));
    }
}

void BindTimesheetDataSet() {
    BindReportRows(TheReportComponents().frxUserDataSet_Rabotn, TheModel().ListOtch2, WorkerRowFields());
}

void LinkBar_FasReportItems7Click() {
    TheDialogExchange().DialogMode = 0;
    if (!ChooseReportPeriodDialog())
        return;
    Model& m = TheModel();
    PrepareReportComponents();
    // Read once, so every open shift ends at the same moment.
    const TDateTime now = ServerNow();
    if (IsNetworkMode()) {
        const OwnedList<AListTabelVrem> entries = NetworkEntries();
        // Loads the period's history; BuildTimesheetRows then reads the checks from ListKasPeriod.
        LoadHistoryForPeriodFromDb(0, 0, 0, 0, 0, 0, QString(), TheDialogExchange().PeriodStart,
                                   TheDialogExchange().PeriodEnd);
        BuildTimesheetRows(entries, m.ListKasPeriod, now);
    } else {
        BuildTimesheetRows(m.ListTabelVrem, HistoryChecks(), now);
    }
    // Nothing is printed when the period has neither summary nor shift rows.
    if (m.ListOtch.empty() && m.ListOtch2.empty())
        return;
    ReportComponents& rc = TheReportComponents();
    // Both data sets start at their first record and end at their list's size, so each band walks
    // the rows just built.
    rc.frxUserDataSet_Otch.RecNo = 0;
    rc.frxUserDataSet_Otch.RangeEndCount = int(m.ListOtch.size());
    rc.frxUserDataSet_Rabotn.RecNo = 0;
    rc.frxUserDataSet_Rabotn.RangeEndCount = int(m.ListOtch2.size());
    Report& report = rc.frxReport_Tabel;
    // The built-in layout is set only when the report has none, so a layout already there is kept.
    if (report.builtInLayout().isEmpty())
        report.setBuiltInLayout(QStringLiteral(":/reports/layouts/timesheet.xml"));
    report.ReportName = UiLine(UiLineId::TimeSheet);
    SetReportVariables(report);
    // Nk_Chas carries the caption of the hours column.
    SetReportVariable(QStringLiteral("Nk_Chas"), UiLine(UiLineId::Hours), report);
    PrintOrPreviewReport(report);
}
