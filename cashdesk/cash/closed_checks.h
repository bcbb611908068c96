#pragma once
// The closed checks of the cash desk: which of them belong to the current
// shift, the shift's running cash totals, the cash-day period, and the
// checks of a period copied into ListKasPeriod (from the history file's
// list in local mode, from the database in network mode).
#include "core/model/records.h"

#include <QString>

#include <optional>

// Network mode only: ListKas becomes this workstation's paid orders and
// cash movements since its shift start, in payment-time order. Cash
// movements of the shift that are not stored in the database yet are kept.
void LoadClosedChecks();
// LoadClosedChecks with its reads on the database thread while the cashier
// sees the wait: false (the list as it was) when he gave up waiting.
bool LoadClosedChecksWithWait();

// The start of the current shift at `now`. Network mode: this workstation's
// latest day close in the database. Local mode: the last close of ListZDen,
// else the first record of ListKas, else now - 1 day.
TDateTime ShiftStartTime(TDateTime now);

// The shift as the totals use it: a start below day 9999 means the last 24
// months. A start that is a close's own time leaves that moment to the close
// before, so no record counts in two closes.
struct ShiftWindow {
    TDateTime start = 0;
    TDateTime end = 0;
    bool afterStart = false; // the start itself is outside
    bool contains(TDateTime t) const { return (afterStart ? t > start : t >= start) && t <= end; }
};
ShiftWindow CurrentShift(TDateTime now);
// `t` moved back by `months` calendar months (the same day and time, or the
// month's last day when that day does not exist there).
TDateTime MonthsBefore(TDateTime t, int months);

// The shift's totals: totals to pay, cash less change, advances (cash
// movements with their signed amounts). Network mode reads them from the
// database (this workstation's orders and cash movements).
struct CashTotalsResult {
    double total = 0;
    double cash = 0;
    double advance = 0;
};
CashTotalsResult CashTotals();
// CashTotals read in network mode on the database thread while the cashier
// sees the wait: none when he gave up waiting (what the read threw is thrown
// here).
std::optional<CashTotalsResult> CashTotalsWithWait();
// CashTotals for the user action `what`, read in network mode on the
// database thread while the cashier sees the wait: false, with the
// database's error shown, when they could not be read, or when he gave up.
bool ReadCashTotals(CashTotalsResult& totals, const char* what);

// PeriodStart := the start of the current cash day (by NachRab and KonRab),
// PeriodEnd := now (ServerNow).
void CashDayPeriod();
// The same rule at a given moment, for tests and callers that hold a time.
TDateTime CashDayStart(TDateTime now, TDateTime nachRab, TDateTime konRab);

// ListKasPeriod := copies of the records of `source` paid within [start, end]
// that satisfy the condition ("STOL.ID_DOST>0" keeps deliveries,
// "STOL.IDKL>0" checks with a discount card; empty: all), sorted by Dat;
// without lines when withLines is false. Cash movements are left out unless
// withCashMovements is set and there is no condition.
void CopyChecksForPeriod(const OwnedList<AListKas>& source, TDateTime start, TDateTime end, bool withLines,
                         const QString& condition, bool withCashMovements = false);

// Fills ListKasPeriod with the paid orders of a period, sorted by payment time
// (records owned by the list). With askPeriod the period dialog chooses the
// period first (the grouping offered with offerGrouping) and DialogOk is its
// answer; otherwise DialogOk is true. Network mode reads the database on the
// database thread while the cashier sees the wait (given up: DialogOk is
// false and the list stays empty), local mode the order history (ListKasIstr, or the shift's ListKas while the
// history is off). Without flags the load covers the whole establishment:
// the sales reports show every workstation's checks.
//
// The flags say whose drawer a cash report looks at:
//   flagD  this workstation's orders only: the day close, the returns, and
//          the full cash report, which prints the checks this cash desk took;
//   flagE  this workstation's drawer: its orders and, without a condition,
//          its cash movements (deposits and withdrawals) as cash records.
//          The medium cash report lists them under this workstation's day
//          closes, so every close shows exactly what it counted and no check
//          of another cash desk appears under it;
//   flagF  passed by the full cash report with flagD; it selects nothing
//          more (the full report prints checks, not cash movements).
// In local mode the history holds this workstation's records only, so flagD
// changes nothing there and flagE adds the history's cash movements.
void LoadHistoryForPeriodFromDb(quint8 askPeriod, quint8 offerGrouping, quint8 withLines, quint8 flagD, quint8 flagE,
                                quint8 flagF, const QString& condition, TDateTime start, TDateTime end);

// True when no record of ListKasPeriod lies within PeriodStart..PeriodEnd.
bool NoRecordsInPeriod(const OwnedList<AListKas>& list);

// The first check of `list` with this number paid on `day` (any day when day
// is below 9999), or nullptr.
AListKas* FindCheck(const OwnedList<AListKas>& list, qint32 number, qint32 day);
