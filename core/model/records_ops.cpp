/*
 * Shared operations on the model's records: finding an order by table and order index, finding
 * dishes, working out line, check, return and order sums, resetting and copying records, freeing
 * owned lists, numbering checks and fingerprinting orders. Money is rounded after every step, so a
 * check's line amounts add up to its rounded total, and a full return refunds exactly what the
 * check holds. ComputeOrderSums derives an order's gross, net, discount, service charge and total
 * in one place, and OrderServiceCharge applies the same service rule. FreeKitchenList empties the
 * kitchen list and then calls a hook registered through SetKitchenPanelResetHook, which is held in
 * program state.
 */
#include "core/model/records_ops.h"

#include "core/base/program_state.h"
#include "core/model/model.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <algorithm>

namespace {
// The hook lives in a function-local static, so it exists from its first use. The program-state
// line below names an expression that sets it back to nullptr.
std::function<void()>& KitchenPanelResetHook() {
    static std::function<void()> hook;
    return hook;
}
KAVIO_PROGRAM_STATE(hook, KitchenPanelResetHook() = nullptr);
} // namespace

// Both indices are checked for range and for a null record before any output is written. On false,
// all four references keep their old values. On success, plZak points into the order record and
// plStol into the table record; neither is a copy.
bool LocateOrder(qint32 table, qint32 order, AListStolK*& stolK, StolBList*& plZak, AListStol*& zakaz,
                 StolList*& plStol) {
    Model& m = TheModel();
    if (table < 0 || table >= qint32(m.ListStolK.size()) || !m.ListStolK[size_t(table)])
        return false;
    AListStolK* t = m.ListStolK[size_t(table)].get();
    if (order < 0 || order >= qint32(t->PLStol.size()) || !t->PLStol[size_t(order)])
        return false;
    AListStol* z = t->PLStol[size_t(order)].get();
    stolK = t;
    plZak = &z->PLStol;
    zakaz = z;
    plStol = &t->PLStol;
    return true;
}

// Fills the model's current-selection pointers from CurStol and CurZak. On false they stay as they
// were.
bool LocateCurrentOrder() {
    Model& m = TheModel();
    return LocateOrder(m.CurStol, m.CurZak, m.CurStolK, m.CurPLZak, m.CurZakaz, m.CurPLStol);
}

// A linear search over every type's dishes that skips null types and null dishes.
AListBl* FindDishById(qint32 id) {
    for (const auto& tip : TheModel().ListTip) {
        if (!tip)
            continue;
        for (const auto& dish : tip->Bludi)
            if (dish && dish->ID == id)
                return dish.get();
    }
    return nullptr;
}

// With dish IDs 4, 9 and 7, NextDishId becomes 12. An empty menu, or one with only negative IDs,
// gives 3, because `highest` starts at 0.
void MaxDishIdPlus3() {
    qint32 highest = 0;
    for (const auto& tip : TheModel().ListTip) {
        if (!tip)
            continue;
        for (const auto& dish : tip->Bludi)
            if (dish)
                highest = std::max(highest, dish->ID);
    }
    TheModel().NextDishId = highest + 3;
}

double LineSumWithDiscount(const AListStolB& line, qint32 orderDiscount) {
    const double sum = RoundMoney(line.Kol * line.Cena);
    qint32 percent = orderDiscount;
    // A no-discount line with PostSkid 0 takes percent 0, so it gets no discount even when the
    // order has one.
    if (line.PostSkid != 0 || line.NotSkid)
        percent = line.PostSkid;
    // A zero or negative percent returns the rounded sum unchanged. The discounted result itself
    // is not rounded here. Example: Kol 2 and Cena 150.50 give 301.00, and at 10 percent 301 -
    // 30.10 = 270.90.
    if (percent <= 0)
        return sum;
    return sum - sum / 100.0 * percent;
}

std::vector<double> CheckLineSums(const StolBList& lines, qint32 orderDiscount) {
    std::vector<double> sums;
    sums.reserve(lines.size());
    double total = 0;
    for (const auto& line : lines) {
        // Each share is the difference between two successive rounded running totals, so the
        // shares add up exactly to CheckLinesTotal for the same lines.
        const double next = RoundMoney(total + LineSumWithDiscount(*line, orderDiscount));
        sums.push_back(RoundMoney(next - total));
        total = next;
    }
    return sums;
}

double CheckLinesTotal(const StolBList& lines, qint32 orderDiscount) {
    double total = 0;
    for (const auto& line : lines)
        total = RoundMoney(total + LineSumWithDiscount(*line, orderDiscount));
    return total;
}

// The lines of `returned` are paired with check.PLStol by index, so they must be in the check's
// order.
std::vector<double> ReturnLineSums(const AListKas& check, const StolBList& returned) {
    std::vector<double> sums;
    sums.reserve(returned.size());
    for (const auto& line : returned)
        sums.push_back(RoundMoney(LineSumWithDiscount(*line, check.Skidka)));
    // When the lists differ in length the lines cannot be paired, so the plain per-line amounts
    // are returned.
    if (check.PLStol.size() != returned.size())
        return sums;
    // A part returned is refunded at its lines' own amounts; only the return
    // that leaves nothing on the check takes what the check still holds.
    for (size_t i = 0; i < returned.size(); ++i)
        if (RoundQty(check.PLStol[i]->Kol - returned[i]->Kol) >= 0.001)
            return sums;
    // `drop` is what the whole check holds for its lines, summed the way the check sums them.
    const double drop = CheckLinesTotal(check.PLStol, check.Skidka);
    double sum = 0;
    for (double x : sums)
        sum = RoundMoney(sum + x);
    // The kopecks the rounding of the whole check differs by go to the
    // largest line returned that can take them (never below 0 nor above its
    // own amount before the discount).
    const double rest = RoundMoney(drop - sum);
    if (rest == 0)
        return sums;
    // `best` starts at sums.size(), which means none found. A line qualifies when its share is at
    // least one kopeck and, after adding `rest`, stays between 0 and its undiscounted amount. The
    // largest share wins, and the earliest wins a tie. Example: a check total of 30.01 against
    // shares of 10.00 each gives a rest of 0.01, and the first line becomes 10.01. If no line
    // qualifies, the difference is left unassigned.
    size_t best = sums.size();
    for (size_t i = 0; i < sums.size(); ++i) {
        const double x = RoundMoney(sums[i] + rest);
        const bool fits = sums[i] >= 0.01 && x >= 0 && x <= RoundMoney(returned[i]->Kol * returned[i]->Cena);
        if (fits && (best == sums.size() || sums[i] > sums[best]))
            best = i;
    }
    if (best < sums.size())
        sums[best] = RoundMoney(sums[best] + rest);
    return sums;
}

// The waiter-only test comes first, so it zeroes even a hand-entered charge. Examples: NadbRub 1
// with value 10 and base 2500 gives 250. NadbRub 2 with value 50 and 3 guests gives 150.
double ServiceChargeAmount(const AListStol& order, const Settings& s, double own, double base) {
    if (s.IspDanBO && s.IspObsluzOf && order.Otvets != RoleWaiter)
        return 0;
    if (!s.NadbObsluz || order.IzmObsl)
        return own;
    switch (s.NadbRub) {
    case 0: return s.NadbObsluzVel;
    case 1: return s.NadbObsluzVel * base / 100;
    case 2: return s.NadbObsluzVel * order.Klient;
    default: return 0;
    }
}

namespace {
constexpr quint8 kNoteTakeAway = 0x02; // bit 1 of a line's note state
} // namespace

// Example: gross 1000, net 900 and noService 100 give a base of 900 with MetdRashObs and 800
// without it.
double OrderServiceBase(double gross, double net, double noService, const Settings& s) {
    return (s.MetdRashObs ? gross : net) - noService;
}

double OrderServiceCharge(const AListStol& order, const Settings& s, double own, double gross, double net,
                          double noService) {
    return RoundMoney(ServiceChargeAmount(order, s, own, OrderServiceBase(gross, net, noService, s)), s.RoundingMode);
}

// Each line's sum is rounded once and reused for net and noService. Gross instead adds the
// unrounded product to its running total and rounds afterwards. Null lines are skipped.
OrderSums ComputeOrderSums(const AListStol& order, const Settings& s, double own, bool computeService) {
    const int mode = s.RoundingMode;
    OrderSums t;
    for (const auto& line : order.PLStol) {
        if (!line)
            continue;
        const double sum = RoundMoney(line->Kol * line->Cena, mode);
        // The same percent choice as LineSumWithDiscount.
        const qint32 percent = (line->PostSkid != 0 || line->NotSkid) ? qint32(line->PostSkid) : qint32(order.Skidka);
        t.gross = RoundMoney(t.gross + line->Kol * line->Cena, mode);
        t.net = RoundMoney(t.net + (percent <= 0 ? sum : sum - sum / 100.0 * percent), mode);
        t.items = RoundQty(t.items + line->Kol);
        if (((line->Prim & kNoteTakeAway) && s.NadbObslu_NV) || line->NotSkid)
            t.noService = RoundMoney(t.noService + sum, mode);
    }
    t.discount = RoundMoney(t.gross - t.net, mode);
    if (computeService)
        t.service = OrderServiceCharge(order, s, own, t.gross, t.net, t.noService);
    else
        t.service = (s.IspDanBO && s.IspObsluzOf && order.Otvets != RoleWaiter) ? 0 : RoundMoney(own, mode);
    t.total = RoundMoney(t.net + t.service, mode);
    return t;
}

void InitNewDish(AListBl& dish, bool changed) {
    const Model& m = TheModel();
    // Resetting the whole record first means every field not set below takes its default value.
    dish = AListBl{};
    dish.Blud_Izm = changed;
    dish.Blud_Isp = true;
    const QString name = UiLine(UiLineId::NewDish).trimmed();
    dish.Naim_Bl = name;
    dish.Naim_nBl = name;
    dish.Porciy = m.NewBlPorciy;
    dish.Naim_ED = m.NewBlEdIzm;
    dish.Otvets = m.NewBlOtvets;
}

void CopyDish(AListBl& target, const AListBl& source) { target = source; }

// Every field goes back to its default value.
void InitOrderLine(AListStolB& line) { line = AListStolB{}; }

void CopyOrderLine(AListStolB& target, const AListStolB& source) { target = source; }

void OrderLineFromDish(AListStolB& line, const AListBl& dish) {
    line.ID = dish.ID;
    line.Naim = dish.Naim_Bl;
    line.Naim_nBl = dish.Naim_nBl;
    line.Porc = dish.Porciy;
    line.EdIzm = dish.Naim_ED;
    line.Cena = dish.Cena;
    line.CenaKalk = dish.CenaKalk;
    line.Otvets = dish.Otvets;
    line.OtvKuh = dish.OtvKuh;
    line.NotSkid = dish.NotSkid;
    line.PostSkid = dish.PostSkid;
}

void InitOrder(AListStol& order, bool clearWorker, bool createLineList) {
    const Settings& s = TheSettings();
    // The worker fields are kept only under these settings.
    const bool keepWorker = !clearWorker && s.IspDanBO && s.NeOchRab && (s.IspCvOfPar || s.ZapOBStol || s.IspDopStol);
    order.DAT_SOZD = 0;
    order.DAT_IZM = 0;
    order.ZapBD = true;
    order.IDZAK = 0;
    if (!keepWorker) {
        order.ID_OB = 0;
        order.Naim_OB.clear();
        order.Otvets = 0;
    }
    order.BPChek = false;
    order.BPChekR = false;
    order.NChek = 0;
    order.Skidka = 0;
    order.Obsluz = 0;
    order.Avans = 0;
    order.Nalich = 0;
    order.Sdacha = 0;
    order.IzmObsl = false;
    // The guest count resets to 1, not 0.
    order.Klient = 1;
    order.IDKL = 0;
    order.Kod.clear();
    order.ID_Dost = 0;
    if (createLineList)
        FreeRecordList(order.PLStol);
}

void CopyCashRecord(AListKas& target, const AListKas& source) {
    // Self-copy returns at once. The lines are copied before any field of `target` is written, so
    // a copy that throws leaves `target` unchanged. Null source lines are dropped from the copy.
    if (&target == &source)
        return;
    StolBList lines;
    lines.reserve(source.PLStol.size());
    for (const auto& line : source.PLStol)
        if (line)
            lines.push_back(std::make_unique<AListStolB>(*line));
    target.ID = source.ID;
    target.IDpr = source.IDpr;
    target.ID_OB = source.ID_OB;
    target.Naim_OB = source.Naim_OB;
    target.Otvets = source.Otvets;
    target.Dat = source.Dat;
    target.NStol = source.NStol;
    target.NChek = source.NChek;
    target.Klient = source.Klient;
    target.Skidka = source.Skidka;
    target.Obsluz = source.Obsluz;
    target.Avans = source.Avans;
    target.Nalich = source.Nalich;
    target.Sdacha = source.Sdacha;
    target.Summa = source.Summa;
    target.SumSkid = source.SumSkid;
    target.Sum_Itg = source.Sum_Itg;
    target.KolBl = source.KolBl;
    target.Kod = source.Kod;
    target.ID_Dost = source.ID_Dost;
    target.PLStol = std::move(lines);
    target.Udal = source.Udal;
}

void FreeCashList() { FreeRecordList(TheModel().ListKas); }

void FreeCashRecords(OwnedList<AListKas>& list) {
    OwnedList<AListKas> gone;
    // Swapping first leaves `list` empty at once. The checks are freed when `gone` goes out of
    // scope.
    gone.swap(list);
    auto& dost = TheModel().ListDost;
    for (const auto& check : gone) {
        if (!check)
            continue;
        const auto it = std::find_if(dost.begin(), dost.end(),
                                     [&](const std::unique_ptr<AListDost>& d) { return d && d->ID == check->ID_Dost; });
        if (it != dost.end()) {
            // CurDost is cleared before its delivery is erased, so it never points to a freed
            // record.
            if (TheModel().CurDost == it->get())
                TheModel().CurDost = nullptr;
            dost.erase(it);
        }
    }
}

void FreeKitchenList() {
    FreeRecordList(TheModel().ListKuhn);
    // The list is already empty when the hook runs. An unset hook is skipped.
    if (const auto& hook = KitchenPanelResetHook())
        hook();
}

void SetKitchenPanelResetHook(std::function<void()> hook) { KitchenPanelResetHook() = std::move(hook); }

void AssignCheckNumber(AListStol& order) {
    // An order that already has a number above 0 keeps it.
    if (order.NChek > 0)
        return;
    Model& m = TheModel();
    // A counter outside 0 to 999999 goes back to 0 before the increment. Example: a counter of
    // 999999 gives 1000000, and the next call resets it and gives 1.
    if (m.NomCheta < 0 || m.NomCheta > 999999)
        m.NomCheta = 0;
    ++m.NomCheta;
    order.NChek = m.NomCheta;
}

double OrderFingerprint(const AListStol& order) {
    double f = RoundQty(order.DAT_SOZD + order.DAT_IZM + order.NChek + order.Klient + order.ID_OB + order.Otvets +
                        order.Skidka + order.Obsluz + order.Avans);
    for (const auto& line : order.PLStol) {
        if (!line)
            continue;
        // Each line's ID is weighted by its quantity, and the running value is rounded as a
        // quantity after every line.
        f = RoundQty(line->ID * line->Kol + f + line->Prim + line->IDModif + line->Porc + line->Cena + line->Otvets);
    }
    return f;
}

// Each amount uses the one-argument RoundMoney, not the settings' RoundingMode.
void SetRoundedAmounts(AListKas& k, const CheckAmounts& a) {
    k.Obsluz = RoundMoney(a.obsluz);
    k.Avans = RoundMoney(a.avans);
    k.Nalich = RoundMoney(a.nal);
    k.Sdacha = RoundMoney(a.sdacha);
    k.Summa = RoundMoney(a.summa);
    k.SumSkid = RoundMoney(a.sumSkid);
    k.Sum_Itg = RoundMoney(a.sumItogo);
}
