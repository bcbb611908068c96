#pragma once
// The small operations on records that every part of the program shares.
#include "core/model/records.h"

#include <functional>
#include <vector>

// Looks up order `order` of table `table` and stores, in this order, the
// table record, the order's line list, the order record and the table's
// order list. An index outside the hall changes none of the outputs and
// answers false, so a caller never edits another order by mistake.
bool LocateOrder(qint32 table, qint32 order, AListStolK*& stolK, StolBList*& plZak, AListStol*& zakaz,
                 StolList*& plStol);
// LocateOrder of CurStol, CurZak into the four current-selection aliases.
bool LocateCurrentOrder();

// The first dish with this ID, types and dishes in list order; nullptr if none.
AListBl* FindDishById(qint32 id);

// NextDishId := the highest dish ID of the menu (0 when none) + 3.
void MaxDishIdPlus3();

// RoundMoney(Kol x Cena) less the discount: the order's percent, replaced by
// the line's permanent discount when it has one or is marked no-discount.
double LineSumWithDiscount(const AListStolB& line, qint32 orderDiscount);

// The lines' amounts after the discount as the check counts them: the
// check's running total is rounded after every line and each line gets the
// step it added, so the amounts add up to the check's sum to the kopeck
// (rounding each line on its own may not).
std::vector<double> CheckLineSums(const StolBList& lines, qint32 orderDiscount);
// Their total: the check's sum of the lines after the discount.
double CheckLinesTotal(const StolBList& lines, qint32 orderDiscount);
// The refund of each line of `returned` (copies of the check's lines in its
// order, Kol the quantity returned, 0 for a line kept): each line its own
// amount after the discount, rounded; the return that leaves nothing on the
// check refunds together exactly what the check still holds for its lines,
// so that a check returned whole adds up to the kopeck. Without the check's
// lines alongside, the lines' own amounts.
std::vector<double> ReturnLineSums(const AListKas& check, const StolBList& returned);

// The service charge of an order before rounding: `own` (the order's own
// charge) when the charge is entered by hand or the automatic one is off,
// else the settings' rule: a fixed sum, the percent of `base` or a sum per
// guest. Nothing when only waiters' orders carry it and the order's worker
// is not a waiter.
struct Settings;
double ServiceChargeAmount(const AListStol& order, const Settings& s, double own, double base);

// The sums of an order as the order view, the bill, the payment and the
// order's stored row all count them; the one place of their rules.
struct OrderSums {
    double gross = 0;     // quantity x price, rounded after each line
    double net = 0;       // after the lines' discounts, before the service charge
    double discount = 0;  // gross - net
    double noService = 0; // lines left out of a percent service charge: the
                          // no-discount lines, and the take-away ones with NadbObslu_NV
    double items = 0;     // the number of items
    double service = 0;   // the service charge, rounded
    double total = 0;     // net + service
};
// `own` is the order's own service charge: it stands when the charge is
// entered by hand, the automatic one is off, or `computeService` is false
// (a check shown again with the charge it was given). Money is rounded by
// the RoundingMode of `s`.
OrderSums ComputeOrderSums(const AListStol& order, const Settings& s, double own, bool computeService = true);
// The sum a percent service charge applies to: the dish sum (MetdRashObs) or
// the sum after discounts, less the lines that carry no service charge.
double OrderServiceBase(double gross, double net, double noService, const Settings& s);
// The service charge of these sums, rounded (ComputeOrderSums' rule).
double OrderServiceCharge(const AListStol& order, const Settings& s, double own, double gross, double net,
                          double noService);

// A new dish with the name of UI line 88 and the last-used portion, role and unit.
void InitNewDish(AListBl& dish, bool changed);
void CopyDish(AListBl& target, const AListBl& source);

void InitOrderLine(AListStolB& line);
void CopyOrderLine(AListStolB& target, const AListStolB& source);
// Copies the dish's ID, names, portion, unit, prices, role, station and
// discount fields into the line; the other fields stay as they were.
void OrderLineFromDish(AListStolB& line, const AListBl& dish);

// Empties an order's fields. The worker is kept only when clearWorker is false
// and the settings tie workers to their orders (IspDanBO, NeOchRab and one of
// IspCvOfPar, ZapOBStol, IspDopStol). With createLineList the line list is
// emptied (its lines are freed); without it the lines are left alone.
void InitOrder(AListStol& order, bool clearWorker, bool createLineList);

// Copies every field; the copy owns its own copies of the lines.
void CopyCashRecord(AListKas& target, const AListKas& source);

// Frees every record of the list and empties it.
template <class T>
void FreeRecordList(OwnedList<T>& list) {
    OwnedList<T> gone;
    gone.swap(list); // the list is empty even if a destructor throws
}

// Moves the record at `from` to `to` (past the end: to the end), as a drop
// in an ordered list does; false when nothing moved.
template <class T>
bool MoveRecord(OwnedList<T>& list, int from, int to) {
    const int n = int(list.size());
    if (from < 0 || from >= n)
        return false;
    if (to < 0 || to >= n)
        to = n - 1;
    if (to == from)
        return false;
    auto record = std::move(list[size_t(from)]);
    list.erase(list.begin() + from);
    list.insert(list.begin() + to, std::move(record));
    return true;
}

// Frees every check of ListKas with its lines.
void FreeCashList();
// Frees every check of `list` with its lines, together with the first
// delivery of ListDost whose ID is the check's ID_Dost.
void FreeCashRecords(OwnedList<AListKas>& list);

// Frees every kitchen-screen order of ListKuhn, then runs the panel-reset hook
// (the kitchen screen registers it: each existing panel gets the stored size
// 888 x 888, the place -100, -100 and is hidden).
void FreeKitchenList();
void SetKitchenPanelResetHook(std::function<void()> hook);

// Gives the order the next check number unless it has one (numbers run 1 to
// 1000000 and then start again at 1).
void AssignCheckNumber(AListStol& order);

// A number that changes when the order's header or lines change.
double OrderFingerprint(const AListStol& order);

// A paid check's amounts as the server or a pending write holds them.
struct CheckAmounts {
    double obsluz, avans, nal, sdacha, summa, sumSkid, sumItogo;
};
// Puts them into the check, each rounded to money.
void SetRoundedAmounts(AListKas& k, const CheckAmounts& a);
