#include "cashdesk/cash/goods_return.h"

#include "core/base/program_state.h"
#include "cashdesk/cash/closed_checks.h"
#include "cashdesk/devices/fiscal_register.h"
#include "cashdesk/printing/report_components.h"
#include "cashdesk/printing/report_output.h"
#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_thread.h"
#include "core/db/order_archive.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "core/storage/pending_returns.h"
#include "core/storage/statefile.h"
#include "core/text/numbers.h"
#include "core/text/ui_line_ids.h"
#include "platform/report/report.h"
#include "shell/access.h"
#include "shell/db_wait.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"
#include "shell/modes.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>

namespace {

AListKas* g_check = nullptr;
std::function<bool(const std::function<bool()>&)> g_refundDialog;
// A check of the model, which the reset empties.
KAVIO_PROGRAM_STATE(g_check, g_check = nullptr);
KAVIO_PROGRAM_STATE_KEPT(g_refundDialog, "an installed service: the areas install it once, at start");

bool HistoryCheck(const AListKas& k) { return k.NChek > 0 && k.NStol >= 0; }

// The remainder of the dish on the stop list (-1 not counted).
double Remainder(qint32 dish) {
    if (IsNetworkMode())
        return DishRemainderFromDb(dish);
    const AListBl* bl = FindDishById(dish);
    return (!bl || bl->Beskon) ? -1.0 : bl->KolSL;
}

// The same check in another list: number, payment time and table together.
AListKas* SameCheck(OwnedList<AListKas>& list, const AListKas& check) {
    for (auto& k : list)
        if (k && k->NChek == check.NChek && k->Dat == check.Dat && k->NStol == check.NStol)
            return k.get();
    return nullptr;
}

struct CheckSums {
    double gross = 0;
    double net = 0;
};

CheckSums SumsOf(const AListKas& check) {
    CheckSums c;
    for (const auto& l : check.PLStol) {
        c.gross = RoundMoney(c.gross + RoundMoney(l->Cena * l->Kol));
        c.net = RoundMoney(c.net + LineSumWithDiscount(*l, check.Skidka));
    }
    return c;
}

// Lowers the check's lines by the returned quantities and sets its sums.
void ReduceCheck(AListKas& check, const std::vector<ReturnedLine>& lines, double cashRefund) {
    for (const ReturnedLine& r : lines)
        if (r.index >= 0 && size_t(r.index) < check.PLStol.size()) {
            AListStolB& l = *check.PLStol[size_t(r.index)];
            l.Kol = RoundQty(l.Kol - r.quantity);
        }
    const CheckSums c = SumsOf(check);
    check.Summa = c.gross;
    check.SumSkid = RoundMoney(c.gross - c.net);
    check.Sum_Itg = RoundMoney(c.net + check.Obsluz);
    check.Nalich = RoundMoney(check.Nalich - cashRefund);
    double kol = 0;
    for (const auto& l : check.PLStol)
        kol = RoundQty(kol + l->Kol);
    check.KolBl = kol;
}

// A check read from the database shows the returns made of it here that the
// database has not taken yet: their dishes are not offered again.
void ApplyPendingReturns(AListKas& check) {
    for (const PendingReturn& p : LoadPendingReturns()) {
        if (p.takeBack || p.checkKey != check.ID || p.nchek != check.NChek)
            continue;
        std::vector<ReturnedLine> lines;
        for (const PendingReturnLine& l : p.lines)
            lines.push_back({l.index, l.dish, l.quantity, l.amount});
        ReduceCheck(check, lines, p.cashRefund);
    }
}

// Gives the quantity back to the dish's stock (local mode, quantity stop list).
void BackToStock(qint32 dish, double quantity) {
    const Settings& s = TheSettings();
    if (IsNetworkMode() || !s.IspStopList || s.StopListBl != 1 || quantity <= 0)
        return;
    AListBl* bl = FindDishById(dish);
    if (!bl || bl->Beskon)
        return;
    bl->KolSL = RoundQty(bl->KolSL + quantity);
    bl->Blud_Isp = true;
    TheModel().PoslChanged = true;
    TheModel().SettingsChanged = true;
}

void PrintReturnsReceipt(double s) {
    Report& report = TheReportComponents().frxReport_VozvrTov;
    report.ReportName = GetLangLine(UiLineId::DishReturn);
    SetReportVariables(report);
    const ReturnsReceiptValues v = ReturnsReceipt(s);
    SetReportVariable(QStringLiteral("VozvrTov"), v.VozvrTov, report);
    // The amount is a number the layout's functions read.
    report.setVariable(QStringLiteral("SumVozvr"), v.SumVozvr);
    SetReportVariable(QStringLiteral("SumVozvrRubKop"), v.SumVozvrRubKop, report);
    SetReportVariable(QStringLiteral("SumVozvrKop"), v.SumVozvrKop, report);
    PrintOrPreviewReport(report);
}

void SaveAfterReturn(bool stateToo) {
    if (stateToo) {
        TheModel().StolChanged = true;
        SaveStateFile();
    }
    SaveHistoryFile();
    const Settings& s = TheSettings();
    if (!IsNetworkMode() && s.IspStopList && s.StopListBl == 1)
        SaveDataFile(true);
}

// The fiscal return of ListVozvrChek against `check` with the refund of the
// exchange values. True when it was registered, or when the register refused
// it and the cashier, shown why, records the return all the same.
bool FiscalReturnAccepted(const AListKas& check) {
    FiscalOutcome outcome = FiscalOutcome::Done;
    QString reason;
    {
        FiscalErrorToCaller keep;
        outcome = FiscalReturn(FiscalReturnFromCheck(check, TheModel().ListVozvrChek, 0));
        reason = keep.error();
    }
    ClickBeep();
    if (outcome != FiscalOutcome::Failed && outcome != FiscalOutcome::Unreachable)
        return true;
    const DialogExchange& d = TheDialogExchange();
    QString text = reason + QStringLiteral("\n\n");
    if (TheSettings().IspPayCARD && TheSettings().IspSposOpl && RoundMoney(d.OplSumma - d.OplNalich) >= 0.01)
        text += ProgramText(ProgramTextId::ReturnCardPartBack) + QLatin1Char(' ');
    text += ProgramText(ProgramTextId::ReturnWithoutFiscal);
    return ConfirmYesNo(text, true);
}

bool PasswordRefused() {
    const Settings& s = TheSettings();
    return AccessDenied(s.IspParolVozvrBl, s.ParolVozvrBl, s.ParolVozvrBl2);
}

} // namespace

AListKas*& VozvrChek() { return g_check; }

void SetRefundPaymentDialog(std::function<bool(const std::function<bool()>&)> dialog) {
    g_refundDialog = std::move(dialog);
}

double PerechSumVozv() {
    if (!g_check)
        return 0;
    double s = 0;
    for (const double x : ReturnLineSums(*g_check, TheModel().ListVozvrChek))
        s = RoundMoney(s + x);
    return s;
}

namespace {

bool FindCheck(qint32 number, qint32 day, bool hallMode, bool& cancelled) {
    Model& m = TheModel();
    TheDialogExchange().DialogId = number;
    FreeRecordList(m.ListVozvrChek);
    g_check = nullptr;
    if (number <= 0)
        return false;
    if (!hallMode) {
        FreeRecordList(m.ListKasPeriod);
        if (IsNetworkMode()) {
            // Read on the database thread while the cashier sees the wait.
            auto loaded = std::make_shared<OwnedList<AListKas>>();
            if (!WaitForServerWork([loaded, number, day] {
                    if (const qint32 id = FindPaidCheckId(number, day)) {
                        PaidChecksQuery q;
                        q.id = id;
                        q.withLines = true;
                        LoadPaidChecksFromDb(*loaded, q);
                    }
                })) {
                cancelled = true;
                return false;
            }
            m.ListKasPeriod = std::move(*loaded);
        } else {
            // The history's checks of earlier shifts: the latest one of that
            // number (numbers start again after a close and wrap).
            const TDateTime shiftStart = ShiftStartTime(ServerNow());
            const AListKas* found = nullptr;
            for (const auto& k : HistoryChecks())
                if (k && HistoryCheck(*k) && k->NChek == number && k->Dat < shiftStart &&
                    (day < 9999 || qint32(std::floor(k->Dat)) == day))
                    found = k.get();
            if (found) {
                auto copy = std::make_unique<AListKas>();
                CopyCashRecord(*copy, *found);
                m.ListKasPeriod.push_back(std::move(copy));
            }
        }
    }
    // In the hall the shift's checks are loaded already; the latest of that
    // number and day is the one.
    for (const auto& k : m.ListKasPeriod)
        if (k && HistoryCheck(*k) && k->NChek == number && (day < 9999 || qint32(std::floor(k->Dat)) == day))
            g_check = k.get();
    if (!g_check)
        return false;
    std::vector<double> remainders;
    if (IsNetworkMode()) {
        ApplyPendingReturns(*g_check);
        // The dishes' remainders, read on the database thread likewise.
        std::vector<qint32> dishes;
        for (const auto& l : g_check->PLStol)
            dishes.push_back(l->ID);
        auto read = std::make_shared<std::vector<double>>();
        if (!WaitForServerWork([read, dishes] {
                for (const qint32 dish : dishes)
                    read->push_back(DishRemainderFromDb(dish));
            })) {
            g_check = nullptr;
            cancelled = true;
            return false;
        }
        remainders = *read;
    }
    for (size_t i = 0; i < g_check->PLStol.size(); ++i) {
        const AListStolB& l = *g_check->PLStol[i];
        auto copy = std::make_unique<AListStolB>();
        CopyOrderLine(*copy, l);
        copy->BilPet = i < remainders.size() ? remainders[i] : Remainder(l.ID);
        m.ListVozvrChek.push_back(std::move(copy));
    }
    return true;
}

} // namespace

// A check the database could not give is reported; the list stays empty.
bool FindReturnCheck(qint32 number, qint32 day, bool hallMode, bool* cancelled) {
    bool gaveUp = false;
    struct Told {
        bool& gaveUp;
        bool* cancelled;
        ~Told() {
            if (cancelled)
                *cancelled = gaveUp;
        }
    } told{gaveUp, cancelled};
    try {
        return FindCheck(number, day, hallMode, gaveUp);
    } catch (const DbError& e) {
        qCWarning(lcCashdesk) << "returned check not read:" << e.detail();
        FreeRecordList(TheModel().ListVozvrChek);
        g_check = nullptr;
        ShowInfo(DbErrorText(e));
        return false;
    }
}

bool LowerReturnQuantity(size_t row, double quantity) {
    auto& list = TheModel().ListVozvrChek;
    if (row >= list.size())
        return false;
    AListStolB& l = *list[row];
    const double old = RoundQty(l.Kol);
    const double q = RoundQty(quantity);
    if (!(q >= 0 && q < old))
        return false;
    l.Kol = q;
    return true;
}

ReturnsReceiptValues ReturnsReceipt(double s) {
    ReturnsReceiptValues v;
    QStringList names;
    for (const auto& l : TheModel().ListVozvrChek)
        if (l->Kol >= 0.001)
            names << l->Naim;
    v.VozvrTov = names.join(QStringLiteral(", "));
    v.SumVozvr = FloatToDotText(s);
    const double whole = std::trunc(s);
    const qint64 kop = qint64(std::llround((s - whole) * 100.0));
    v.SumVozvrRubKop = QString::number(qint64(whole)) + QStringLiteral("-") + QString::number(kop);
    v.SumVozvrKop = QString::number(kop);
    return v;
}

namespace {

// What the return of `lines` with `cashRefund` in cash takes off the check's
// sums.
ReturnedCheckSums SumsDrop(const AListKas& check, const std::vector<ReturnedLine>& lines, double cashRefund) {
    AListKas after;
    CopyCashRecord(after, check);
    ReduceCheck(after, lines, cashRefund);
    const CheckSums was = SumsOf(check);
    const CheckSums now = SumsOf(after);
    ReturnedCheckSums d;
    d.gross = RoundMoney(was.gross - now.gross);
    d.net = RoundMoney(was.net - now.net);
    d.discount = RoundMoney(d.gross - d.net);
    d.total = d.net;
    d.cash = cashRefund;
    d.drop = true;
    return d;
}

// A stored return whose money did not go back is taken back on the database
// thread; when the server does not take that, the next refresh does it
// (core/storage/pending_returns.h). Every value is a copy.
void TakeBackReturnLater(const AListKas& check, const std::vector<ReturnedLine>& lines, const ReturnedCheckSums& drop,
                         TDateTime time, qint32 comp, const std::vector<RestoredMenuRow>& restored) {
    PendingReturn p;
    p.checkKey = check.ID;
    p.nstol = check.NStol;
    p.nchek = check.NChek;
    p.comp = comp;
    p.time = time;
    p.gross = drop.gross;
    p.discount = drop.discount;
    p.net = drop.net;
    p.total = drop.total;
    p.cash = drop.cash;
    p.takeBack = true;
    p.restored = restored;
    for (const ReturnedLine& r : lines)
        p.lines.push_back({r.index, r.dish, r.quantity, r.amount});
    auto copy = std::make_shared<AListKas>();
    CopyCashRecord(*copy, check);
    RunOnDbThreadAsync([copy, lines, drop, time, comp,
                        restored] { (void)TakeBackReturnInDb(*copy, lines, drop, time, comp, restored); },
                       [p](std::exception_ptr error) {
                           if (!error)
                               return;
                           try {
                               std::rethrow_exception(error);
                           } catch (const std::exception& e) {
                               qCWarning(lcCashdesk)
                                   << "a return of check" << p.nchek << "not taken back yet:" << e.what();
                           }
                           QString why;
                           if (!AddPendingReturn(p, &why))
                               qCritical("A return of check %d stays stored though nothing was paid out: %s", p.nchek,
                                         qPrintable(why));
                       });
}

// The store of one return as work for the database thread: copies of what it
// stores, and what came of it.
struct ReturnStore {
    AListKas check;
    std::vector<ReturnedLine> lines;
    ReturnedCheckSums drop;
    qint32 comp = 0;
    bool restoreDishes = false;
    bool serverClock = false;
    // Taken by the work before it stores anything: a store that failed
    // after it may have been made all the same.
    std::atomic<double> time{0};
    StoredReturn result;

    // With the stop list: for each line, whether its dish is missing from
    // the database after the store (the cashier is told).
    std::vector<bool> dishMissing;

    void run() {
        time.store(serverClock ? ServerClockOnLink() : NowDateTime());
        result = StoreReturnInDb(check, lines, drop, time.load(), comp, restoreDishes);
        if (!result.stored || !restoreDishes)
            return;
        for (const ReturnedLine& r : lines) {
            bool exists = true;
            try {
                exists = DishExistsInDb(r.dish);
            } catch (const DbError&) {
                // Not known: the return is stored already.
            }
            dishMissing.push_back(!exists);
        }
    }
};

// One return of ListVozvrChek against its check in the database (network
// mode). It is stored before any money goes back, so that a second
// workstation returning the same dishes finds them returned; when the money
// then does not go back, it is taken back again. The store runs on the
// database thread while the cashier sees the wait, which he may give up.
class ReturnClaim {
public:
    ReturnClaim(const AListKas& check, const std::vector<ReturnedLine>& lines) : check_(check), lines_(lines) {}
    ~ReturnClaim() {
        if (claimed_ && !kept_)
            takeBack();
    }
    ReturnClaim(const ReturnClaim&) = delete;
    ReturnClaim& operator=(const ReturnClaim&) = delete;

    // Stores the return with the check's cash lowered by `cashRefund`, once.
    // False, with the cashier told why, when the database refused it or its
    // dishes were returned meanwhile, and when he gave up waiting: nothing
    // is stored then.
    bool claim(double cashRefund) {
        if (claimed_ && cashRefund == claimedCash_)
            return true;
        // The cashier split the refund again (the terminal refused the first
        // split): the check's cash is stored anew.
        if (claimed_)
            takeBack();
        drop_ = SumsDrop(check_, lines_, cashRefund);
        WorkstationIdHook();
        comp_ = TheDbGlobals().CompId;
        auto store = std::make_shared<ReturnStore>();
        CopyCashRecord(store->check, check_);
        store->lines = lines_;
        store->drop = drop_;
        store->comp = comp_;
        store->restoreDishes = TheSettings().IspStopList;
        store->serverClock = ServerNowAsksServer();
        try {
            const bool ended = WaitForDbWork([store] { store->run(); },
                                             [store](std::exception_ptr failed) {
                                                 // The store came after the cashier gave up: taken back, also
                                                 // one whose answer was lost.
                                                 const TDateTime time = store->time.load();
                                                 if (time > 0 && (failed || store->result.stored))
                                                     TakeBackReturnLater(store->check, store->lines, store->drop, time,
                                                                         store->comp, store->result.restored);
                                             },
                                             DbOpenBoundMs());
            if (!ended) {
                qCInfo(lcCashdesk) << "The cashier stopped waiting for the return of check" << check_.NChek;
                return false;
            }
            time_ = store->time.load();
            if (!store->result.stored) {
                ShowInfo(ProgramText(ProgramTextId::ReturnTakenAlready));
                return false;
            }
            keys_ = store->result.keys;
            restored_ = store->result.restored;
            dishMissing_ = store->dishMissing;
        } catch (const DbError& e) {
            // A store whose answer was lost may have been made all the same.
            time_ = store->time.load();
            if (time_ > 0)
                takeBack();
            qCWarning(lcCashdesk) << "return not stored:" << e.detail();
            ShowInfo(ProgramText(ProgramTextId::ReturnNotMade).arg(DbErrorText(e)));
            return false;
        }
        claimed_ = true;
        claimedCash_ = cashRefund;
        return true;
    }
    // The money went back: the return stays stored.
    void keep() { kept_ = true; }
    qint32 key(size_t line) const { return line < keys_.size() ? keys_[line] : 0; }
    bool dishMissing(size_t line) const { return line < dishMissing_.size() && dishMissing_[line]; }

private:
    void takeBack() {
        claimed_ = false;
        TakeBackReturnLater(check_, lines_, drop_, time_, comp_, restored_);
    }

    const AListKas& check_;
    const std::vector<ReturnedLine>& lines_;
    std::vector<qint32> keys_;
    std::vector<RestoredMenuRow> restored_;
    std::vector<bool> dishMissing_;
    ReturnedCheckSums drop_;
    TDateTime time_ = 0;
    qint32 comp_ = 0;
    double claimedCash_ = 0;
    bool claimed_ = false;
    bool kept_ = false;
};

// The drawer's totals as CashTotals gives them. In network mode they are
// read on the database thread while the cashier sees the wait; false when
// he gave up waiting.
bool DrawerTotals(CashTotalsResult& totals) {
    const std::optional<CashTotalsResult> read = CashTotalsWithWait();
    if (!read)
        return false;
    totals = *read;
    return true;
}

// The checks of this workstation's shift into ListKasPeriod, as the period
// load of the closed checks reads them (with their lines; the orders moved
// to the archive are told), read on the database thread while the cashier
// sees the wait. False when he gave up waiting.
bool ReadShiftChecks() {
    struct Read {
        OwnedList<AListKas> checks;
        qint32 archived = 0;
    };
    const qint32 comp = TheDbGlobals().CompId;
    const qint32 establishment = TheSettings().CurZavedId;
    const bool serverClock = ServerNowAsksServer();
    auto read = std::make_shared<Read>();
    if (!WaitForServerWork([read, comp, establishment, serverClock] {
            const TDateTime now = serverClock ? ServerClockOnLink() : NowDateTime();
            PaidChecksQuery q;
            q.start = DbShiftStart(comp);
            q.end = now;
            q.withLines = true;
            q.comp = comp;
            LoadPaidChecksFromDb(read->checks, q);
            try {
                read->archived = ArchivedOrdersInPeriod(q.start, now > 0 ? now : 1e9, establishment);
            } catch (const DbError&) {
                // An archive that cannot be read changes nothing of the list.
            }
        }))
        return false;
    TheModel().ListKasPeriod = std::move(read->checks);
    if (read->archived > 0)
        ShowInfo(ProgramText(ProgramTextId::ArchivedNotInReport).arg(read->archived));
    return true;
}

} // namespace

bool RegisterReturn(bool hallMode) {
    Model& m = TheModel();
    DialogExchange& d = TheDialogExchange();
    AListKas* check = g_check;
    if (!check || m.ListVozvrChek.empty() || d.DialogId <= 0)
        return false;
    const double s = PerechSumVozv();
    if (s <= 0)
        return false;
    if (!ConfirmYesNo(GetLangLine(UiLineId::MakeReturn) + QStringLiteral(" ?")))
        return false;
    d.OplSumma = s;
    d.OplNalich = s;
    d.OplSdacha = 0;
    const double checkCash = std::max(0.0, RoundMoney(check->Nalich - check->Sdacha));
    CashTotalsResult drawer;
    try {
        if (!DrawerTotals(drawer))
            return false;
    } catch (const DbError& e) {
        // Nothing went back yet: the return is not made.
        qCWarning(lcCashdesk) << "cash totals of a return not read:" << e.detail();
        ShowInfo(ProgramText(ProgramTextId::ReturnNotMade).arg(DbErrorText(e)));
        return false;
    }
    std::vector<ReturnedLine> lines;
    const std::vector<double> refunds = ReturnLineSums(*check, m.ListVozvrChek);
    for (size_t i = 0; i < m.ListVozvrChek.size(); ++i) {
        const AListStolB& l = *m.ListVozvrChek[i];
        if (l.Kol < 0.001)
            continue;
        lines.push_back({qint32(i), l.ID, l.Kol, refunds[i]});
    }
    // A refund of a check paid without cash goes back without cash: the cash
    // of the check never goes below what it took.
    auto cashRefund = [&] { return RoundMoney(std::min(d.OplNalich, checkCash)); };
    // In network mode the return is stored before any money goes back.
    ReturnClaim claim(*check, lines);
    auto stored = [&] { return !IsNetworkMode() || claim.claim(cashRefund()); };
    // A refund with change is no refund; the cash part must be in the drawer.
    auto splitAccepted = [&] {
        if (d.OplSdacha >= 0.01)
            return false;
        if (d.OplNalich - drawer.cash >= 0.01) {
            ShowInfo(GetLangLine(UiLineId::NotEnoughCash));
            return false;
        }
        return stored();
    };
    if (hallMode) {
        // The payment dialog splits the refund into cash and cashless,
        // starting on the way the check was paid, and refunds the card part.
        if (TheSettings().IspSposOpl && d.OplSumma > 0 && g_refundDialog) {
            d.OplNalich = std::min(s, checkCash);
            if (!g_refundDialog(splitAccepted))
                return false;
        }
        if (!splitAccepted())
            return false;
        // The register next: the program records only what it registered,
        // unless the cashier decides otherwise with its reason in front of him.
        if (TheSettings().IspFisReg && !FiscalReturnAccepted(*check))
            return false;
    } else if (!stored()) {
        return false;
    }
    claim.keep();

    // In network mode the store looked the dishes up.
    if (TheSettings().IspStopList)
        for (size_t j = 0; j < lines.size(); ++j)
            if (IsNetworkMode() ? claim.dishMissing(j) : FindDishById(lines[j].dish) == nullptr)
                ShowInfo(GetLangLine(UiLineId::ReturnedDishNotInMenu));

    const TDateTime t = IsNetworkMode() ? 0 : ServerNow();
    for (size_t j = 0; j < lines.size(); ++j) {
        const ReturnedLine& r = lines[j];
        const AListStolB& l = *m.ListVozvrChek[size_t(r.index)];
        BackToStock(r.dish, r.quantity);
        QString text;
        if (!IsNetworkMode()) {
            auto v = std::make_unique<AListVozvBl>();
            v->NDOC = QString::number(check->NChek);
            v->DAT = t;
            v->IDBL = r.dish;
            v->KOL = r.quantity;
            v->CENA = r.amount;
            v->KASS = check->NStol + 1;
            m.ListVozvBl.push_back(std::move(v));
            text = l.Naim + QStringLiteral(" - ") + QtyDotText(r.quantity) + QStringLiteral(" = ") +
                   RoundMoneyText(r.amount);
        }
        // The return is stored and its money went back: nobody waits for
        // the journal.
        WriteLog(LogEvent::GoodsReturned, LogTable::VOZVTOV, claim.key(j), text);
    }

    // The check itself and, in local mode, the same check in the shift list
    // and in the history: the same dishes can never be refunded twice.
    const double cash = cashRefund();
    if (!IsNetworkMode()) {
        for (OwnedList<AListKas>* source : {&m.ListKas, &HistoryChecks()})
            if (AListKas* same = SameCheck(*source, *check); same && same != check)
                ReduceCheck(*same, lines, cash);
    }
    ReduceCheck(*check, lines, cash);

    if (!hallMode)
        PrintReturnsReceipt(s);
    d.DialogOk = true;
    return true;
}

void OpenGoodsReturn() {
    if (PasswordRefused())
        return;
    Model& m = TheModel();
    FreeRecordList(m.ListKasPeriod);
    if (IsNetworkMode()) {
        try {
            if (!ReadShiftChecks())
                return;
        } catch (const DbError& e) {
            // The shift's checks could not be read: no dialog, nothing changed.
            qCWarning(lcCashdesk) << "checks of the shift not read:" << e.detail();
            FreeRecordList(m.ListKasPeriod);
            ShowInfo(DbErrorText(e));
            return;
        }
    } else {
        const TDateTime now = ServerNow();
        CopyChecksForPeriod(m.ListKas, ShiftStartTime(now), now, true, QString());
    }
    if (m.ListKasPeriod.empty()) {
        ShowInfo(GetLangLine(UiLineId::NoSalesInPeriod));
        return;
    }
    ShowReturnsDialog(true);
    g_check = nullptr;
    FreeRecordList(m.ListKasPeriod);
    if (TheDialogExchange().DialogOk)
        SaveAfterReturn(true);
}

void Vozvrat_BlClick() {
    if (PasswordRefused())
        return;
    FreeRecordList(TheModel().ListKasPeriod);
    ShowReturnsDialog(false);
    g_check = nullptr;
    FreeRecordList(TheModel().ListKasPeriod);
    if (TheDialogExchange().DialogOk)
        SaveAfterReturn(true);
}
