/*
 * Builds the cash close reports: short and medium reports over day closes, a full report over the
 * period's checks with each check's pages appended, the stop list, removed dishes and returns.
 * Each LinkBar handler chooses a period where needed and fills the model's ListOtch and ListOtch2
 * through a Build function. It stops when these are empty, and otherwise prepares the components,
 * sizes the data sets, sets the common and total variables, and prints or previews. The Build
 * functions reset g_totals and the handlers read it afterwards, so building must come first. The
 * master and detail reports read through two MasterDetailCursors, bound by BindCashCloseDataSets
 * and reset before each run. In network mode, closes, removals and returns are loaded into a
 * handler's local list; otherwise the model's lists are used.
 */
#include "cashdesk/reports/cash_close_reports.h"

#include "core/base/program_state.h"
#include "cashdesk/printing/check_printing.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_fields.h"
#include "cashdesk/printing/report_output.h"
#include "cashdesk/reports/report_layouts.h"
#include "cashdesk/reports/report_rows.h"
#include "cashdesk/cash/report_period.h"
#include "cashdesk/reports/report_seams.h"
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
#include "platform/report/prepared_report.h"
#include "platform/report/report.h"
#include "shell/messages.h"

#include <algorithm>
#include <cmath>

namespace {
// The sums of the last built report, read by SetCloseSumVariables and the handlers.
CashCloseTotals g_totals;
MasterDetailCursor g_medium;
MasterDetailCursor g_stopList;
KAVIO_PROGRAM_STATE(g_totals, g_totals = CashCloseTotals{});
KAVIO_PROGRAM_STATE(g_medium, g_medium = MasterDetailCursor{});
KAVIO_PROGRAM_STATE(g_stopList, g_stopList = MasterDetailCursor{});

// A whole cash day within the period (the day's number against the day of
// the period's start, so a period starting in the morning keeps that day).
bool CashDayInPeriod(qint32 kasDen) {
    // Only the start is floored. A start of 45000.75 admits KasDen 45000, and an end of 45010.5
    // admits 45010 but not 45011.
    return kasDen >= std::floor(TheDialogExchange().PeriodStart) && kasDen <= TheDialogExchange().PeriodEnd;
}

// SetReportVariables comes after the name because it copies ReportName into Zakr.
void Prepare(Report& r, ReportDataSet& ds, int rows, int nameLine) {
    ds.RangeEndCount = rows;
    r.ReportName = UiLine(nameLine);
    SetReportVariables(r);
}
} // namespace

CashCloseTotals& CashTotalsOfReport() { return g_totals; }

// Outside network mode, `db` is ignored and the model's list is returned. Otherwise the result
// refers to `db`, so the caller's list must outlive its use.
const OwnedList<AListZDen>& DayClosesOfPeriod(OwnedList<AListZDen>& db) {
    if (!IsNetworkMode())
        return TheModel().ListZDen;
    FreeRecordList(db);
    LoadDayClosesFromDb(db, std::floor(TheDialogExchange().PeriodStart), TheDialogExchange().PeriodEnd,
                        TheSettings().CurZavedId, TheDbGlobals().CompId);
    return db;
}

// A null list means ListZDen. IDs count only the closes within the period, from 1. Cash removes
// deposits and adds back withdrawals: Nalich 1000, VnesenDn 200 and IzyatDn 50 give 850.
void BuildShortCloseRows(const OwnedList<AListZDen>* closes) {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch);
    g_totals = CashCloseTotals();
    int n = 0;
    for (const auto& z : closes ? *closes : m.ListZDen) {
        if (!CashDayInPeriod(z->KasDen))
            continue;
        auto r = NewRow();
        r->ID = ++n;
        r->PokV[0] = FormatDateDMY(z->KasDen) + QStringLiteral(" №") + QString::number(z->Smena);
        r->PokV[1] = QString::number(z->Chekov);
        r->PokV[2] = IfCents(z->SummSkid);
        r->PokV[3] = IfCents(z->SummObsl);
        r->PokV[4] = MoneyText(z->Summa);
        const double cash = RoundMoney(z->Nalich - z->VnesenDn + z->IzyatDn);
        r->PokV[5] = IfCents(cash);
        r->PokV[6] = IfCents(z->Avans);
        r->PokV[7] = z->Zakril;
        g_totals.sum = RoundMoney(g_totals.sum + z->Summa);
        g_totals.cash = RoundMoney(g_totals.cash + cash);
        g_totals.advances = RoundMoney(g_totals.advances + z->Avans);
        m.ListOtch.push_back(std::move(r));
    }
}

// A master's ID is its index in `list`, not a running count, and its checks carry the same ID for
// the cursor to link them. The master's OtvKuh, Otvets, Cena and Skidka carry KasDen, Smena,
// SummaZkr and Nalich for kCloseFields to read, and Kol holds the number of checks.
void BuildMediumCloseRows(const OwnedList<AListZDen>* closes) {
    Model& m = TheModel();
    const Settings& s = TheSettings();
    const OwnedList<AListZDen>& list = closes ? *closes : m.ListZDen;
    FreeRecordList(m.ListOtch);
    FreeRecordList(m.ListOtch2);
    g_totals = CashCloseTotals();
    for (size_t i = 0; i < list.size(); ++i) {
        const AListZDen& z = *list[i];
        if (!CashDayInPeriod(z.KasDen))
            continue;
        auto master = NewRow();
        master->ID = qint32(i);
        master->PokV[0] = z.Zakril;
        master->OtvKuh = z.KasDen;
        master->Otvets = z.Smena;
        master->Cena = z.SummaZkr;
        master->Skidka = z.Nalich;
        int count = 0;
        for (const auto& k : m.ListKasPeriod) {
            // Checks are matched by time from VremNach to VremZkr inclusive, not by cash day.
            if (k->Dat < z.VremNach || k->Dat > z.VremZkr)
                continue;
            auto d = NewRow();
            d->ID = master->ID;
            d->PokV[0] = QString::number(++count);
            d->PokV[1] = FormatDateTimeDMYHMS(k->Dat);
            d->PokV[2] = QString::number(k->NStol + 1);
            // NeSumBlDoZk selects the number of lines; otherwise the text is the item quantity.
            d->PokV[4] = s.NeSumBlDoZk ? QString::number(k->PLStol.size()) : QtyTextOf(k->KolBl);
            d->PokV[5] = MoneyText(k->Sum_Itg);
            // An NChek of zero or less marks a cash in or out. It always shows its cash, is
            // labelled CashIn or CashOut by the sign of Sum_Itg, loses its table and item columns,
            // and stays out of the totals. Checks show their cash only above 0.01.
            const bool cashOperation = k->NChek <= 0;
            if (k->Nalich > 0.01 || cashOperation)
                d->PokV[6] = MoneyText(k->Nalich);
            if (s.IspDanBO && !k->Naim_OB.trimmed().isEmpty())
                d->PokV[7] = k->Naim_OB;
            if (!cashOperation) {
                d->PokV[3] = QString::number(k->NChek);
                g_totals.sum = RoundMoney(g_totals.sum + k->Sum_Itg);
                g_totals.cash = RoundMoney(g_totals.cash + k->Nalich - k->Sdacha);
                g_totals.advances = RoundMoney(g_totals.advances + k->Avans);
            } else {
                d->PokV[7] = UiLine(k->Sum_Itg <= 0 ? UiLineId::CashOut : UiLineId::CashIn);
                d->PokV[2].clear();
                d->PokV[4].clear();
            }
            m.ListOtch.push_back(std::move(d));
        }
        master->Kol = count;
        m.ListOtch2.push_back(std::move(master));
    }
}

// Checks outside InReportPeriod are dropped from ListKasPeriod itself, so the report's row count
// and AppendCheckPages see only the remaining ones. Here the sum takes advances off (net + Obsluz
// − Avans), while cash counts only real checks (NChek > 0), net of change.
void BuildFullCloseTotals() {
    Model& m = TheModel();
    g_totals = CashCloseTotals();
    // ListKasPeriod holds the report's own copies: dropping some frees
    // nothing the history or the shift still use.
    auto& list = m.ListKasPeriod;
    list.erase(std::remove_if(list.begin(), list.end(), [](const auto& k) { return !InReportPeriod(k->Dat); }),
               list.end());
    for (const auto& k : list) {
        double gross = 0, net = 0;
        for (const auto& line : k->PLStol) {
            gross = RoundMoney(gross + RoundMoney(line->Cena * line->Kol));
            net = RoundMoney(net + LineSumWithDiscount(*line, k->Skidka));
        }
        g_totals.discount = RoundMoney(g_totals.discount + RoundMoney(gross - net));
        g_totals.sum = RoundMoney(g_totals.sum + RoundMoney(net + k->Obsluz - k->Avans));
        g_totals.service = RoundMoney(g_totals.service + k->Obsluz);
        g_totals.advances = RoundMoney(g_totals.advances + k->Avans);
        if (k->NChek > 0)
            g_totals.cash = RoundMoney(g_totals.cash + k->Nalich - k->Sdacha);
    }
}

// Every dish gives a detail with ID t, but a master, with Otvets t, is made only for a type that
// has dishes. The quantity left counts only when StopListBl is 1 and the dish is not Beskon;
// otherwise it is 0. The price is always shown, the quantity and sum only for a positive
// remainder, e.g. 3 at 120 gives 360.
void BuildStopListRows() {
    Model& m = TheModel();
    const Settings& s = TheSettings();
    FreeRecordList(m.ListOtch);
    FreeRecordList(m.ListOtch2);
    g_totals = CashCloseTotals();
    for (size_t t = 0; t < m.ListTip.size(); ++t) {
        const AListTip& tip = *m.ListTip[t];
        double kol = 0, sum = 0;
        int n = 0;
        for (const auto& bl : tip.Bludi) {
            auto d = NewRow();
            d->ID = qint32(t);
            d->PokV[0] = QString::number(++n);
            d->PokV[1] = bl->Naim_Bl;
            const double rest = s.StopListBl == 1 && !bl->Beskon ? bl->KolSL : 0;
            if (rest > 0) {
                d->PokV[2] = QtyTextOf(rest);
                d->PokV[4] = MoneyText(bl->Cena * rest);
            }
            d->PokV[3] = MoneyText(bl->Cena);
            kol = RoundQty(kol + rest);
            sum = RoundMoney(sum + bl->Cena * rest);
            m.ListOtch.push_back(std::move(d));
        }
        g_totals.stopList = RoundMoney(g_totals.stopList + sum);
        if (n > 0) {
            auto master = NewRow();
            master->Otvets = qint32(t);
            master->PokV[0] = tip.Naim_Tip;
            master->Kol = kol;
            master->Cena = sum;
            m.ListOtch2.push_back(std::move(master));
        }
    }
}

// Only removals within InReportPeriod are kept; this report has no totals.
void BuildRemovedDishRows(const OwnedList<AListUdalBl>* removals) {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch);
    for (const auto& u : removals ? *removals : m.ListUdalBl) {
        if (!InReportPeriod(u->DatUdl))
            continue;
        auto r = NewRow();
        r->PokV[0] = FormatDateTimeDMYHMS(u->DatUdl);
        r->PokV[1] = QString::number(u->NChet);
        r->PokV[2] = u->NaimBl;
        r->PokV[3] = QtyTextOf(u->Kol);
        r->PokV[4] = u->Kto;
        r->PokV[5] = u->Prim;
        r->PokV[6] = UiLine(u->Spis ? UiLineId::Yes : UiLineId::No);
        m.ListOtch.push_back(std::move(r));
    }
}

// The price per item is CENA / KOL, rounded, e.g. 150 for 2 gives 75. Below 0.001 the whole CENA
// is shown, which avoids dividing by zero. p6 stays empty, and Kol holds the return's time.
void BuildReturnRows(const OwnedList<AListVozvBl>* returns) {
    Model& m = TheModel();
    FreeRecordList(m.ListOtch);
    for (const auto& v : returns ? *returns : m.ListVozvBl) {
        if (!InReportPeriod(v->DAT))
            continue;
        auto r = NewRow();
        const AListBl* dish = FindDishById(v->IDBL);
        r->PokV[0] = dish ? dish->Naim_nBl : QString();
        r->PokV[1] = v->NDOC;
        r->PokV[2] = QString::number(v->KASS);
        r->PokV[3] = FormatDateTimeDMYHMS(v->DAT);
        r->PokV[4] = QtyTextOf(v->KOL);
        // CENA is what the returned quantity refunded: the price is its share
        // of one item, the sum is CENA itself.
        r->PokV[6] = MoneyText(v->KOL >= 0.001 ? RoundMoney(v->CENA / v->KOL) : v->CENA);
        r->PokV[7] = MoneyText(v->CENA);
        r->Kol = v->DAT;
        m.ListOtch.push_back(std::move(r));
    }
    SortReportRows(m.ListOtch, 1, false);
}

namespace {
// The day closes of the medium cash report (ListOtch2) and their checks
// (ListOtch, p1 to p8).
constexpr ReportField<AListOtch> kCloseFields[] = {
    {"naim", FirstText},
    {"kasden",
     [](const AListOtch& r) { return FormatDateLong(r.OtvKuh) + QStringLiteral(" №") + QString::number(r.Otvets); }},
    {"summakd", CenaMoneyText},
    {"nal", [](const AListOtch& r) { return MoneyText(r.Skidka); }},
    {"kolch", KolWholeText},
};
// The day closes use only their own fields; their checks use only the texts p1 to p8.
constexpr ReportRowFields kCloseRows{false, 0, kCloseFields};
constexpr ReportRowFields kCloseCheckRows{false, 8, {}};

// The dish types of the stop list (ListOtch2) and their dishes (ListOtch, p1
// to p5).
constexpr ReportField<AListOtch> kStopListTypeFields[] = {
    {"naim", FirstText},
    {"datprih", [](const AListOtch& r) { return r.PokV[1]; }},
    {"kol", [](const AListOtch& r) { return r.Kol > 0 ? QtyTextOf(r.Kol) : QString(); }},
    {"cena", [](const AListOtch& r) { return r.Cena > 0 ? MoneyText(r.Cena) : QString(); }},
};
// Dish types use their own fields; their dishes use p1 to p5.
constexpr ReportRowFields kStopListTypeRows{false, 0, kStopListTypeFields};
constexpr ReportRowFields kStopListDishRows{false, 5, {}};
} // namespace

// The medium cursor links masters and details by ID. The stop-list cursor keys masters by Otvets
// (the type index) and details by ID. The lambdas keep references to the components and model
// lists, which must outlive the data sets.
void BindCashCloseDataSets() {
    ReportComponents& rc = TheReportComponents();
    Model& m = TheModel();
    g_medium.bind(
        rc.frxUserDataSet_SrednKas, rc.frxUserDataSet_SrednKas2, m.ListOtch2, m.ListOtch,
        [](const AListOtch& r) { return qint64(r.ID); }, [](const AListOtch& r) { return qint64(r.ID); }, kCloseRows,
        kCloseCheckRows);
    g_stopList.bind(
        rc.frxUserDataSet_OtchSL, rc.frxUserDataSet_OtchSL2, m.ListOtch2, m.ListOtch,
        [](const AListOtch& r) { return qint64(r.Otvets); }, [](const AListOtch& r) { return qint64(r.ID); },
        kStopListTypeRows, kStopListDishRows);
    ReportDataSet& full = rc.frxUserDataSet_PolnVivod;
    // Only Nom has a value, the 1-based record number: RecNo 0 gives "1".
    full.OnGetValue = [&full](const QString& f) -> QVariant {
        if (f.compare(QLatin1String("Nom"), Qt::CaseInsensitive) == 0)
            return QString::number(full.RecNo + 1);
        return QString();
    };
}

// Each check is copied into an order with IDKL taken from NStol and its lines copied, filled into
// the hall check layout, then prepared. Each prepared page becomes a block src.height + 6 high,
// with the number label in its top 5. A block that does not fit below `y` moves to column 1 of the
// same page when column 0 holds something, else onto a new page.
void AppendCheckPages(PreparedReport& out, const OwnedList<AListKas>& records) {
    constexpr double kPageW = 210, kPageH = 297, kMargin = 10, kColumnW = 95, kGap = 4;
    Report& check = TheReportComponents().frxReport_ChekZal;
    PreparedPage* page = nullptr;
    int column = 0;
    double y = kMargin;
    for (size_t i = 0; i < records.size(); ++i) {
        const AListKas& k = *records[i];
        AListStol order;
        order.Skidka = k.Skidka;
        order.DAT_SOZD = k.Dat;
        order.DAT_IZM = k.Dat;
        order.NChek = k.NChek;
        order.Klient = k.Klient;
        order.Naim_OB = k.Naim_OB;
        order.Otvets = k.Otvets;
        order.IDKL = k.NStol;
        order.Kod = k.Kod;
        order.ID_Dost = k.ID_Dost;
        order.Obsluz = k.Obsluz;
        order.Avans = k.Avans;
        order.Nalich = k.Nalich;
        order.Sdacha = k.Sdacha;
        for (const auto& line : k.PLStol) {
            auto copy = std::make_unique<AListStolB>();
            CopyOrderLine(*copy, *line);
            order.PLStol.push_back(std::move(copy));
        }
        FillCheckReport(order, check, false, true);
        const PreparedReport& filled = check.Prepare();
        for (const PreparedPage& src : filled.pages) {
            const double h = src.height + 6;
            // With a block of 100 (h 106), blocks start at y = 10 and 120. One at 230 would end at
            // 336, past 287, so it goes to column 1 at y = 10, with x = 10 + 95 = 105.
            if (!page || y + h > kPageH - kMargin) {
                if (page && column == 0 && y > kMargin) {
                    column = 1;
                } else {
                    out.pages.emplace_back();
                    page = &out.pages.back();
                    page->width = kPageW;
                    page->height = kPageH;
                    column = 0;
                }
                y = kMargin;
            }
            const double x = kMargin + column * kColumnW;
            PreparedItem number;
            number.objectName = QStringLiteral("Nom");
            number.rect = QRectF(x, y, 40, 5);
            number.text = QStringLiteral("№ ") + QString::number(i + 1);
            number.fontFamily = QStringLiteral("Arial");
            number.fontSize = 9;
            number.bold = true;
            page->items.push_back(number);
            for (PreparedItem item : src.items) {
                // The check's items are shifted to the column and placed below the number label.
                item.rect.translate(x, y + 5);
                page->items.push_back(std::move(item));
            }
            y += h + kGap;
        }
    }
}

// With IspSposOpl the cashless part is the sum less the cash, e.g. 1000 − 650 = 350. Without it,
// both memos are hidden and nn and bn are not set.
void SetCloseSumVariables(Report& r, const char* cashMemo, const char* cashlessMemo) {
    SetReportText(r, "summ", MoneyText(g_totals.sum));
    SetReportText(r, "av", MoneyText(g_totals.advances));
    const bool ways = TheSettings().IspSposOpl;
    r.setVisible(QString::fromLatin1(cashMemo), ways);
    r.setVisible(QString::fromLatin1(cashlessMemo), ways);
    if (ways) {
        SetReportText(r, "nn", MoneyText(g_totals.cash));
        SetReportText(r, "bn", MoneyText(RoundMoney(g_totals.sum - g_totals.cash)));
    }
}

// The local `db` keeps network closes alive while the rows are built from them.
void LinkBar_KasItems2Click() {
    TheDialogExchange().DialogMode = 0;
    if (!ChooseReportPeriodDialog())
        return;
    ChosenCashDayPeriod();
    OwnedList<AListZDen> db;
    BuildShortCloseRows(&DayClosesOfPeriod(db));
    if (TheModel().ListOtch.empty()) {
        ShowInfo(UiLine(UiLineId::NoSalesInPeriod));
        return;
    }
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_KratKas;
    Prepare(r, TheReportComponents().frxUserDataSet_Otch, int(TheModel().ListOtch.size()), 225);
    SetCloseSumVariables(r, "Memo20", "Memo21");
    PrintOrPreviewReport(r);
}

namespace {
// A close counts the checks from its start to its close time, which may lie
// beyond the dates chosen (a working day that ends after midnight): the
// checks are read again over the time the chosen closes cover. False when
// that read stopped the report.
bool LoadChecksOfCloses(const OwnedList<AListZDen>& closes, PeriodChoice choice) {
    DialogExchange& d = TheDialogExchange();
    const TDateTime start = d.PeriodStart;
    const TDateTime end = d.PeriodEnd;
    TDateTime from = start;
    TDateTime to = end;
    for (const auto& z : closes)
        if (CashDayInPeriod(z->KasDen)) {
            // For example, a period ending on the 10th at 23:59 with a close running to 02:00 on
            // the 11th is widened to that 02:00.
            if (z->VremNach > 9999)
                from = std::min(from, z->VremNach);
            to = std::max(to, z->VremZkr);
        }
    if (from >= start && to <= end)
        return true;
    choice.askPeriod = 0;
    d.PeriodStart = from;
    d.PeriodEnd = to;
    const bool stopped = SelectReportPeriod(choice);
    d.PeriodStart = start;
    d.PeriodEnd = end;
    return !stopped;
}
} // namespace

void LinkBar_KasItems4Click() {
    PeriodChoice c;
    c.withLines = 1;
    c.flagE = 1;
    if (SelectReportPeriod(c))
        return;
    OwnedList<AListZDen> db;
    const OwnedList<AListZDen>& closes = DayClosesOfPeriod(db);
    if (!LoadChecksOfCloses(closes, c))
        return;
    BuildMediumCloseRows(&closes);
    if (TheModel().ListOtch2.empty()) {
        ShowInfo(UiLine(UiLineId::NoSalesInPeriod));
        return;
    }
    PrepareReportComponents();
    // The cursor is reset before the report reads its rows.
    g_medium.reset();
    Report& r = TheReportComponents().frxReport_SrednKas;
    TheReportComponents().frxUserDataSet_SrednKas2.RangeEndCount = int(TheModel().ListOtch.size());
    Prepare(r, TheReportComponents().frxUserDataSet_SrednKas, int(TheModel().ListOtch2.size()), 226);
    SetCloseSumVariables(r, "Memo22", "Memo23");
    PrintOrPreviewReport(r);
}

void LinkBar_KasItems6Click() {
    PeriodChoice c;
    c.withLines = 1;
    c.flagD = 1;
    c.flagF = 1;
    if (SelectReportPeriod(c))
        return;
    BuildFullCloseTotals();
    Model& m = TheModel();
    // An empty period ends silently, without the message the other close reports show.
    if (m.ListKasPeriod.empty())
        return;
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_PolnVivod;
    Prepare(r, TheReportComponents().frxUserDataSet_PolnVivod, int(m.ListKasPeriod.size()), 227);
    SetReportText(r, "sk", MoneyText(g_totals.discount));
    SetReportText(r, "ob", MoneyText(g_totals.service));
    SetReportText(r, "av", MoneyText(g_totals.advances));
    SetReportText(r, "aa", MoneyText(g_totals.sum));
    const bool ways = TheSettings().IspSposOpl;
    r.setVisible(QStringLiteral("Memo_nalnn"), ways);
    r.setVisible(QStringLiteral("Memo_beznalbn"), ways);
    if (ways) {
        SetReportText(r, "nn", MoneyText(g_totals.cash));
        SetReportText(r, "bn", MoneyText(RoundMoney(g_totals.sum - g_totals.cash)));
    }
    // Every check is filled into the hall check's layout and its pages follow
    // the report's own.
    r.AfterPrepare = [](PreparedReport& out) { AppendCheckPages(out, TheModel().ListKasPeriod); };
    PrintOrPreviewReport(r);
    r.AfterPrepare = {};
}

void LinkBar_ZakPoBlItems4Click() {
    // The stop list needs no period and runs only with IspStopList.
    if (!TheSettings().IspStopList)
        return;
    BuildStopListRows();
    if (TheModel().ListOtch.empty())
        return;
    PrepareReportComponents();
    g_stopList.reset();
    Report& r = TheReportComponents().frxReport_OtchSL;
    TheReportComponents().frxUserDataSet_OtchSL2.RangeEndCount = int(TheModel().ListOtch.size());
    Prepare(r, TheReportComponents().frxUserDataSet_OtchSL, int(TheModel().ListOtch2.size()), 519);
    // DatZ is the current server time, since there is no period here.
    SetReportText(r, "DatZ", FormatDateTimeDMYHMS(ServerNow()));
    SetReportText(r, "aa", MoneyText(g_totals.stopList));
    PrintOrPreviewReport(r);
}

void LinkBar_ZakPoBlItems3Click() {
    TheDialogExchange().DialogMode = 0;
    if (!ChooseReportPeriodDialog())
        return;
    OwnedList<AListUdalBl> db;
    // In network mode the removals are read from the database for this establishment into the
    // local list, which BuildRemovedDishRows then uses instead of ListUdalBl.
    if (IsNetworkMode())
        LoadRemovedDishesFromDb(db, TheDialogExchange().PeriodStart, TheDialogExchange().PeriodEnd,
                                TheSettings().CurZavedId);
    BuildRemovedDishRows(IsNetworkMode() ? &db : nullptr);
    if (TheModel().ListOtch.empty())
        return;
    Report& r = TheReportComponents().frxReport_UdalBl;
    PrepareReportComponents();
    Prepare(r, TheReportComponents().frxUserDataSet_Otch, int(TheModel().ListOtch.size()), 450);
    PrintOrPreviewReport(r);
}

void LinkBar_ZakPoBlItems5Click() {
    TheDialogExchange().DialogMode = 0;
    if (!ChooseReportPeriodDialog())
        return;
    OwnedList<AListVozvBl> db;
    // As with removals, network mode reads the returns into the local list, otherwise ListVozvBl
    // is used.
    if (IsNetworkMode())
        LoadReturnsFromDb(db, TheDialogExchange().PeriodStart, TheDialogExchange().PeriodEnd, TheSettings().CurZavedId);
    BuildReturnRows(IsNetworkMode() ? &db : nullptr);
    if (TheModel().ListOtch.empty())
        return;
    PrepareReportComponents();
    Report& r = TheReportComponents().frxReport_VozvTov;
    Prepare(r, TheReportComponents().frxUserDataSet_Otch, int(TheModel().ListOtch.size()), 1453);
    PrintOrPreviewReport(r);
}
