/*
 * Applies the smaller changes to the current order, such as discount, service charge, splitting
 * lines, off-menu items, modifiers, note bits, extra check tabs and the guest count. Most
 * operations first resolve the current order and pass a password check. A value is read either
 * from the numeric keypad through the shared DialogExchange fields (touch-screen setting) or from
 * an input box. The operation then changes the order and its lines, stamps the change time, logs
 * it and redraws the order view. The ...Click handlers at the end run each operation through
 * RunOrderAction or RunThenSync.
 */
#include "hall/editing/order_adjustments.h"
#include "shell/services.h"

#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/adding/add_dish.h"
#include "hall/dialogs/modifier_dialog.h"
#include "hall/editing/editing_common.h"
#include "hall/editing/editing_seams.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_totals.h"
#include "hall/orderview/guest_display.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/check_tabs.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/keypad_dialog.h"
#include "shell/messages.h"
#include "shell/picture_viewer.h"
#include "core/settings/money.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QTabBar>
#include <algorithm>
#include <cmath>

namespace {

// Null whenever LocateCurrentOrder fails, so no caller works on a CurZakaz left over from an
// earlier selection.
AListStol* CurrentOrder() { return LocateCurrentOrder() ? TheModel().CurZakaz : nullptr; }

// The order is written to the database at the next refresh and the hall to
// the state file at its next save.
void MarkChanged(AListStol& order) {
    order.DAT_IZM = ServerNow();
    order.ZapBD = false;
    TheModel().StolChanged = true;
}

// A value from the keypad in `mode` or from an input box; nullopt when
// cancelled or not a number. `textValue` reads the typed text.
template <class Read>
std::optional<double> AskValue(const char* mode, double start, const QString& caption, const QString& prompt,
                               const QString& text, Read&& read) {
    DialogExchange& d = TheDialogExchange();
    // The keypad hands back a number directly and `read` is skipped, so text forms such as the
    // service charge's "15%" exist only in the input-box path.
    if (TheSettings().IspSensor) {
        d.KeypadMode = QString::fromLatin1(mode);
        d.DialogValue = start;
        // Cleared first so a keypad closed without confirming counts as cancelled rather than
        // keeping an earlier OK.
        d.DialogOk = false;
        ShowNumericKeypad();
        if (!d.DialogOk)
            return std::nullopt;
        return d.DialogValue;
    }
    QString value = text;
    if (!Dialogs().inputQuery(caption, prompt, value))
        return std::nullopt;
    return read(value);
}

} // namespace

// A typed value up to 100 is a percent; above 100 it is an amount converted into a percent of the
// lines' sum. For example, a sum of 2000 and a typed 300 give trunc(300 / 2000 * 100) = 15%, and a
// typed amount over the sum is refused.
bool SetOrderDiscount() {
    AListStol* order = CurrentOrder();
    if (!order || DiscountPasswordDenied())
        return false;
    const std::optional<double> typed =
        AskValue("s", order->Skidka, UiLine(UiLineId::Discount), UiLine(UiLineId::EnterDiscount),
                 QString::number(order->Skidka), [](const QString& t) { return ParseNumberStrict(t); });
    if (!typed)
        return false;
    // Fractions are dropped before the range checks, so 12.7 becomes 12, and -0.5 truncates to -0
    // and passes as 0.
    double value = std::trunc(*typed);
    if (value < 0)
        return false;
    if (value > 100) {
        double sum = 0;
        for (const auto& line : order->PLStol)
            sum = RoundMoney(sum + RoundMoney(line->Kol * line->Cena));
        // The sum <= 0 test also keeps the division below away from zero.
        if (sum <= 0 || sum < value)
            return false;
        value = std::trunc(value / sum * 100);
    }
    // Fits in quint8 because both paths leave the value between 0 and 100.
    order->Skidka = quint8(value);
    MarkChanged(*order);
    // Cleared so the changed total makes the bill count as not printed.
    order->BPChek = false;
    WriteLog(LogEvent::OrderDiscountSet, LogTable::STOL, order->IDZAK, QString(), QString::number(order->Skidka));
    // UI line 1446: "Установлена"
    DisplayTextsAndAmount(UiLine(UiLineId::DiscountSet), QString(), UiLine(UiLineId::Discount) + QStringLiteral(": "),
                          order->Skidka);
    ShowTableOrder(true, true);
    ClickBeep();
    return true;
}

// Refused unless both service-charge settings NadbObsluz and IzmNadbObsluz are on and the discount
// password passes.
bool SetServiceCharge() {
    const Settings& s = TheSettings();
    AListStol* order = CurrentOrder();
    if (!order || !s.NadbObsluz || !s.IzmNadbObsluz || DiscountPasswordDenied())
        return false;
    const AListStol& o = *order;
    const std::optional<double> typed =
        // UI line 823: "Введите стоимость за обслуживани…"
        AskValue("o", order->Obsluz, UiLine(UiLineId::Service), UiLine(UiLineId::EnterServiceCost),
                 RoundMoneyText(order->Obsluz), [&o, &s](const QString& text) -> std::optional<double> {
                     const QString t = text.trimmed();
                     // "15%" takes 15 percent of ServiceChargeBase over the current totals, so a
                     // base of 1000 gives 150. The percent is truncated and clamped, so "150%"
                     // counts as 100.
                     if (t.endsWith(QLatin1Char('%'))) {
                         const std::optional<double> p = ParseNumberStrict(t.left(t.size() - 1));
                         if (!p)
                             return std::nullopt;
                         const double percent = std::clamp(std::trunc(*p), 0.0, 100.0);
                         return percent * ServiceChargeBase(ComputeOrderViewTotals(o, s), s) / 100;
                     }
                     return ParseNumberStrict(t);
                 });
    if (!typed || *typed < 0)
        return false;
    const double amount = RoundMoney(*typed);
    // UI line 1447: "Установлено"
    DisplayTextsAndAmount(UiLine(UiLineId::ServiceSet), QString(), UiLine(UiLineId::Service) + QStringLiteral(": "),
                          *typed);
    order->Obsluz = amount;
    // Set here; AddFreeItem clears it again when ServiceIsPercent() holds.
    order->IzmObsl = true;
    MarkChanged(*order);
    order->BPChek = false;
    const QString text = RoundMoneyText(amount);
    // The last argument carries the amount only while the order has no IDZAK above zero.
    WriteLog(LogEvent::ServiceChargeChanged, LogTable::STOL, order->IDZAK, text, order->IDZAK > 0 ? QString() : text);
    ShowTableOrder(true, true);
    ClickBeep();
    return true;
}

// Gives each extra unit its own line, keeping the printed (BilPet) and GotBl quantities spread as
// far as they go. Example: Kol 3.5, BilPet 2, GotBl 0 gives q 2.5 and p 1, and the line keeps Kol
// 1 with BilPet 1. The new lines are 1 (BilPet 1), 1 (BilPet 0) and 0.5 (BilPet 0).
bool SplitOrderLine(AListStolB& line) {
    // The 0.0005 tolerance lets a rounded 1.9995 count as two units.
    if (line.Kol < 2 - 0.0005)
        return false;
    AListBl* dish = FindDishById(line.ID);
    if (!dish)
        return false;
    double q = RoundQty(line.Kol - 1);
    // Only the part above 1 is handed out; the original line keeps at most 1 of each mark.
    double p = line.BilPet > 1 ? RoundQty(line.BilPet - 1) : 0;
    double r = line.GotBl > 1 ? RoundQty(line.GotBl - 1) : 0;
    if (line.BilPet > 1)
        line.BilPet = 1;
    if (line.GotBl > 1)
        line.GotBl = 1;
    // The line gives up each piece as it is added, so a failed addition
    // leaves the rest with it and nothing is lost.
    const AListStolB source = line;
    AListStolB* kept = &line;
    // The 0.001 floor stops a rounding residue from becoming an empty line.
    while (q >= 0.001) {
        const double piece = q < 1.001 ? q : 1;
        AListStolB* added = AddDishToOrder(*dish, false, &source, false, piece);
        if (!added)
            break;
        added->Cena = source.Cena;
        added->CenaKalk = source.CenaKalk;
        added->Prim = source.Prim;
        added->NotSkid = source.NotSkid;
        added->PostSkid = source.PostSkid;
        added->PrimK = source.PrimK;
        // Up to one unit per piece, then whatever fraction is left, then 0 once p has run out.
        added->BilPet = p < 1.001 ? p : piece;
        added->GotBl = r < 1.001 ? r : piece;
        kept->Kol = RoundQty(kept->Kol - piece);
        p = std::max(0.0, RoundQty(p - 1));
        r = std::max(0.0, RoundQty(r - 1));
        q = RoundQty(q - 1);
    }
    return true;
}

bool SplitSelectedLines() {
    std::vector<AListStolB*> lines = SelectedOrderLines();
    AListStol* order = CurrentOrder();
    if (lines.empty() || !order || OrderPasswordDenied())
        return false;
    bool split = false;
    // The split call comes first in the ||, so every selected line is tried even after one has
    // split.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
        split = SplitOrderLine(**it) || split;
    // Marked changed even when no line split.
    MarkChanged(*order);
    ShowTableOrder(true, true);
    ClickBeep();
    return split;
}

bool AddFreeItem() {
    const Settings& s = TheSettings();
    // The ZaprDobOtdel setting turns off off-menu items entirely.
    if (s.ZaprDobOtdel || OrderPasswordDenied())
        return false;
    Model& m = TheModel();
    if (!m.CurBl)
        m.CurBl = std::make_unique<AListBl>();
    // CurBl is reused as the scratch dish for the editor and is reset each time.
    InitNewDish(*m.CurBl, false);
    if (!FreeItemEditor().editFreeItem(*m.CurBl))
        return false;
    const AListBl& dish = *m.CurBl;
    // Only a negative price is refused; zero is accepted.
    if (dish.Cena < 0) {
        ShowInfo(UiLine(272)); // "Цена записана неверно."
        return false;
    }
    AListStol* order = CurrentOrder();
    if (!order)
        return false;
    MarkChanged(*order);
    if (ServiceIsPercent())
        order->IzmObsl = false;
    MarkOrderCreated(*order);
    AssignCheckNumber(*order);
    auto line = std::make_unique<AListStolB>();
    InitOrderLine(*line);
    // The name typed in the dialog in both fields: the tickets, the state
    // file and the check use the base-language name, and an item off the menu
    // has no other.
    line->Naim = dish.Naim_Bl;
    line->Naim_nBl = dish.Naim_Bl;
    line->Cena = dish.Cena;
    line->CenaKalk = dish.CenaKalk;
    line->Porc = dish.Porciy;
    line->Otvets = dish.Otvets;
    line->OtvKuh = dish.OtvKuh;
    line->EdIzm = dish.Naim_ED;
    line->Kol = 1;
    line->DAT_IZM = order->DAT_IZM;
    // ID 0 in network mode, -1 otherwise; SameLine in order_moves requires an ID above 0, so such
    // a line never merges into another.
    line->ID = IsNetworkMode() ? 0 : -1;
    // Records the last off-menu item's portion, responsible and unit in the model.
    m.NewBlPorciy = dish.Porciy;
    m.NewBlOtvets = dish.Otvets;
    m.NewBlEdIzm = dish.Naim_ED;
    order->PLStol.push_back(std::move(line));
    WriteLog(LogEvent::OffMenuItemAdded, LogTable::None, 0, QString(), dish.Naim_Bl);
    ShowTableOrder(true, true);
    return true;
}

bool SetLineModifier() {
    std::vector<AListStolB*> lines = SelectedOrderLines();
    if (lines.empty() || OrderPasswordDenied())
        return false;
    DialogExchange& d = TheDialogExchange();
    // Both are cleared before the dialog, so empty text afterwards means no modifier was chosen.
    d.DialogText2.clear();
    d.DialogId = 0;
    ShowModifiersDialog();
    bool changed = false;
    if (!d.DialogText2.isEmpty()) {
        // In network mode a modifier without an ID is not applied; the waiter is told and the
        // state file is saved.
        if (IsNetworkMode() && d.DialogId == 0) {
            ShowInfo(UiLine(UiLineId::ModifierNotStored));
            SaveDataFile(false);
        } else if (AListStol* order = CurrentOrder()) {
            // One timestamp is shared by every changed line and the order.
            const TDateTime t = ServerNow();
            for (AListStolB* line : lines) {
                line->Modif = d.DialogText2;
                line->IDModif = d.DialogId;
                line->DAT_IZM = t;
            }
            order->DAT_IZM = t;
            order->ZapBD = false;
            changed = true;
        }
    }
    ShowTableOrder(true, true);
    ClickBeep();
    return changed;
}

bool SetNoteOnOrderLine(int n, bool allLines) {
    std::vector<AListStolB*> lines = SelectedOrderLines();
    AListStol* order = CurrentOrder();
    // n is accepted only from -1 to 2, and the selection must be non-empty even when `allLines`
    // replaces it.
    if (lines.empty() || !order || n < -1 || n > 2 || NotePasswordDenied())
        return false;
    if (allLines) {
        lines.clear();
        for (const auto& line : order->PLStol)
            lines.push_back(line.get());
    }
    const TDateTime t = ServerNow();
    for (AListStolB* line : lines) {
        if (n < 0) {
            line->Prim = 0;
            line->Modif.clear();
            line->IDModif = 0;
        } else {
            // ORs in bit n, so Prim 1 with n = 2 becomes 5; bits already set stay.
            line->Prim = quint8(line->Prim | (1u << n));
        }
        line->DAT_IZM = t;
    }
    order->DAT_IZM = t;
    order->ZapBD = false;
    ShowTableOrder(true, true);
    ClickBeep();
    return true;
}

bool AddCheckTab() {
    if (OrderPasswordDenied())
        return false;
    Model& m = TheModel();
    AListStolK& table = *m.ListStolK[size_t(m.CurStol)];
    int busy = 0;
    int fresh = -1;
    // Counts orders with lines and remembers the first empty one as the new tab's order.
    for (int j = 0; j < OrdersPerTable; ++j) {
        if (!table.PLStol[size_t(j)]->PLStol.empty())
            ++busy;
        else if (fresh < 0)
            fresh = j;
    }
    if (fresh < 0) {
        ShowInfo(UiLine(301) + QLatin1Char('.')); // "Количество чеков за один…"
        return false;
    }
    // A table without any lines gets no new check.
    if (busy == 0)
        return false;
    // The first extra check also gives the current order its own tab. For example, with order 0
    // busy and none shown, tabs 0 and 1 are inserted and order 1 becomes current.
    if (CheckTabCount() == 0)
        InsertCheckTab(m.CurZak);
    InsertCheckTab(fresh);
    WriteLog(LogEvent::CheckTabAdded, LogTable::None, 0, QString(), OrderPlaceText(m.CurStol, fresh));
    HallWidgets* w = TheHallWidgets();
    // With fewer than two tabs the tab bar is hidden and the current order stays as it was.
    if (CheckTabCount() < 2) {
        if (w && w->PageControlKZ)
            w->PageControlKZ->hide();
        return true;
    }
    SetActiveCheckTab(fresh);
    table.PozZak = quint8(fresh);
    m.CurZak = quint8(fresh);
    LocateCurrentOrder();
    ShowTableOrder(true, true);
    if (w && w->PageControlKZ)
        w->PageControlKZ->show();
    return true;
}

bool SetGuestCount(int item) {
    AListStol* order = CurrentOrder();
    if (!order || item < 0)
        return false;
    // List item 0 means one guest; the count is capped at 255 to fit quint8.
    order->Klient = quint8(std::min(item + 1, 255));
    MarkChanged(*order);
    const Settings& s = TheSettings();
    // The view is redrawn only when the service charge is on with NadbRub == 2.
    if (s.NadbObsluz && s.NadbRub == 2)
        ShowTableOrder(true, true);
    return true;
}

bool ShowLinePicture() {
    const std::vector<AListStolB*> lines = SelectedOrderLines();
    if (lines.empty())
        return false;
    // Only the first selected line counts; a line with no menu dish gives false.
    const AListBl* dish = FindDishById(lines.front()->ID);
    if (!dish)
        return false;
    DialogExchange& d = TheDialogExchange();
    d.DialogText = dish->Naim_Bl;
    d.DialogId = dish->ID;
    d.FotoViewFile = dish->Foto;
    d.DialogMode = ViewerDish;
    return ShowPhotoViewer();
}

namespace {

void Note(int n) {
    // Ctrl held at click time applies the mark to every line of the order.
    const bool ctrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    RunOrderAction({}, [n, ctrl](OrderActionGuard&) {
        if (SetNoteOnOrderLine(n, ctrl))
            SyncIfNetworked();
        return false;
    });
}

} // namespace

void OfficeComboBox_KlientCloseUp() {
    {
        // Scoped so the pause guard ends before focus returns to the input field.
        OrderActionGuard pause(OrderActionOptions::PauseOnly());
        HallWidgets* w = TheHallWidgets();
        if (w && w->OfficeComboBox_Klient)
            SetGuestCount(w->OfficeComboBox_Klient->currentIndex());
    }
    FocusInputField();
}

void FotoBlMZClick() {
    OrderActionOptions options;
    // Showing a picture changes nothing, so there is no sync and no redraw.
    options.sync = false;
    options.show = false;
    RunOrderAction(options, [](OrderActionGuard&) {
        ShowLinePicture();
        return false;
    });
}

void FotoBlMClick() { FotoBlMZClick(); }

void SkidkMClick() { RunThenSync({}, &SetOrderDiscount); }
void ObsluzhMClick() { RunThenSync({}, &SetServiceCharge); }
void RazdelBlClick() { RunThenSync({}, &SplitSelectedLines); }
void Dobav_OtdelClick() { RunThenSync({}, &AddFreeItem); }
void Dobav_ModifClick() { RunThenSync({}, &SetLineModifier); }
void PrigPozzeClick() { Note(0); }
void NaVinosClick() { Note(1); }
void PodanoClick() { Note(2); }
void Otmen_PrimClick() { Note(-1); }
void Dobav_ChekClick() { RunThenSync({}, &AddCheckTab); }
