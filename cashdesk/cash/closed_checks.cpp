#include "cashdesk/cash/closed_checks.h"
#include "core/storage/historyfile.h"

#include "cashdesk/cash/report_period.h"
#include "core/db/cash_db.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/order_archive.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/settings/work_day.h"
#include "core/storage/pending_paid_writes.h"
#include "core/text/numbers.h"
#include "shell/db_wait.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

bool IsCashMovement(const AListKas& k) { return k.NStol < 0 && k.NChek <= 0; }

void SortByPaymentTime(OwnedList<AListKas>& list) {
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) { return a->Dat < b->Dat; });
}

// Whether the check meets the condition; `unknown` for a condition that is
// none of the program's own.
bool MatchesCondition(const AListKas& k, const QString& condition, bool unknown = true) {
    const QString c = condition.simplified().remove(QLatin1Char(' ')).toUpper();
    if (c.isEmpty())
        return true;
    if (c == QLatin1String("STOL.ID_DOST>0"))
        return k.ID_Dost > 0;
    if (c == QLatin1String("STOL.IDKL>0"))
        return !k.Kod.isEmpty();
    return unknown;
}

// Which paid times a load takes.
struct PaidTimes {
    TDateTime start = 0;
    bool startExclusive = false;
    TDateTime end = 0; // 0: no end
    bool contains(TDateTime t) const { return (startExclusive ? t > start : t >= start) && (end <= 0 || t <= end); }
};

// The checks this workstation took whose paid state still waits for the
// server (the cashier was told the payment is kept here): they are this
// drawer's money, so they count as its checks, paid when they were paid.
// Once the server holds the paid state its row counts instead, and being
// paid at that same time, it falls into the shift that counted it already.
// The load takes those paid within `times` that `list` does not hold yet.
std::vector<PendingPaidWrite> OwedWrites(std::vector<PendingPaidWrite> writes, const OwnedList<AListKas>& list,
                                         const PaidTimes& times) {
    std::set<qint32> keys;
    for (const auto& k : list)
        if (k)
            keys.insert(k->ID);
    std::erase_if(writes,
                  [&](const PendingPaidWrite& w) { return !times.contains(w.row.paidAt) || keys.count(w.row.key); });
    return writes;
}

// The server's rows of the owed checks (on any thread).
std::map<qint32, OwedCheckRow> ReadOwedRows(const std::vector<PendingPaidWrite>& writes) {
    if (writes.empty())
        return {};
    std::set<qint32> owed;
    for (const PendingPaidWrite& w : writes)
        owed.insert(w.row.key);
    return ReadOwedCheckRows(owed);
}

// The owed checks the server does not hold paid, appended to `list`.
void AppendOwed(OwnedList<AListKas>& list, const std::vector<PendingPaidWrite>& writes,
                const std::map<qint32, OwedCheckRow>& rows, bool withLines, const QString& condition = QString()) {
    const Model& m = TheModel();
    for (const PendingPaidWrite& w : writes) {
        const PaidOrderRow& r = w.row;
        const auto row = rows.find(r.key);
        if (row != rows.end() && row->second.paid)
            continue;
        auto k = std::make_unique<AListKas>();
        k->ID = r.key;
        k->ID_OB = r.idOb;
        for (const auto& worker : m.ListOB)
            if (worker && worker->ID == r.idOb) {
                k->Naim_OB = worker->Naim_OB;
                k->Otvets = worker->Otvets;
                break;
            }
        k->Dat = r.paidAt;
        k->NChek = r.nchek;
        k->Klient = r.klient;
        k->Skidka = r.skidka;
        SetRoundedAmounts(*k, {r.obsluz, r.avans, r.nal, r.sdacha, r.summa, r.sumSkid, r.sumItogo});
        if (row != rows.end()) {
            k->NStol = row->second.nom;
            k->Kod = row->second.kod;
            k->ID_Dost = row->second.dost;
        }
        if (!MatchesCondition(*k, condition, false))
            continue;
        for (const auto& line : w.lines) {
            k->KolBl = RoundQty(k->KolBl + line->Kol);
            if (withLines)
                k->PLStol.push_back(std::make_unique<AListStolB>(*line));
        }
        list.push_back(std::move(k));
    }
}

void AppendOwedChecks(OwnedList<AListKas>& list, const PaidTimes& times, bool withLines,
                      const QString& condition = QString()) {
    const std::vector<PendingPaidWrite> writes = OwedWrites(LoadPendingPaidWrites(), list, times);
    if (!writes.empty())
        AppendOwed(list, writes, ReadOwedRows(writes), withLines, condition);
}

} // namespace

TDateTime MonthsBefore(TDateTime t, int months) {
    const QDateTime dt = FromDateTime(t);
    // QDate::addMonths keeps the day or takes the month's last day.
    return ToDateTime(QDateTime(dt.date().addMonths(-months), dt.time()));
}

namespace {

// What the shift's load reads from the server: its checks, the rows of the
// owed ones, its cash movements.
struct ShiftLoad {
    TDateTime start = 0;
    OwnedList<AListKas> checks;
    std::vector<PendingPaidWrite> owed;
    std::map<qint32, OwedCheckRow> owedRows;
    OwnedList<AListKas> movements;
};

// The server's part of the load, on any thread; `pending` as the file holds it.
void ReadShiftLoad(ShiftLoad& r, qint32 comp, std::vector<PendingPaidWrite> pending) {
    r.start = DbShiftStart(comp);
    PaidChecksQuery q;
    q.start = r.start;
    q.startExclusive = true;
    q.comp = comp;
    q.withLines = true;
    LoadPaidChecksFromDb(r.checks, q);
    r.owed = OwedWrites(std::move(pending), r.checks, PaidTimes{r.start, true, 0});
    r.owedRows = ReadOwedRows(r.owed);
    LoadCashMovements(r.movements, comp, r.start, 0);
}

// The load read whole replaces the shift's list.
void ApplyShiftLoad(ShiftLoad& r) {
    Model& m = TheModel();
    OwnedList<AListKas> loaded = std::move(r.checks);
    AppendOwed(loaded, r.owed, r.owedRows, true);
    for (auto& k : r.movements)
        loaded.push_back(std::move(k));
    // Cash movements that did not reach the database stay with the shift.
    for (auto& k : m.ListKas)
        if (k && IsCashMovement(*k) && k->ID == 0 && k->Dat > r.start)
            loaded.push_back(std::move(k));
    FreeCashList();
    m.ListKas = std::move(loaded);
    SortByPaymentTime(m.ListKas);
}

} // namespace

void LoadClosedChecks() {
    if (!IsNetworkMode())
        return;
    // Read whole before the shift's list is replaced: a read that fails
    // leaves the list as it was.
    ShiftLoad r;
    ReadShiftLoad(r, TheDbGlobals().CompId, LoadPendingPaidWrites());
    ApplyShiftLoad(r);
}

bool LoadClosedChecksWithWait() {
    if (!IsNetworkMode())
        return true;
    auto r = std::make_shared<ShiftLoad>();
    const qint32 comp = TheDbGlobals().CompId;
    auto pending = std::make_shared<std::vector<PendingPaidWrite>>(LoadPendingPaidWrites());
    if (!WaitForServerWork([r, comp, pending] { ReadShiftLoad(*r, comp, std::move(*pending)); }))
        return false;
    ApplyShiftLoad(*r);
    return true;
}

TDateTime ShiftStartTime(TDateTime now) {
    if (IsNetworkMode()) {
        return DbShiftStart(TheDbGlobals().CompId);
    }
    const Model& m = TheModel();
    if (!m.ListZDen.empty())
        return m.ListZDen.back()->VremZkr;
    if (!m.ListKas.empty())
        return m.ListKas.front()->Dat;
    return now - 1;
}

ShiftWindow CurrentShift(TDateTime now) {
    ShiftWindow w;
    w.end = now;
    w.start = ShiftStartTime(now);
    w.afterStart = IsNetworkMode() ? w.start > 0 : !TheModel().ListZDen.empty();
    if (w.start < 9999.0) {
        w.start = MonthsBefore(now, 24);
        w.afterStart = false;
    }
    return w;
}

CashTotalsResult CashTotals() {
    const TDateTime now = ServerNow();
    const ShiftWindow w = CurrentShift(now);
    CashTotalsResult r;
    if (IsNetworkMode()) {
        // The start itself belongs to the close before; the reader takes the
        // records from it on, so the one moment is moved on by a millisecond.
        const TDateTime from = w.afterStart ? w.start + 1.0 / 86400000.0 : w.start;
        const DbCashTotals t = LoadCashTotalsFromDb(TheDbGlobals().CompId, from, now);
        r.total = t.total;
        r.cash = t.cash;
        r.advance = t.advance;
        OwnedList<AListKas> owed;
        AppendOwedChecks(owed, PaidTimes{from, false, now}, false);
        for (const auto& k : owed) {
            r.total = RoundMoney(r.total + k->Sum_Itg);
            r.cash = RoundMoney(r.cash + RoundMoney(k->Nalich - k->Sdacha));
            r.advance = RoundMoney(r.advance + k->Avans);
        }
        return r;
    }
    for (const auto& k : TheModel().ListKas) {
        if (!k || !w.contains(k->Dat))
            continue;
        r.total = RoundMoney(r.total + k->Sum_Itg);
        r.cash = RoundMoney(r.cash + RoundMoney(k->Nalich - k->Sdacha));
        r.advance = RoundMoney(r.advance + k->Avans);
    }
    return r;
}

std::optional<CashTotalsResult> CashTotalsWithWait() {
    if (!IsNetworkMode())
        return CashTotals();
    struct Read {
        DbCashTotals totals;
        std::vector<PendingPaidWrite> owed;
        std::map<qint32, OwedCheckRow> owedRows;
    };
    const qint32 comp = TheDbGlobals().CompId;
    const bool serverClock = ServerNowAsksServer();
    auto pending = std::make_shared<std::vector<PendingPaidWrite>>(LoadPendingPaidWrites());
    auto read = std::make_shared<Read>();
    if (!WaitForServerWork([read, pending, comp, serverClock] {
            const TDateTime now = serverClock ? ServerClockOnLink() : NowDateTime();
            // The shift as CurrentShift gives it; its start itself belongs to
            // the close before, so the one moment is moved on by a millisecond.
            TDateTime start = DbShiftStart(comp);
            bool afterStart = start > 0;
            if (start < 9999.0) {
                start = MonthsBefore(now, 24);
                afterStart = false;
            }
            const TDateTime from = afterStart ? start + 1.0 / 86400000.0 : start;
            read->totals = LoadCashTotalsFromDb(comp, from, now);
            read->owed = OwedWrites(std::move(*pending), {}, PaidTimes{from, false, now});
            read->owedRows = ReadOwedRows(read->owed);
        }))
        return std::nullopt;
    CashTotalsResult r;
    r.total = read->totals.total;
    r.cash = read->totals.cash;
    r.advance = read->totals.advance;
    OwnedList<AListKas> owed;
    AppendOwed(owed, read->owed, read->owedRows, false);
    for (const auto& k : owed) {
        r.total = RoundMoney(r.total + k->Sum_Itg);
        r.cash = RoundMoney(r.cash + RoundMoney(k->Nalich - k->Sdacha));
        r.advance = RoundMoney(r.advance + k->Avans);
    }
    return r;
}

bool ReadCashTotals(CashTotalsResult& totals, const char* what) {
    try {
        const std::optional<CashTotalsResult> read = CashTotalsWithWait();
        if (!read)
            return false;
        totals = *read;
        return true;
    } catch (const DbError& e) {
        ShowDbError(what, e);
        return false;
    }
}

TDateTime CashDayStart(TDateTime now, TDateTime nachRab, TDateTime konRab) {
    const double today = std::floor(now);
    const TDateTime todayStart = today + nachRab;
    const bool startsToday = nachRab <= konRab ? now >= todayStart : now > todayStart;
    return startsToday ? todayStart : (today - 1) + nachRab;
}

void CashDayPeriod() {
    const TDateTime now = ServerNow();
    TheDialogExchange().PeriodStart =
        CashDayStart(now, WorkDayClock(TheSettings().NachRab), WorkDayClock(TheSettings().KonRab));
    TheDialogExchange().PeriodEnd = now;
}

void CopyChecksForPeriod(const OwnedList<AListKas>& source, TDateTime start, TDateTime end, bool withLines,
                         const QString& condition, bool withCashMovements) {
    OwnedList<AListKas>& period = TheModel().ListKasPeriod;
    FreeRecordList(period);
    for (const auto& k : source) {
        if (!k || k->Dat < start || k->Dat > end)
            continue;
        if (IsCashMovement(*k) ? !withCashMovements || !condition.trimmed().isEmpty()
                               : !MatchesCondition(*k, condition))
            continue;
        auto copy = std::make_unique<AListKas>();
        CopyCashRecord(*copy, *k);
        if (!withLines)
            FreeRecordList(copy->PLStol);
        period.push_back(std::move(copy));
    }
    SortByPaymentTime(period);
}

void LoadHistoryForPeriodFromDb(quint8 askPeriod, quint8 offerGrouping, quint8 withLines, quint8 flagD, quint8 flagE,
                                quint8 flagF, const QString& condition, TDateTime start, TDateTime end) {
    Q_UNUSED(flagF);
    DialogExchange& d = TheDialogExchange();
    if (askPeriod) {
        d.PeriodStart = start;
        d.PeriodEnd = end;
        d.DialogMode = offerGrouping ? 1 : 0;
        ShowPeriodDialog();
        if (!d.DialogOk)
            return;
        start = d.PeriodStart;
        end = d.PeriodEnd;
    }
    FreeRecordList(TheModel().ListKasPeriod);
    if (IsNetworkMode()) {
        // Read whole first, on the database thread while the cashier sees
        // the wait: a read that fails or is given up leaves the period's list
        // empty, never with a part of the checks.
        struct Read {
            OwnedList<AListKas> checks;
            std::vector<PendingPaidWrite> owed;
            std::map<qint32, OwedCheckRow> owedRows;
            OwnedList<AListKas> movements;
            qint32 archived = 0;
        };
        PaidChecksQuery q;
        q.start = start;
        q.end = end;
        q.withLines = withLines != 0;
        q.condition = condition;
        q.comp = flagD || flagE ? TheDbGlobals().CompId : 0;
        const bool movements = flagE && condition.trimmed().isEmpty();
        const qint32 establishment = TheSettings().CurZavedId;
        auto pending = std::make_shared<std::vector<PendingPaidWrite>>(LoadPendingPaidWrites());
        auto read = std::make_shared<Read>();
        if (!WaitForServerWork([read, pending, q, movements, establishment] {
                LoadPaidChecksFromDb(read->checks, q);
                read->owed = OwedWrites(std::move(*pending), read->checks, PaidTimes{q.start, false, q.end});
                read->owedRows = ReadOwedRows(read->owed);
                // The reader takes the movements after its start: the start
                // itself belongs to the period, so it is moved back a
                // millisecond.
                if (movements)
                    LoadCashMovements(read->movements, q.comp, q.start - 1.0 / 86400000.0, q.end);
                // A period whose old orders were moved into the archive says
                // so: they are not in the report until they are restored. An
                // archive that cannot be read changes nothing of the report.
                try {
                    read->archived = ArchivedOrdersInPeriod(q.start, q.end > 0 ? q.end : 1e9, establishment);
                } catch (const DbError&) {}
            })) {
            d.DialogOk = false;
            return;
        }
        OwnedList<AListKas> loaded = std::move(read->checks);
        AppendOwed(loaded, read->owed, read->owedRows, q.withLines, condition);
        SortByPaymentTime(loaded);
        if (movements) {
            for (auto& k : read->movements)
                loaded.push_back(std::move(k));
            SortByPaymentTime(loaded);
        }
        TheModel().ListKasPeriod = std::move(loaded);
        if (read->archived > 0)
            ShowInfo(ProgramText(ProgramTextId::ArchivedNotInReport).arg(read->archived));
    } else {
        CopyChecksForPeriod(TheSettings().IstorZakz ? HistoryChecks() : TheModel().ListKas, start, end, withLines != 0,
                            condition, flagE != 0);
    }
    d.DialogOk = true;
}

bool NoRecordsInPeriod(const OwnedList<AListKas>& list) {
    const DialogExchange& d = TheDialogExchange();
    return std::none_of(list.begin(), list.end(),
                        [&](const auto& k) { return k && k->Dat >= d.PeriodStart && k->Dat <= d.PeriodEnd; });
}

AListKas* FindCheck(const OwnedList<AListKas>& list, qint32 number, qint32 day) {
    for (const auto& k : list)
        if (k && k->NChek == number && !IsCashMovement(*k) && (day < 9999 || qint32(std::floor(k->Dat)) == day))
            return k.get();
    return nullptr;
}
