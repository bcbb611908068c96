/*
 * Builds the report of one day close in two forms: a printed report or a saved workbook, chosen by
 * ZK2 in ShowDayCloseReport. Both forms share the model's row lists. BuildDayCloseRows fills
 * ListOtch, ListOtchOtv, ListOtchBl, ListOtch2 and ListUdalBlZDen for the period in force, and the
 * data sets bound by BindDayCloseDataSets read them. FillDayCloseSheet writes its own cells and
 * fills only the worker and removed-dish lists it needs. Every path ends with FreeDayCloseRows, so
 * no rows outlive one report. ShowEarlierDayClose sets the period of an earlier close and loads
 * its checks before it hands the close to the same path.
 */
#include "cashdesk/reports/day_close_report.h"

#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_fields.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_rows.h"
#include "cashdesk/reports/report_seams.h"
#include "cashdesk/reports/sales_reports.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/report_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/desktop/special_folders.h"
#include "platform/report/report.h"
#include "platform/spreadsheet/sheet_viewer.h"
#include "platform/spreadsheet/spreadsheet.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include <QDateTime>
#include <QDir>

#include <cmath>

namespace {
// Passed as the `align` argument of ExcelSetCell through the `cell` helper in FillDayCloseSheet.
constexpr int kLeft = -4131, kCentre = -4108;

// Linear search of ListKuh that returns the Povar of the first entry with this ID. An unknown ID
// gives an empty text, and the caller then adds no station to the row name.
QString StationName(qint32 id) {
    for (const auto& k : TheModel().ListKuh)
        if (k->ID == id)
            return k->Povar;
    return {};
}
} // namespace

// Gives the close's time and long date, preceded by the start's time and long date only when the
// start is past 40000.
QString DayClosePeriodText(const AListZDen& z) {
    QString out;
    // A VremNach of 40000 or less leaves out the whole start part, including the " - " separator.
    if (z.VremNach > 40000)
        out = FormatTimeHM(z.VremNach) + QStringLiteral("  ") + FormatDateLong(z.VremNach) + QStringLiteral(" - ");
    return out + FormatTimeHM(z.VremZkr) + QStringLiteral("  ") + FormatDateLong(z.VremZkr);
}

// Clears the list before filling it, so calling this twice for one close does not duplicate
// entries.
void CollectDayCloseRows(const AListZDen& close) {
    Model& m = TheModel();
    FreeRecordList(m.ListUdalBlZDen);
    if (IsNetworkMode()) {
        // Network mode takes its rows only from the database query for the close's period and the
        // current establishment, and the local journal is not read.
        LoadRemovedDishesFromDb(m.ListUdalBlZDen, close.VremNach, close.VremZkr, TheSettings().CurZavedId);
        return;
    }
    for (const auto& u : m.ListUdalBl) {
        // Both bounds are inclusive, so a removal stamped exactly at VremNach or VremZkr is kept.
        if (u->DatUdl < close.VremNach || u->DatUdl > close.VremZkr)
            continue;
        // Each entry is copied, so FreeDayCloseRows frees only these copies and the ListUdalBl
        // journal stays as it was.
        m.ListUdalBlZDen.push_back(std::make_unique<AListUdalBl>(*u));
    }
}

// The order of steps matters: the grouping into ListOtchOtv reads ListOtch in the order
// BuildDishSalesTotals leaves it, and only afterwards is ListOtch sorted for the dish rows.
void BuildDayCloseRows(const AListZDen& close) {
    Model& m = TheModel();
    const Settings& s = TheSettings();
    BuildDishSalesTotals(true);
    FreeRecordList(m.ListOtchOtv);
    AListOtch* run = nullptr;
    for (const auto& d : m.ListOtch) {
        // A new responsible row starts whenever Otvets or OtvKuh differs from the previous dish.
        // Only consecutive dishes are merged, so a pair that recurs after another pair gets a
        // second row.
        if (!run || run->Otvets != d->Otvets || run->OtvKuh != d->OtvKuh) {
            auto r = std::make_unique<AListOtch>();
            // Otvets values of 4 or more get no role name, and the row is then named by its
            // station alone, or left blank.
            QString name = d->Otvets < 4 ? m.RoleNames[d->Otvets] : QString();
            const QString station = StationName(d->OtvKuh);
            // The station is appended only when SpisKuh is set and the ID was found. For example,
            // role "Cook" with station "Grill" gives "Cook - Grill".
            if (s.SpisKuh && !station.isEmpty())
                name += QStringLiteral(" - ") + station;
            r->PokV[0] = name;
            r->Otvets = d->Otvets;
            r->OtvKuh = d->OtvKuh;
            run = r.get();
            m.ListOtchOtv.push_back(std::move(r));
        }
        // The running sums are rounded at each addition. For example, dishes of one run with Kol 2
        // and 1 and Cena 300 and 150 give a row with Kol 3 and Cena 450.
        run->Kol = RoundQty(run->Kol + d->Kol);
        run->Cena = RoundMoney(run->Cena + d->Cena);
    }
    // The sort comes after the grouping, so it orders only the dish rows copied below and has no
    // effect on ListOtchOtv.
    SortReportRows(m.ListOtch, 17, true);
    FreeRecordList(m.ListOtchBl);
    for (const auto& d : m.ListOtch) {
        auto r = std::make_unique<AListOtch>();
        r->PokV[0] = d->PokV[0];
        r->Kol = d->Kol;
        r->Cena = RoundMoney(d->Cena);
        r->Otvets = d->Otvets;
        r->OtvKuh = d->OtvKuh;
        m.ListOtchBl.push_back(std::move(r));
    }
    // With IspDanBO off or no ListOB entries, the worker list is emptied so the bound data set
    // shows no rows.
    if (!s.IspDanBO || m.ListOB.empty())
        FreeRecordList(m.ListOtch2);
    else
        BuildWorkerTotals();
    // Failing to read the removed dishes must not stop the report, so any exception is dropped and
    // ListUdalBlZDen keeps whatever was filled before the failure.
    try {
        CollectDayCloseRows(close);
    } catch (...) {
        // The report goes on without the removed dishes.
    }
}

// Called after every print, preview or workbook attempt, on success and on failure alike.
void FreeDayCloseRows() {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch);
    FreeRecordList(m.ListOtch2);
    FreeRecordList(m.ListOtchOtv);
    FreeRecordList(m.ListOtchBl);
    FreeRecordList(m.ListUdalBlZDen);
}

namespace {
// The sums by responsible role (ListOtchOtv).
constexpr ReportField<AListOtch> kResponsibleFields[] = {
    {"naim", FirstText},
    {"kol", KolWholeText},
    {"cena", CenaMoneyText},
};
constexpr ReportRowFields kResponsibleRows{false, 0, kResponsibleFields};

// The dishes sold (ListOtchBl).
constexpr ReportField<AListOtch> kDishFields[] = {
    {"naim", FirstText},
    {"kol", KolQtyText},
    {"cena", CenaMoneyText},
    {"cenas",
     [](const AListOtch& r) {
         // The unit text follows the amount only when Dob_DE is set, for example "450.00 "
         // followed by Dob_DE_Text.
         QString t = MoneyText(r.Cena);
         if (TheSettings().Dob_DE)
             t += QLatin1Char(' ') + TheSettings().Dob_DE_Text;
         return t;
     }},
};
constexpr ReportRowFields kDishRows{false, 0, kDishFields};

// The dishes removed in the close's period (ListUdalBlZDen).
constexpr ReportField<AListUdalBl> kRemovedFields[] = {
    {"dat_d", [](const AListUdalBl& u) { return DateToStr(u.DatUdl) + QLatin1Char(' ') + FormatTimeHM(u.DatUdl); }},
    {"stol_d", [](const AListUdalBl& u) { return QString::number(u.Stol); }},
    {"nchet", [](const AListUdalBl& u) { return QString::number(u.NChet); }},
    {"nam_bludo", [](const AListUdalBl& u) { return u.NaimBl; }},
    {"kol_d", [](const AListUdalBl& u) { return QtyDot(u.Kol); }},
    {"fio_d", [](const AListUdalBl& u) { return u.Kto; }},
    {"prim_d", [](const AListUdalBl& u) { return u.Prim; }},
    {"spis_d", [](const AListUdalBl& u) { return UiLine(u.Spis ? 463 : 462); }},
};
} // namespace

// Connects each data set to its model list. The number of rows a data set yields is set
// separately, through RangeEndCount in PrintDayCloseReport.
void BindDayCloseDataSets() {
    ReportComponents& rc = TheReportComponents();
    Model& m = TheModel();
    BindReportRows(rc.frxUserDataSet_Otvetstv, m.ListOtchOtv, kResponsibleRows);
    BindReportRows(rc.frxUserDataSet_Bludo, m.ListOtchBl, kDishRows);
    BindReportRows(rc.frxUserDataSet_Rabotn, m.ListOtch2, WorkerRowFields());
    BindReportRows(rc.frxUserDataSet_UdalBl, m.ListUdalBlZDen, ReportFields<AListUdalBl>(kRemovedFields));
}

void PrintDayCloseReport(const AListZDen& z) {
    PrepareReportComponents();
    ReportComponents& rc = TheReportComponents();
    Report& r = rc.frxReport_ZakitKassi;
    r.ReportName = UiLine(UiLineId::BalanceReport);
    SetReportVariables(r);
    SetReportText(r, "KassDen", UiLine(UiLineId::CashDay) + QStringLiteral(": ") + DateToStr(z.KasDen));
    SetReportText(r, "KassSmena", QString::number(z.Smena));
    SetReportText(r, "DatZ", DayClosePeriodText(z));
    // The count fields are written as plain numbers and the sums as money text. The cashless sum
    // is derived as SummaZkr minus Nalich: for example, 1500 closed with 1000 in cash gives 500.
    const std::pair<const char*, qint32> ints[] = {
        {"Chekov", z.Chekov},     {"Gostey", z.Gostey},     {"ChekSkid", z.ChekSkid},   {"GostSkid", z.GostSkid},
        {"ChekObsl", z.ChekObsl}, {"GostObsl", z.GostObsl}, {"ChekVnesen", z.ChekVnes}, {"ChekIzyat", z.ChekIzyt}};
    for (const auto& [name, value] : ints)
        SetReportText(r, name, QString::number(value));
    const std::pair<const char*, double> sums[] = {{"Summa", z.Summa},       {"SummSkid", z.SummSkid},
                                                   {"SummObsl", z.SummObsl}, {"SummVnesen", z.VnesenDn},
                                                   {"SummIzyat", z.IzyatDn}, {"ZakKsSum", z.SummaZkr},
                                                   {"ZakKsSumnn", z.Nalich}, {"ZakKsSumbn", z.SummaZkr - z.Nalich},
                                                   {"ZakKsSumAB", z.Avans}};
    for (const auto& [name, value] : sums)
        SetReportText(r, name, MoneyText(value));
    SetReportText(r, "ZakKs", z.Zakril);
    // The rows are built after the texts and before the range counts, because each RangeEndCount
    // is taken from the size of the list just built.
    BuildDayCloseRows(z);
    rc.frxUserDataSet_Otvetstv.RangeEndCount = int(TheModel().ListOtchOtv.size());
    rc.frxUserDataSet_Bludo.RangeEndCount = int(TheModel().ListOtchBl.size());
    rc.frxUserDataSet_Rabotn.RangeEndCount = int(TheModel().ListOtch2.size());
    rc.frxUserDataSet_UdalBl.RangeEndCount = int(TheModel().ListUdalBlZDen.size());
    // The row lists are freed on both paths; a failed print frees them and then rethrows to the
    // caller.
    try {
        PrintOrPreviewReport(r);
    } catch (...) {
        FreeDayCloseRows();
        throw;
    }
    FreeDayCloseRows();
}

// The shift suffix is added only from shift 2 on, so shift 1 and an unnumbered close share the
// plain name. Only the name part is made safe, before ".xlsx" is appended.
QString DayCloseWorkbookName(const AListZDen& z, bool first) {
    QString name = UiLine(UiLineId::CashDayClose) + QLatin1Char(' ') + FormatDateDMY(z.KasDen);
    // Later shifts of one cash date get their own file.
    if (z.Smena > 1)
        name += QStringLiteral(" №") + QString::number(z.Smena);
    if (!first)
        name += QStringLiteral("_copy");
    return SafeFileNamePart(name) + QStringLiteral(".xlsx");
}

// The layout uses fixed rows. Rows 1–4 hold the title block merged over columns 1–4, row 6 the
// table head, rows 7–11 the five count lines, and row 13 the closing total. The rows after that
// depend on the data, and the return value is the first row not written.
int FillDayCloseSheet(Spreadsheet& sheet, const AListZDen& z) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    sheet.setFontName(ReportFontName());
    const double widths[] = {32, 12, 12, 12, 5, 14, 17, 7};
    for (int c = 0; c < 8; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    auto cell = [&](int row, int col, const QString& text, int size, int align, bool bold, bool wrap) {
        ExcelSetCell(sheet, row, col, text, wrap, bold, align, size);
    };
    // Money as numbers with a money format, so that a spreadsheet sums them;
    // `unit` shows the currency unit after the amount.
    auto money = [&](int row, double value, int size, bool bold, bool wrap, bool unit = false) {
        CellStyle st;
        st.fontSize = size;
        st.bold = bold;
        st.wrap = wrap;
        st.hAlign = HAlign::Right;
        st.vAlign = VAlign::Centre;
        st.numberFormat = MoneyNumberFormat(unit && TheSettings().Dob_DE ? TheSettings().Dob_DE_Text : QString());
        sheet.setNumber(row, 4, RoundMoney(value), st);
    };
    cell(1, 1, s.Name_Zavd, 12, kCentre, true, false);
    sheet.merge(1, 1, 1, 4);
    cell(2, 1, UiLine(UiLineId::BalanceReport), 11, kCentre, false, false);
    sheet.merge(2, 1, 2, 4);
    cell(3, 1,
         UiLine(UiLineId::CashDay) + QStringLiteral(": ") + DateToStr(z.KasDen) + QStringLiteral(" №") +
             QString::number(z.Smena),
         11, kCentre, false, false);
    sheet.merge(3, 1, 3, 4);
    cell(4, 1, DayClosePeriodText(z), 11, kCentre, false, false);
    sheet.merge(4, 1, 4, 4);

    cell(6, 2, UiLine(UiLineId::OrderCount), 12, kCentre, true, true);
    cell(6, 3, UiLine(UiLineId::Guests), 12, kCentre, true, true);
    cell(6, 4, UiLine(UiLineId::Sum), 12, kCentre, true, false);
    struct Line {
        int uiLine;
        QString checks, guests;
        double sum;
        bool wrapSum;
    };
    // The bordered block from row 6 to row 11 covers exactly these five lines. Adding a line
    // requires moving that border range and the rows fixed below it.
    const Line lines[] = {
        {132, QString::number(z.Chekov), QString::number(z.Gostey), z.Summa, false},
        {505, QString::number(z.ChekSkid), QString::number(z.GostSkid), z.SummSkid, true},
        {413, QString::number(z.ChekObsl), QString::number(z.GostObsl), z.SummObsl, false},
        {1063, QString::number(z.ChekVnes), QString(), z.VnesenDn, false},
        {1027, QString::number(z.ChekIzyt), QString(), z.IzyatDn, false},
    };
    int r = 7;
    for (const Line& l : lines) {
        cell(r, 1, UiLine(l.uiLine), 12, kLeft, true, true);
        cell(r, 2, l.checks, 12, kCentre, false, false);
        if (!l.guests.isEmpty())
            cell(r, 3, l.guests, 12, kCentre, false, false);
        money(r, l.sum, 12, false, l.wrapSum);
        ++r;
    }
    sheet.setBorders(6, 1, 11, 4, BorderFromExcel(1));

    cell(13, 1, UiLine(UiLineId::ClosedBy) + QLatin1Char(' ') + z.Zakril, 12, kLeft, true, false);
    money(13, z.SummaZkr, 14, true, false, true);
    r = 14;
    auto sumRow = [&](int uiLine, double value) {
        cell(r, 1, UiLine(uiLine), 10, kLeft, true, false);
        money(r, value, 10, true, false, true);
        ++r;
    };
    // The split into cash and cashless is shown only when payment ways are in use and at least
    // 0.01 was paid in cash. The cashless amount is the closing total minus the cash.
    if (s.IspSposOpl && z.Nalich >= 0.01) {
        sumRow(855, z.Nalich);
        sumRow(856, z.SummaZkr - z.Nalich);
    }
    if (z.Avans > 0)
        sumRow(1083, z.Avans);

    // After this row `r` depends on which optional rows were written: from row 14 with no sum
    // rows, up to row 17 with all three.
    ++r; // one empty row
    if (s.IspDanBO && !m.ListOB.empty()) {
        BuildWorkerTotals();
        cell(r, 1, UiLine(UiLineId::OrdersByWorker), 12, kLeft, true, false);
        ++r;
        cell(r, 1, UiLine(UiLineId::Worker), 12, kCentre, true, true);
        cell(r, 2, UiLine(UiLineId::OrderCount), 12, kCentre, true, true);
        cell(r, 3, UiLine(UiLineId::Guests), 12, kCentre, true, true);
        cell(r, 4, UiLine(UiLineId::Sum), 12, kCentre, true, false);
        sheet.setBorders(r, 1, r, 4, BorderFromExcel(1));
        ++r;
        for (const auto& w : m.ListOtch2) {
            cell(r, 1, w->PokV[0], 12, kLeft, false, true);
            cell(r, 2, QtyTextOf(w->Kol), 12, kCentre, false, false);
            cell(r, 3, QString::number(w->Otvets), 12, kCentre, false, false);
            money(r, w->Cena, 12, false, false);
            sheet.setBorders(r, 1, r, 4, BorderFromExcel(1));
            ++r;
        }
    }

    try {
        // The workbook reads only the removed-dish list and does not call BuildDayCloseRows. A
        // failure here leaves the section out, or partly filled, instead of stopping the file.
        CollectDayCloseRows(z);
    } catch (...) {
        // The workbook goes on without the removed dishes.
    }
    if (!m.ListUdalBlZDen.empty()) {
        ++r;
        cell(r, 1, UiLine(UiLineId::RemovedDishesList), 12, kLeft, true, false);
        ++r;
        cell(r, 1, UiLine(129), 10, kCentre, true, true); // "Наименование блюд"
        cell(r, 2, UiLine(UiLineId::Table) + QStringLiteral("   ") + UiLine(UiLineId::CheckNumber), 10, kCentre, true,
             true);
        cell(r, 3, UiLine(100), 10, kCentre, true, true); // "Время, дата"
        sheet.merge(r, 3, r, 4);
        cell(r, 5, UiLine(UiLineId::QtyShort), 10, kCentre, true, true);
        cell(r, 6, UiLine(UiLineId::Worker), 10, kCentre, true, true);
        cell(r, 7, UiLine(UiLineId::Note), 10, kCentre, true, true);
        cell(r, 8, UiLine(470), 10, kCentre, true, true); // "Списано"
        sheet.setBorders(r, 1, r, 8, BorderFromExcel(1));
        ++r;
        for (const auto& u : m.ListUdalBlZDen) {
            cell(r, 1, u->NaimBl, 10, kLeft, false, true);
            // The text format is set before the cell is written, so "table - check" stays text and
            // is not read as a number or a date.
            sheet.setNumberFormat(r, 2, r, 2, QStringLiteral("@"));
            cell(r, 2, QString::number(u->Stol) + QStringLiteral(" - ") + QString::number(u->NChet), 10, kCentre, false,
                 true);
            cell(r, 3, FormatTimeHM(u->DatUdl) + QLatin1Char(' ') + DateToStr(u->DatUdl), 10, kCentre, false, true);
            sheet.merge(r, 3, r, 4);
            cell(r, 5, QtyTextOf(u->Kol), 10, kCentre, false, true);
            cell(r, 6, u->Kto, 10, kLeft, false, true);
            cell(r, 7, u->Prim, 10, kLeft, false, true);
            cell(r, 8, UiLine(u->Spis ? UiLineId::Yes : UiLineId::No), 10, kCentre, false, true);
            sheet.setBorders(r, 1, r, 8, BorderFromExcel(1));
            ++r;
        }
    }
    PageMargins margins;
    margins.left = margins.right = margins.top = margins.bottom = 12;
    sheet.setMargins(margins);
    return r;
}

// DialogText2 is cleared first, so it holds a path only when the save succeeded.
QString MakeDayCloseWorkbook(const AListZDen& z, bool first, QString* error) {
    DialogExchange& d = TheDialogExchange();
    d.DialogText2.clear();
    QString path;
    QString reason;
    Spreadsheet sheet;
    try {
        const int next = FillDayCloseSheet(sheet, z);
        PrepareSheetForFinish(sheet, false, next);
        path = EnsureDocumentsFolder() + QLatin1Char('/') + DayCloseWorkbookName(z, first);
        sheet.save(path);
    } catch (const std::exception& e) {
        reason = QString::fromUtf8(e.what());
        path.clear();
    }
    // The lists filled by FillDayCloseSheet are freed whether or not the save succeeded.
    FreeDayCloseRows();
    if (path.isEmpty()) {
        if (error)
            *error = reason;
        ShowInfo(reason, true);
        return {};
    }
    d.DialogText2 = path;
    // Shown in the program's sheet window (which names the file) or printed
    // with the program's own rendering; a workbook that is not on the screen
    // is told where it was saved.
    const bool onScreen = TheSettings().VivodEkran;
    // When ExcelStart fails, ShowOrPrintSheet is not called and the saved-at message is shown
    // instead.
    const bool done = ExcelStart() && ShowOrPrintSheet(sheet, path, onScreen, TheSettings().PrinterOtchet);
    if (!onScreen || !done)
        ShowInfo(ProgramText(ProgramTextId::FileSavedAt).arg(QDir::toNativeSeparators(path)), false);
    return path;
}

// With ZK2 set the printed report is used and the return value is empty; the `first` flag matters
// only for the workbook's name.
QString ShowDayCloseReport(const AListZDen& close, bool first) {
    if (TheSettings().ZK2) {
        PrintDayCloseReport(close);
        return {};
    }
    return MakeDayCloseWorkbook(close, first);
}

void ShowEarlierDayClose(const QDate& cashDate, int shift) {
    // Turns the date at midnight into a whole day number, and matches it against KasDen.
    const qint32 day = qint32(std::floor(ToDateTime(QDateTime(cashDate, QTime(0, 0)))));
    OwnedList<AListZDen> db;
    if (IsNetworkMode())
        LoadDayClosesFromDb(db, day, day, TheSettings().CurZavedId, TheDbGlobals().CompId);
    // Only the first close with that day and shift is shown, and the function returns after it.
    // The same day is used as both ends of the database query.
    for (const auto& z : IsNetworkMode() ? db : TheModel().ListZDen) {
        if (z->KasDen != day || z->Smena != shift)
            continue;
        // The period is set before the checks are loaded, because loading the checks and building
        // the rows both work on the period held in DialogExchange.
        TheDialogExchange().PeriodStart = z->VremNach;
        TheDialogExchange().PeriodEnd = z->VremZkr;
        // The close is copied before its checks are loaded, so the report works from its own
        // record and not from the list entry.
        const AListZDen close = *z;
        // The checks of that close, as the close counted them: this
        // workstation's (a close without sales is shown all the same).
        if (IsNetworkMode()) {
            PeriodChoice checks;
            checks.askPeriod = 0;
            checks.withLines = 1;
            checks.flagD = 1;
            SelectReportPeriod(checks);
        } else {
            CopyChecksOfPeriodFromHistory();
        }
        ShowDayCloseReport(close, false);
        return;
    }
    // Reached only when no close in the list matched both the day and the shift.
    ShowInfo(UiLine(UiLineId::NoSuchCashDate));
}
