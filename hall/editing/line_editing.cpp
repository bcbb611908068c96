/*
 * Changes the quantity of one line, removes the selected lines, or deletes the whole current
 * order, each on the model's current table and order. Each click path asks its password before
 * changing anything and records the removal when the VUchetUdal settings call for it. It also
 * settles the stop list and clears the order's ZapBD and BPChek flags. A RefusalOrigin is captured
 * before the order can be reset, and refusal tickets for printed quantities are printed last. An
 * order left without lines goes through ResetEmptiedOrder and then LeaveEmptiedOrder, and the
 * handlers call SyncIfNetworked only after a change.
 */
#include "hall/editing/line_editing.h"

#include "core/db/line_clash.h"
#include "core/db/db_common.h"
#include "core/db/order_db.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/adding/stop_list.h"
#include "hall/editing/editing_common.h"
#include "hall/editing/order_adjustments.h"
#include "hall/editing/removed_dishes.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/guest_display.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/check_tabs.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/keypad_dialog.h"
#include "shell/lang/program_texts.h"
#include "shell/messages.h"

#include <QTabBar>
#include <algorithm>
#include <exception>

namespace {

OrderActionOptions Busy() {
    OrderActionOptions o;
    o.busy = true;
    return o;
}

// The kind of row `row` of the order view (Line when out of range).
OrderRowKind RowKind(int row) {
    const auto& kinds = OrderRowKinds();
    return row >= 0 && size_t(row) < kinds.size() ? kinds[size_t(row)] : OrderRowKind::Line;
}

// The new quantity typed for a line; nullopt when cancelled or not a number.
std::optional<double> AskNewQuantity(const AListStolB& line, double old) {
    DialogExchange& d = TheDialogExchange();
    // Touch mode reads a plain number from the keypad; only the keyboard path accepts the +N and
    // -N forms of ParseQuantityChange.
    if (TheSettings().IspSensor) {
        d.KeypadMode = QStringLiteral("k");
        d.DialogValue = old;
        d.DialogOk = false;
        ShowNumericKeypad();
        if (!d.DialogOk)
            return std::nullopt;
        return RoundQty(d.DialogValue);
    }
    ClickBeep();
    QString text = QtyTextOf(old);
    // UI line 16: "Количество"
    if (!Dialogs().inputQuery(UiLine(UiLineId::Quantity) + QLatin1Char(' ') + line.Naim,
                              UiLine(UiLineId::EnterQuantity) + QStringLiteral(": "), text))
        return std::nullopt;
    ClickBeep();
    return ParseQuantityChange(text, old);
}

// Deletes `line` from the current order's list.
void EraseLine(AListStolB* line) {
    StolBList& lines = TheModel().CurZakaz->PLStol;
    lines.erase(std::remove_if(lines.begin(), lines.end(), [line](const auto& l) { return l.get() == line; }),
                lines.end());
}

} // namespace

bool ChangeLineQuantity() {
    const Settings& s = TheSettings();
    if (OrderPasswordDenied())
        return false;
    const int row = CurrentOrderRow();
    AListStolB* line = row >= 0 ? OrderRowSourceLine(row) : nullptr;
    // For a row without a source line, an out-of-range or plain Line row does nothing. The service
    // row opens the service charge when that charge may be changed, and any other special row
    // opens the discount.
    if (!line) {
        if (row < 0 || RowKind(row) == OrderRowKind::Line)
            return false;
        if (s.NadbObsluz && s.IzmNadbObsluz && RowKind(row) == OrderRowKind::Service)
            return SetServiceCharge();
        return SetOrderDiscount();
    }
    if (!LocateCurrentOrder() || !TheModel().CurZakaz)
        return false;
    Model& m = TheModel();
    AListStol& order = *m.CurZakaz;
    const double old = RoundQty(line->Kol);
    const std::optional<double> typed = AskNewQuantity(*line, old);
    if (!typed)
        return false;
    const double now = *typed;
    // A locked order or an unchanged quantity ends here, with nothing changed.
    if (OrderLockHook(m.CurStol, m.CurZak) || SameQuantity(now, old))
        return false;
    const bool lowering = now < old;
    // A raise takes its dishes from the stop list as an addition does: whole
    // portions only.
    AListBl* dish = lowering ? nullptr : FindDishById(line->ID);
    // Example: old 2, now 3.5 checks 1.5 against the stop list; a raise of 0.5 skips the check but
    // is still counted down below.
    const double raised = RoundQty(now - old);
    if (dish && raised > 0.999 && !StopListAllows(*dish, raised)) {
        // UI line 485: "Добавление блюда невозможна так…"
        ShowInfo(UiLine(UiLineId::CannotAddDishQuantityIs) + QLatin1Char(' ') + QtyTextOf(dish->KolSL) +
                 QLatin1Char('.'));
        return false;
    }
    // The order password was asked above: lowering asks again only for the
    // removal password of a line the kitchen or the guest has seen.
    if (lowering && s.IspParolUdalBl && LinePrinted(*line, order) && RemovalPasswordDenied(true))
        return false;
    const TDateTime t = ServerNow();
    // What leaves the order: never more than the line held.
    const double removed = lowering ? RoundQty(old - std::max(now, 0.0)) : 0;
    // With VnUdBlChek on, the removal is recorded only for a printed bill or a printed quantity
    // above the new one; with it off, it is always recorded. A false result from RecordRemovedDish
    // cancels the whole change.
    if (lowering && s.VUchetUdal && (!s.VnUdBlChek || order.BPChekR || line->BilPet > now + 0.0005))
        if (!RecordRemovedDish(order, *line, removed, t))
            return false;

    order.DAT_IZM = t;
    order.ZapBD = false;
    order.BPChek = false;
    if (ServiceIsPercent())
        order.IzmObsl = false;

    std::optional<RefusalJob> refusal;
    const RefusalOrigin from = RefusalOriginOf(m.CurStol, m.CurZak, order);
    // Example: with 2 printed and the quantity lowered to 0.5, a refusal of 1.5 is prepared and
    // the printed quantity drops to 0.5.
    if (lowering && now < line->BilPet - 0.0005) {
        const double kept = std::max(now, 0.0);
        if (s.ChekUdlBl)
            refusal = MakeRefusalJob(*line, RoundQty(line->BilPet - kept));
        line->BilPet = kept;
    }
    if (lowering)
        ReturnToStopList(*line, removed);
    // Copied now because the line may be erased below.
    const qint32 dishId = line->ID;
    const QString name = line->Naim;
    // A quantity of zero or less is never written, because the line is erased below.
    if (now > 0) {
        line->Kol = now;
        line->DAT_IZM = order.DAT_IZM;
        NoteQuantityTyped(*line);
        if (!lowering)
            line->DAT_OTM = 1;
    }
    if (dish)
        CountDownStopList(*dish, raised);
    WriteLog(LogEvent::LineQuantityChanged, LogTable::BLUDO, dishId, name,
             OrderPlaceText(m.CurStol, m.CurZak) + QStringLiteral(" - ") + QtyTextOf(old) + QStringLiteral(" -> ") +
                 QtyTextOf(now));
    if (now <= 0) {
        EraseLine(line);
        if (order.PLStol.empty()) {
            ResetEmptiedOrder(order, t);
            LeaveEmptiedOrder();
        }
    }
    const double total = ShowTableOrder(true, true);
    // The line pointer is used only while the line still exists.
    if (now > 0.001)
        DisplayLineAndTotal(*line, total);
    // Printed after the view is refreshed, naming the check as it was before any reset.
    if (refusal)
        PrintLineRefusal(*refusal, from);
    return true;
}

void Vvod_KolClick() { RunThenSync(Busy(), &ChangeLineQuantity); }

bool RemoveOrderLine(AListStolB* line) {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    if (!line || !LocateCurrentOrder() || !m.CurZakaz)
        return false;
    AListStol& order = *m.CurZakaz;
    if (s.Pok_Predupr && !ConfirmYesNo(UiLine(92) + line->Naim + QStringLiteral(" ?"))) // "Вы хотите удалить из…"
        return false;
    if (ServiceIsPercent())
        order.IzmObsl = false;
    const TDateTime t = ServerNow();
    const bool printedLine = line->BilPet >= 0.001;
    // The removal is only logged when removals are not tracked, or when VnUdBlChek spares an
    // unprinted line of an unprinted bill. Otherwise a removal record is required, and its refusal
    // cancels the removal.
    if (!s.VUchetUdal || (s.VnUdBlChek && !order.BPChekR && !printedLine)) {
        WriteLog(LogEvent::DishRemoved, LogTable::BLUDO, line->ID, line->Naim, OrderPlaceText(m.CurStol, m.CurZak));
    } else if (!RecordRemovedDish(order, *line, line->Kol, t)) {
        return false;
    }
    // The whole quantity goes back to the stop list before the line is erased.
    ReturnToStopList(*line, line->Kol);
    std::optional<RefusalJob> refusal;
    const RefusalOrigin from = RefusalOriginOf(m.CurStol, m.CurZak, order);
    if (s.ChekUdlBl && line->BilPet > 0)
        refusal = MakeRefusalJob(*line, line->BilPet);
    EraseLine(line);
    order.DAT_IZM = t;
    order.ZapBD = false;
    order.BPChek = false;
    // Unlike a quantity change, a removal also clears BPChekR.
    order.BPChekR = false;
    if (order.PLStol.empty())
        ResetEmptiedOrder(order, t);
    // With check tabs, the hall moves to the next order with lines; without them, only the table
    // buttons are repainted.
    if (order.PLStol.empty() && CheckTabCount() > 0)
        LeaveEmptiedOrder();
    else if (order.PLStol.empty())
        RepaintTableButtons(m.CurStol);
    if (refusal)
        PrintLineRefusal(*refusal, from);
    return true;
}

void UdalL3Click() {
    RunOrderAction({}, [](OrderActionGuard&) {
        const std::vector<AListStolB*> lines = SelectedLinesAllowed(&RemovalPasswordDenied);
        if (lines.empty())
            return false;
        const int table = TheModel().CurStol;
        const int start = TheModel().CurZak;
        bool removed = false;
        // Goes bottom to top, one line at a time, and refreshes the view once after the loop.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            // A removal that emptied the order moved to another check: stop there.
            if (TheModel().CurStol != table || TheModel().CurZak != start)
                break;
            // The call comes first, so every line is tried even after an earlier success.
            removed = RemoveOrderLine(*it) || removed;
        }
        ShowTableOrder(true, true);
        ClickBeep();
        if (removed)
            SyncIfNetworked();
        return false;
    });
}

bool DeleteWholeOrder() {
    const Settings& s = TheSettings();
    Model& m = TheModel();
    bool printed = false;
    AListStol* current = CurrentOrderAllowed(&RemovalPasswordDenied, &printed);
    if (!current)
        return false;
    AListStol& order = *current;
    if (s.Pok_Predupr && !ConfirmYesNo(UiLine(93))) // "Вы хотите удалить весь…"
        return false;
    const TDateTime t = ServerNow();

    // The journal is written only if some line's role keeps one. The reason is asked once for the
    // whole order, and cancelling it cancels the deletion.
    if (s.VUchetUdal && (!s.VnUdBlChek || printed)) {
        const bool anyRole =
            std::any_of(order.PLStol.begin(), order.PLStol.end(), [](const auto& l) { return RoleKeepsJournal(*l); });
        if (anyRole) {
            RemovalReason reason;
            if (!AskRemovalReason(reason))
                return false;
            const RemovalWorker worker = CurrentRemovalWorker(order);
            bool entered = false;
            // Only lines with a quantity, a journal-keeping role and something printed (on the
            // line itself or on the bill) get an entry.
            for (const auto& line : order.PLStol)
                if (line->Kol >= 0.001 && RoleKeepsJournal(*line) && (line->BilPet >= 0.001 || order.BPChekR)) {
                    AddJournalEntry(order, *line, line->Kol, t, worker, reason);
                    entered = true;
                }
            if (entered)
                SaveJournal();
        }
    }
    for (const auto& line : order.PLStol)
        ReturnToStopList(*line, line->Kol);
    std::vector<RefusalJob> refusals;
    if (s.ChekUdlBl)
        for (const auto& line : order.PLStol)
            if (line->BilPet > 0)
                refusals.push_back(MakeRefusalJob(*line, line->BilPet));

    // Taken before ResetEmptiedOrder, which reinitialises the order.
    const qint32 key = order.IDZAK;
    const QString place = OrderPlaceText(m.CurStol, m.CurZak);
    const RefusalOrigin from = RefusalOriginOf(m.CurStol, m.CurZak, order);
    ResetEmptiedOrder(order, t);
    // A stored order is logged by its key; an order never stored is logged by its place text.
    WriteLog(LogEvent::OrderDeleted, LogTable::STOL, key, QString(), key > 0 ? QString() : place);

    if (CheckTabCount() > 0)
        LeaveEmptiedOrder();
    else
        RepaintTableButtons(m.CurStol);
    ShowTableOrder(true, true);
    ClickBeep();
    // Called even when no refusal was collected.
    PrintOrderRefusal(refusals, from);
    return true;
}

void Udal_ZakazClick() { RunThenSync(Busy(), &DeleteWholeOrder); }
