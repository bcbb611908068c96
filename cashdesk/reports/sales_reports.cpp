/*
 * Builds the rows and totals of the sales reports and opens each report from its link-bar handler.
 * A handler asks for a period through SelectReportPeriod, runs a builder that refills ListOtch or
 * ListOtch2 from ListKasPeriod, prepares the report components, then sets the row count, the name
 * and the report variables and prints or previews. Builders and variable setters share g_totals
 * and the two model lists, so each setter must run after the builder of the same report.
 * BindSalesDataSets ties the data sets to those lists, and the responsible report resets its
 * master-detail cursor before output.
 */
#include "cashdesk/reports/sales_reports.h"

#include "core/base/program_state.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_fields.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/cash_close_reports.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_rows.h"
#include "cashdesk/reports/report_seams.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "shell/messages.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>

#include <cmath>

namespace {
// Holds the totals of the last built report. A builder resets only the members it fills, so the
// other members keep values from an earlier report.
SalesTotals g_totals;
KAVIO_PROGRAM_STATE(g_totals, g_totals = SalesTotals{});

// Adds a check's sums to a group row.
void AddCheck(AListOtch& row, const AListKas& k) {
    // Each sum is rounded after every addition, so a group total is a running rounded sum.
    row.Cena = RoundMoney(row.Cena + k.Sum_Itg);
    row.Kol = RoundQty(row.Kol + k.KolBl);
    row.Obsluz = RoundMoney(row.Obsluz + k.Obsluz);
    row.Skidka = RoundMoney(row.Skidka + k.SumSkid);
}

QDate DateOf(TDateTime t) { return FromDateTime(t).date(); }

// Weeks and months are told apart by year and number.
qint64 WeekKey(TDateTime t) {
    int year = 0;
    // weekNumber also returns the ISO year, so a late-December day in week 1 of the following year
    // is keyed with that year and joins the January days of that week.
    const int week = DateOf(t).weekNumber(&year);
    return qint64(year) * 100 + week;
}
qint64 MonthKey(TDateTime t) {
    const QDate d = DateOf(t);
    // Year Y and month 3 give Y*100+3, so no two months share a key.
    return qint64(d.year()) * 100 + d.month();
}
// The Julian day number gives one key per calendar day.
qint64 DayKey(TDateTime t) { return DateOf(t).toJulianDay(); }

TDateTime DayStart(const QDate& d) { return ToDateTime(QDateTime(d, QTime(0, 0))); }

// Runs of consecutive checks with the same key; label(groupDate, first, last).
void BuildRuns(const std::function<qint64(TDateTime)>& keyOf,
               const std::function<QString(TDateTime, bool, bool)>& label) {
    // Turns consecutive in-period checks of ListKasPeriod into ListOtch2 rows, starting a new row
    // at each key change. ListKasPeriod must be sorted by time, as CopyChecksOfPeriodFromHistory
    // leaves it, for each key to form a single run.
    Model& m = TheModel();
    FreeRecordList(m.ListOtch2);
    if (m.ListKasPeriod.empty())
        return;
    // The date of the first list entry seeds both the first key comparison and the first label.
    TDateTime groupDate = m.ListKasPeriod.front()->Dat;
    auto open = NewRow();
    bool first = true;
    int checks = 0; // of the open group
    for (const auto& k : m.ListKasPeriod) {
        if (!IsCheckInPeriod(*k))
            continue;
        // A key change closes the open row with its label. Only the first closed row gets
        // first=true, and the new group's date is that of the first check in the new run.
        if (keyOf(k->Dat) != keyOf(groupDate)) {
            open->PokV[0] = label(groupDate, first, false);
            m.ListOtch2.push_back(std::move(open));
            open = NewRow();
            first = false;
            groupDate = k->Dat;
            checks = 0;
        }
        AddCheck(*open, *k);
        ++checks;
    }
    // The last group is listed when it holds a check, also one whose every
    // dish was returned (its quantity 0).
    if (checks > 0) {
        // The final group's label gets last=true, so it can show the period's end.
        open->PokV[0] = label(groupDate, first, true);
        m.ListOtch2.push_back(std::move(open));
    }
}

// The fixed rows of the hour and weekday groupings.
void BuildFixedRows(const QStringList& names, const std::function<int(TDateTime)>& rowOf) {
    // One row per name is created first, so every hour or weekday appears even without sales. A
    // row index from rowOf that falls outside the rows is ignored.
    Model& m = TheModel();
    FreeRecordList(m.ListOtch2);
    for (const QString& n : names) {
        auto r = NewRow();
        r->PokV[0] = n;
        m.ListOtch2.push_back(std::move(r));
    }
    for (const auto& k : m.ListKasPeriod) {
        if (!IsCheckInPeriod(*k))
            continue;
        const int i = rowOf(k->Dat);
        if (i >= 0 && i < int(m.ListOtch2.size()))
            AddCheck(*m.ListOtch2[i], *k);
    }
}

void Stop1241() { ShowInfo(UiLine(UiLineId::NoSalesInPeriod)); }

// Master-detail cursor of the responsible report. BindSalesDataSets binds it, and it is reset
// before each output.
MasterDetailCursor g_responsible;
KAVIO_PROGRAM_STATE(g_responsible, g_responsible = MasterDetailCursor{});

// Only prepares the report: the record count of the data set, the name and the common variables.
// The caller prints.
void ShowReport(Report& r, ReportDataSet& ds, int rows, const QString& name) {
    ds.RangeEndCount = rows;
    r.ReportName = name;
    SetReportVariables(r);
}
} // namespace

SalesTotals& ReportTotals() { return g_totals; }

// Makes one row per record of the period, cash operations included, numbered from 1 in list order.
// All totals are reset first.
void BuildAllOrdersRows() {
    Model& m = TheModel();
    const Settings& s = TheSettings();
    FreeRecordList(m.ListOtch);
    g_totals = SalesTotals();
    int n = 0;
    for (const auto& k : m.ListKasPeriod) {
        if (!InReportPeriod(k->Dat))
            continue;
        auto r = NewRow();
        r->ID = ++n;
        r->PokV[0] = FormatDateTimeDMYHMS(k->Dat);
        // A negative table number leaves the cell empty; tables are shown counting from 1.
        if (k->NStol >= 0)
            r->PokV[1] = QString::number(k->NStol + 1);
        if (k->NChek > 0)
            r->PokV[2] = QString::number(k->NChek);
        // Depending on NeSumBlDoZk the cell shows either the number of lines of the check or its
        // dish quantity. A text of exactly "0" stays blank.
        const QString lines = s.NeSumBlDoZk ? QString::number(k->PLStol.size()) : QtyTextOf(k->KolBl);
        if (lines != QLatin1String("0"))
            r->PokV[3] = lines;
        r->PokV[4] = MoneyText(k->Sum_Itg);
        if (k->Nalich != 0)
            r->PokV[5] = MoneyText(k->Nalich);
        if (s.IspDanBO && !k->Naim_OB.trimmed().isEmpty())
            r->PokV[6] = k->Naim_OB;
        g_totals.sum = RoundMoney(g_totals.sum + k->Sum_Itg);
        // Cash is the amount received minus the change given, so 50 paid with 8 change adds 42.
        g_totals.cash = RoundMoney(g_totals.cash + k->Nalich - k->Sdacha);
        g_totals.advances = RoundMoney(g_totals.advances + k->Avans);
        m.ListOtch.push_back(std::move(r));
    }
}

// The label runs from Monday to Sunday of t's week. The first group instead starts at the period
// start, and the last group ends at the period end, both with their times.
QString WeekLabel(TDateTime t, bool firstGroup, bool lastGroup) {
    const QDate d = DateOf(t);
    const QDate monday = d.addDays(1 - d.dayOfWeek());
    const QDate sunday = monday.addDays(6);
    const QString from =
        firstGroup ? FormatDateTimeDMYHMS(TheDialogExchange().PeriodStart) : DateToStr(DayStart(monday));
    const QString to = lastGroup ? FormatDateTimeDMYHMS(TheDialogExchange().PeriodEnd) : DateToStr(DayStart(sunday));
    return from + QStringLiteral(" - ") + to;
}

QString MonthLabel(TDateTime t, bool firstGroup, bool lastGroup) {
    const QDate d = DateOf(t);
    const QDate firstDay(d.year(), d.month(), 1);
    // The day before the first of the next month is the month's last day, whatever the month's
    // length or leap year.
    const QDate lastDay = firstDay.addMonths(1).addDays(-1);
    const QString from =
        firstGroup ? FormatDateTimeDMYHMS(TheDialogExchange().PeriodStart) : DateToStr(DayStart(firstDay));
    const QString to = lastGroup ? FormatDateTimeDMYHMS(TheDialogExchange().PeriodEnd) : DateToStr(DayStart(lastDay));
    return from + QStringLiteral(" - ") + to;
}

void BuildDayRows() {
    // The first row shows the date and time of its first check and middle rows show the date only,
    // both followed by the short weekday. The last row shows only the date and time.
    BuildRuns(DayKey, [](TDateTime t, bool first, bool last) {
        if (last)
            return FormatDateTimeDMYHMS(t);
        const QString day = first ? FormatDateTimeDMYHMS(t) : DateToStr(t);
        return day + QStringLiteral(" (") + ShortDayName(t) + QLatin1Char(')');
    });
}

void BuildWeekRows() { BuildRuns(WeekKey, WeekLabel); }
void BuildMonthRows() { BuildRuns(MonthKey, MonthLabel); }

void BuildHourRows() {
    QStringList names;
    // Hour names are zero-padded, 00 to 23.
    for (int h = 0; h < 24; ++h)
        names << QStringLiteral("%1").arg(h, 2, 10, QLatin1Char('0'));
    BuildFixedRows(names, [](TDateTime t) { return FromDateTime(t).time().hour(); });
    // Unless the period asks to show all, hours whose sum is 0 or less are dropped after filling.
    if (!TheDialogExchange().PeriodShowAll) {
        auto& rows = TheModel().ListOtch2;
        rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r->Cena <= 0; }), rows.end());
    }
}

void BuildWeekdayRows() {
    QStringList names;
    for (int d = 1; d <= 7; ++d)
        names << ReportLocale().dayName(d, QLocale::LongFormat);
    // Qt numbers Monday as 1, so Monday maps to row 0, matching the names built from day 1.
    BuildFixedRows(names, [](TDateTime t) { return DateOf(t).dayOfWeek() - 1; });
}

void BuildCashDayRows() {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch2);
    OwnedList<AListZDen> db;
    // The start is floored to midnight, so the close of the first day is included even when the
    // period starts later that day. The closes come from DayClosesOfPeriod, which is given the
    // local list db.
    const double from = std::floor(TheDialogExchange().PeriodStart);
    for (const auto& z : DayClosesOfPeriod(db)) {
        if (z->KasDen < from || z->KasDen > TheDialogExchange().PeriodEnd)
            continue;
        auto r = NewRow();
        r->PokV[0] =
            FormatDateTimeDMYHMS(z->KasDen) + QStringLiteral(" (") + ShortDayName(z->KasDen) + QLatin1Char(')');
        // Each row copies the counts stored in the day close; nothing is recomputed from checks.
        r->Kol = z->Chekov;
        r->Skidka = z->SummSkid;
        r->Obsluz = z->SummObsl;
        r->Cena = z->Summa;
        m.ListOtch2.push_back(std::move(r));
    }
}

void BuildGroupedRows(int grouping) {
    // Groupings 2 to 6 choose a builder; any other value, 1 included, groups by day.
    switch (grouping) {
    case 2: BuildWeekRows(); break;
    case 3: BuildMonthRows(); break;
    case 4: BuildCashDayRows(); break;
    case 5: BuildHourRows(); break;
    case 6: BuildWeekdayRows(); break;
    default: BuildDayRows(); break;
    }
}

QString GroupingWord(int grouping) {
    switch (grouping) {
    case 2: return UiLine(UiLineId::ByWeeks);  // "неделям"
    case 3: return UiLine(UiLineId::ByMonths); // "месяцам"
    case 4: return UiLine(514);                // "кассовым дням"
    case 5: return UiLine(UiLineId::ByHours);  // "часам"
    case 6: return UiLine(1141);               // "дням недели"
    default: return UiLine(UiLineId::ByDays);
    }
}

void BuildLastHoursRows(TDateTime now) {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch2);
    const QDateTime n = FromDateTime(now);
    // end is the start of the next full hour. At 14:25 it is 15:00, so the first row covers 14:00
    // to 15:00 and the 37 rows reach back to 02:00 of the day before.
    const QDateTime end = QDateTime(n.date(), QTime(n.time().hour(), 0)).addSecs(3600);
    // Each hour holds the checks from its start up to, not including, its end,
    // so a check paid on the full hour counts once.
    for (int i = 0; i < 37; ++i) {
        const QDateTime hourEnd = end.addSecs(-3600LL * i);
        const QDateTime hourStart = hourEnd.addSecs(-3600);
        auto r = NewRow();
        r->PokV[0] = hourStart.toString(QStringLiteral("dd.MM  hh:mm"));
        // Every check in ListKasPeriod is tested against each hour, whatever the dialog period.
        // Records with NChek of 0 or below are skipped.
        for (const auto& k : m.ListKasPeriod) {
            if (k->NChek <= 0)
                continue;
            const QDateTime t = FromDateTime(k->Dat);
            if (t >= hourStart && t < hourEnd)
                AddCheck(*r, *k);
        }
        m.ListOtch2.push_back(std::move(r));
    }
}

// Merges every line of each in-period check into one ListOtch row per dish ID, using the amounts
// after the check's discount from CheckLineSums. Profit is the amount minus cost times quantity
// and counts only with a cost of at least 0.01; amount 30, cost 8 and quantity 2 give 14.
void BuildDishSalesTotals(bool sortByRole) {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch);
    g_totals.sum = 0;
    g_totals.profit = 0;
    QHash<qint32, AListOtch*> byDish;
    for (const auto& k : m.ListKasPeriod) {
        if (!IsCheckInPeriod(*k))
            continue;
        const std::vector<double> sums = CheckLineSums(k->PLStol, k->Skidka);
        for (size_t i = 0; i < k->PLStol.size(); ++i) {
            const auto& line = k->PLStol[i];
            const double s = sums[i];
            const bool costed = line->CenaKalk >= 0.01;
            const double p = costed ? Round2(s - line->CenaKalk * line->Kol) : 0;
            g_totals.sum = RoundMoney(g_totals.sum + s);
            g_totals.profit = RoundMoney(g_totals.profit + p);
            // A repeated dish adds its quantity, amount and profit to its first row. The name,
            // price text and cost stay those of the first line seen.
            if (AListOtch* row = byDish.value(line->ID)) {
                row->Kol = RoundQty(row->Kol + line->Kol);
                row->Cena = RoundMoney(row->Cena + s);
                row->Obsluz = Round2(row->Obsluz + p);
                continue;
            }
            auto r = NewRow();
            r->ID = line->ID;
            r->PokV[0] = line->Naim;
            r->PokV[2] = MoneyText(line->Cena);
            r->Kol = line->Kol;
            r->Cena = s;
            r->Otvets = line->Otvets;
            r->OtvKuh = line->OtvKuh;
            // For costed dishes, Skidka holds the cost and PokV[1] its text.
            if (costed) {
                r->Skidka = Round2(line->CenaKalk);
                r->PokV[1] = Round2DotText(line->CenaKalk);
                r->Obsluz = p;
            }
            byDish.insert(line->ID, r.get());
            m.ListOtch.push_back(std::move(r));
        }
    }
    // Rows without a dish (special lines) leave the report with their sums.
    for (auto it = m.ListOtch.begin(); it != m.ListOtch.end();) {
        if ((*it)->ID <= 0) {
            g_totals.sum = RoundMoney(g_totals.sum - (*it)->Cena);
            g_totals.profit = RoundMoney(g_totals.profit - (*it)->Obsluz);
            it = m.ListOtch.erase(it);
        } else {
            ++it;
        }
    }
    // BuildResponsibleGroups needs the role order, because it opens a group at each key change.
    // Otherwise the rows go by quantity, largest first.
    if (sortByRole)
        SortByRoleAndStation(m.ListOtch);
    else
        SortReportRows(m.ListOtch, 17, true);
}

// Makes one ListOtch2 row per trimmed Naim_OB among the in-period checks. Kol counts the checks
// and Otvets the guests. The line amounts are split by role into Otv (after discount) and OtvBS
// (before discount).
void BuildWorkerTotals() {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch2);
    g_totals.sum = 0;
    g_totals.service = 0;
    g_totals.discount = 0;
    const auto& checks = m.ListKasPeriod;
    // The caller sets the first check's count and guests itself, so firstCheck skips them here;
    // each later check adds 1 and its guests.
    auto add = [](AListOtch& row, const AListKas& k, bool firstCheck) {
        if (!firstCheck) {
            row.Kol += 1;
            row.Otvets += k.Klient;
        }
        // The lines' amounts as the check counts them, so the worker's sum is
        // the sum of his checks.
        double gross = 0, net = 0;
        const std::vector<double> sums = CheckLineSums(k.PLStol, k.Skidka);
        for (size_t i = 0; i < k.PLStol.size(); ++i) {
            const auto& line = k.PLStol[i];
            const double g = RoundMoney(line->Cena * line->Kol);
            const double s = sums[i];
            // Lines with a role of 4 or above are counted under role 0.
            const int role = line->Otvets < 4 ? line->Otvets : 0;
            row.Otv[role] = RoundMoney(row.Otv[role] + s);
            row.OtvBS[role] = RoundMoney(row.OtvBS[role] + g);
            gross = RoundMoney(gross + g);
            net = RoundMoney(net + s);
        }
        // The discount is gross minus net, so lines worth 100 before and 90 after give 10. The
        // row's sum adds the check's service to the net, for example 90 plus a service of 5 gives
        // 95.
        const double discount = RoundMoney(gross - net);
        const double cena = RoundMoney(net + k.Obsluz);
        row.Skidka = RoundMoney(row.Skidka + discount);
        row.Cena = RoundMoney(row.Cena + cena);
        row.Obsluz = RoundMoney(row.Obsluz + k.Obsluz);
        g_totals.sum = RoundMoney(g_totals.sum + cena);
        g_totals.service = RoundMoney(g_totals.service + k.Obsluz);
        g_totals.discount = RoundMoney(g_totals.discount + discount);
    };
    // One row per worker in the order of their first check; every later
    // check of the same name is merged into it.
    QHash<QString, AListOtch*> byName;
    for (const auto& k : checks) {
        if (!IsCheckInPeriod(*k))
            continue;
        const QString name = k->Naim_OB.trimmed();
        if (AListOtch* row = byName.value(name)) {
            add(*row, *k, false);
            continue;
        }
        auto r = NewRow();
        r->PokV[0] = name;
        r->Kol = 1;
        r->Otvets = k->Klient;
        add(*r, *k, true);
        // Workers are numbered 1, 2, … in the order of their first check.
        r->ID = int(m.ListOtch2.size()) + 1;
        byName.insert(name, r.get());
        m.ListOtch2.push_back(std::move(r));
    }
}

qint64 ResponsibleKey(const AListOtch& row) {
    // The station counts only for the kitchen role with a positive station. Any other role is
    // keyed by role alone, so role 2 with station 7 gives 2000000.
    const qint64 station = row.Otvets == RoleKitchen && row.OtvKuh > 0 ? row.OtvKuh : 0;
    return qint64(row.Otvets) * 1000000 + station;
}

QString ResponsibleName(qint32 role, qint32 station) {
    // A role outside 0..3 gets an empty name. A kitchen group gets the Povar of the ListKuh entry
    // whose ID matches the station.
    QString name = role >= 0 && role < 4 ? TheModel().RoleNames[role] : QString();
    if (role == RoleKitchen && station > 0) {
        for (const auto& kuh : TheModel().ListKuh)
            if (kuh->ID == station) {
                name += QStringLiteral(" - ") + kuh->Povar;
                break;
            }
    }
    return name;
}

void BuildResponsibleGroups() {
    // Copies the dish rows from ListOtch into ListOtch2 as details, then rebuilds ListOtch as one
    // master row per responsible key with summed quantity, amount and profit. ListOtch must
    // already be in role and station order (LoadDishRows with true), because a group opens at each
    // key change.
    Model& m = TheModel();
    FreeRecordList(m.ListOtch2);
    for (const auto& r : m.ListOtch) {
        auto d = NewRow();
        d->PokV[0] = r->PokV[0];
        d->Otvets = r->Otvets;
        d->OtvKuh = r->OtvKuh;
        d->Cena = r->Cena;
        d->Kol = r->Kol;
        d->Obsluz = r->Obsluz;
        m.ListOtch2.push_back(std::move(d));
    }
    // ListOtch is emptied only after all its rows were copied to ListOtch2.
    FreeRecordList(m.ListOtch);
    g_totals.sum = 0;
    g_totals.profit = 0;
    AListOtch* group = nullptr;
    // With a null group, the first detail always opens a group whatever key holds.
    qint64 key = -1;
    for (const auto& d : m.ListOtch2) {
        g_totals.sum = RoundMoney(g_totals.sum + d->Cena);
        g_totals.profit = RoundMoney(g_totals.profit + d->Obsluz);
        if (!group || ResponsibleKey(*d) != key) {
            auto g = NewRow();
            g->PokV[0] = ResponsibleName(d->Otvets, d->OtvKuh);
            g->Otvets = d->Otvets;
            g->OtvKuh = d->OtvKuh;
            group = g.get();
            key = ResponsibleKey(*d);
            m.ListOtch.push_back(std::move(g));
        }
        group->Kol = RoundQty(group->Kol + d->Kol);
        group->Cena = RoundMoney(group->Cena + d->Cena);
        group->Obsluz = Round2(group->Obsluz + d->Obsluz);
    }
}

namespace {
// The rows of the sales reports (ListOtch): orders, dishes, days.
constexpr ReportField<AListOtch> kSalesRowFields[] = {
    {"cena", CenaMoneyText},
    {"kol", KolQtyText},
    {"obsluz", [](const AListOtch& r) { return MoneyText(r.Obsluz); }},
    {"prib", ProfitText},
};
constexpr ReportRowFields kSalesRows{true, 12, kSalesRowFields};

// The grouped rows and the chart (ListOtch2).
constexpr ReportField<AListOtch> kGroupRowFields[] = {
    {"naim", FirstText},
    {"kol", KolQtyText},
    {"cena", [](const AListOtch& r) { return IfCents(r.Cena); }},
    {"cenas", CenaMoneyText},
    {"klient", [](const AListOtch& r) { return QString::number(r.Otvets); }},
    {"skidka", [](const AListOtch& r) { return IfCents(r.Skidka); }},
    {"obsluz", [](const AListOtch& r) { return IfCents(r.Obsluz); }},
    {"obsluzs", [](const AListOtch& r) { return MoneyText(r.Obsluz); }},
    {"otvkuh", [](const AListOtch& r) { return IfCents(r.Otv[0]); }},
    {"otvbar", [](const AListOtch& r) { return IfCents(r.Otv[1]); }},
    {"otvof", [](const AListOtch& r) { return IfCents(r.Otv[2]); }},
    {"otvkas", [](const AListOtch& r) { return IfCents(r.Otv[3]); }},
};
constexpr ReportRowFields kGroupRows{false, 0, kGroupRowFields};

// The responsible roles (ListOtch) and their dishes (ListOtch2).
constexpr ReportField<AListOtch> kResponsibleFields[] = {
    {"otvetstv", FirstText},
    {"sumotv", CenaMoneyText},
    {"sumk", KolQtyText},
    {"prib", ProfitText},
};
constexpr ReportRowFields kResponsibleRows{false, 0, kResponsibleFields};
constexpr ReportField<AListOtch> kResponsibleDishFields[] = {
    {"datte", FirstText},
    {"kolb", KolQtyText},
    {"summ", CenaMoneyText},
    {"prib", ProfitText},
};
constexpr ReportRowFields kResponsibleDishRows{false, 0, kResponsibleDishFields};
} // namespace

void BindSalesDataSets() {
    ReportComponents& rc = TheReportComponents();
    Model& m = TheModel();
    // The model lists are bound by reference, so a builder that refills them feeds the next report
    // without binding again.
    BindReportRows(rc.frxUserDataSet_Otch, m.ListOtch, kSalesRows);
    BindReportRows(rc.frxUserDataSet_Diagr, m.ListOtch2, kGroupRows);
    // The responsible cursor pairs the ListOtch masters with the ListOtch2 details by
    // ResponsibleKey.
    g_responsible.bind(rc.frxUserDataSet2, rc.frxUserDataSet3, m.ListOtch, m.ListOtch2, ResponsibleKey, ResponsibleKey,
                       kResponsibleRows, kResponsibleDishRows);
}

void SetAllOrdersVariables(Report& r) {
    SetReportText(r, "summ", MoneyText(g_totals.sum));
    SetReportText(r, "av", MoneyText(g_totals.advances));
    const bool ways = TheSettings().IspSposOpl;
    // The cash and non-cash memos show only when payment ways are in use. Non-cash is the sum
    // minus cash, so 500 with 320 cash gives 180.
    r.setVisible(QStringLiteral("Memo20"), ways);
    r.setVisible(QStringLiteral("Memo21"), ways);
    if (ways) {
        SetReportText(r, "nn", MoneyText(g_totals.cash));
        SetReportText(r, "bn", MoneyText(RoundMoney(g_totals.sum - g_totals.cash)));
    }
}

void SetGroupedVariables(Report& r, int grouping) {
    double kol = 0, sk = 0, ob = 0, aa = 0;
    // These totals are summed again from the ListOtch2 rows; g_totals is not used.
    for (const auto& row : TheModel().ListOtch2) {
        kol = RoundQty(kol + row->Kol);
        sk = RoundMoney(sk + row->Skidka);
        ob = RoundMoney(ob + row->Obsluz);
        aa = RoundMoney(aa + row->Cena);
    }
    SetReportText(r, "kol", QtyDot(kol));
    SetReportText(r, "sk", MoneyText(sk));
    SetReportText(r, "ob", MoneyText(ob));
    SetReportText(r, "aa", MoneyText(aa));
    // Grouping 4 changes the count caption. Groupings 5, 6 and -1 change the date column's
    // caption, and -1 is what the last-hours report passes.
    if (grouping == 4)
        SetReportText(r, "Nk_kb", UiLine(UiLineId::OrderCount));
    if (grouping == 5)
        SetReportText(r, "Nk_dt", UiLine(UiLineId::Hours));
    if (grouping == 6)
        SetReportText(r, "Nk_dt", UiLine(1139)); // "День недели"
    if (grouping == -1)
        SetReportText(r, "Nk_dt", UiLine(UiLineId::DateAndTime));
}

void SetDishVariables(Report& r) {
    SetReportText(r, "aa", MoneyText(g_totals.sum));
    SetReportText(r, "rr", Round2DotText(g_totals.profit));
}

void SetWorkerVariables(Report& r) {
    double skol = 0;
    std::array<double, 4> otv{}, otvBS{};
    for (const auto& row : TheModel().ListOtch2) {
        // Check counts are added without rounding and shown cut to a whole number.
        skol += row->Kol;
        for (int i = 0; i < 4; ++i) {
            otv[i] = RoundMoney(otv[i] + row->Otv[i]);
            otvBS[i] = RoundMoney(otvBS[i] + row->OtvBS[i]);
        }
    }
    SetReportText(r, "skol", QString::number(qint64(skol)));
    static const char* const names[] = {"sKuh", "sBar", "sOf", "sKas"};
    for (int i = 0; i < 4; ++i) {
        SetReportText(r, names[i], MoneyText(otv[i]));
        // Each role also gets a variable named with BS appended, such as sKuhBS, which holds its
        // amount before discount.
        SetReportText(r, (QByteArray(names[i]) + "BS").constData(), MoneyText(otvBS[i]));
    }
    SetReportText(r, "aa", MoneyText(g_totals.sum));
    SetReportText(r, "ob", MoneyText(g_totals.service));
    SetReportText(r, "sk", MoneyText(g_totals.discount));
    SetReportText(r, "Nk_otv", UiLine(UiLineId::Responsible));
    SetReportText(r, "Nk_otvKuh", UiLine(UiLineId::Kitchen));
    SetReportText(r, "Nk_otvBar", UiLine(42)); // "Бармен"
    SetReportText(r, "Nk_otvOf", UiLine(UiLineId::Waiter));
    SetReportText(r, "Nk_otvKas", UiLine(UiLineId::Cashier));
}

void LinkBar_FasReportItems1Click() {
    PeriodChoice c;
    c.withLines = 1;
    // Stops when SelectReportPeriod says to; it has already reported a cancelled or empty period.
    // The handler also stops quietly when no row was built.
    if (SelectReportPeriod(c))
        return;
    BuildAllOrdersRows();
    if (TheModel().ListOtch.empty())
        return;
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_VseZakz;
    ShowReport(r, TheReportComponents().frxUserDataSet_Otch, int(TheModel().ListOtch.size()),
               UiLine(UiLineId::AllOrders));
    SetAllOrdersVariables(r);
    PrintOrPreviewReport(r);
}

void LinkBar_FasReportItems2Click() {
    PeriodChoice c;
    c.offerGrouping = 1;
    if (SelectReportPeriod(c))
        return;
    // The grouping read after the dialog chooses both the builder and the word in the report name.
    const int grouping = TheDialogExchange().PeriodGrouping;
    BuildGroupedRows(grouping);
    if (TheModel().ListOtch2.empty())
        return;
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_Obs;
    ShowReport(r, TheReportComponents().frxUserDataSet_Diagr, int(TheModel().ListOtch2.size()),
               UiLine(UiLineId::OrdersBy) + QLatin1Char(' ') + GroupingWord(grouping));
    SetGroupedVariables(r, grouping);
    PrintOrPreviewReport(r);
}

void LinkBar_FasReportItems3Click() {
    // The checks of the last two days, in both modes, so the hours never show
    // what an earlier report left in the list.
    const TDateTime now = ServerNow();
    TheDialogExchange().PeriodStart = now - 2;
    TheDialogExchange().PeriodEnd = now;
    PeriodChoice c;
    // askPeriod 0 loads the fixed period without showing the dialog.
    c.askPeriod = 0;
    if (SelectReportPeriod(c))
        return;
    // The rows are built even without checks, so the report always lists 37 hours.
    BuildLastHoursRows(now);
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_Obs;
    ShowReport(r, TheReportComponents().frxUserDataSet_Diagr, int(TheModel().ListOtch2.size()),
               UiLine(122)); // "Часовые заказы за последние…"
    SetGroupedVariables(r, -1);
    PrintOrPreviewReport(r);
}

namespace {
// The dish rows of a period for the dish and responsible reports.
bool LoadDishRows(bool sortByRole) {
    PeriodChoice c;
    c.withLines = 1;
    // Returns false on a stop from the period choice, and also when no dish rows remain, in which
    // case it shows a message. True means ListOtch holds the sorted dish rows.
    if (SelectReportPeriod(c))
        return false;
    BuildDishSalesTotals(sortByRole);
    if (TheModel().ListOtch.empty()) {
        Stop1241();
        return false;
    }
    return true;
}
} // namespace

void LinkBar_ZakPoBlItems1Click() {
    if (!LoadDishRows(false))
        return;
    // When there is a sum and a profit above 0.01, the quantity order is replaced by profit,
    // smallest first.
    if (g_totals.sum >= 0.01 && g_totals.profit > 0.01)
        SortReportRows(TheModel().ListOtch, 8, false);
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_ZakPoBl;
    ShowReport(r, TheReportComponents().frxUserDataSet_Otch, int(TheModel().ListOtch.size()),
               UiLine(123)); // "Заказы по блюдам"
    SetDishVariables(r);
    PrintOrPreviewReport(r);
}

void LinkBar_ZakPoBlItems2Click() {
    if (!LoadDishRows(true))
        return;
    // Must follow LoadDishRows(true). The cursor is reset after the components are prepared, so
    // the detail walk starts at row 0 with the first group's key.
    BuildResponsibleGroups();
    PrepareReportComponents();
    g_responsible.reset();
    Report& r = TheReportComponents().frxReport_BlpoOtv;
    // The row count is that of the master list, the responsible groups.
    ShowReport(r, TheReportComponents().frxUserDataSet2, int(TheModel().ListOtch.size()),
               UiLine(415)); // "Заказы по ответственным за…"
    SetReportText(r, "Nk_dt", UiLine(UiLineId::ItemName));
    SetReportText(r, "aa", MoneyText(g_totals.sum));
    SetReportText(r, "rr", MoneyText(g_totals.profit));
    PrintOrPreviewReport(r);
}

void LinkBar_FasReportItems6Click() {
    PeriodChoice c;
    c.withLines = 1;
    if (SelectReportPeriod(c))
        return;
    BuildWorkerTotals();
    // An empty ListOtch2 here means the period held no in-period checks.
    if (TheModel().ListOtch2.empty()) {
        Stop1241();
        return;
    }
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_Rabotn;
    ShowReport(r, TheReportComponents().frxUserDataSet_Diagr, int(TheModel().ListOtch2.size()),
               UiLine(UiLineId::OrdersByWorker));
    SetWorkerVariables(r);
    PrintOrPreviewReport(r);
}
