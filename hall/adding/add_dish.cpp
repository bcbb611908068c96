#include "hall/adding/add_dish.h"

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
#include "hall/dialogs/modifier_dialog.h"
#include "hall/menu/picture_list.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/guest_display.h"
#include "hall/orderview/order_view.h"
#include "hall/adding/stop_list.h"
#include "hall/waiter_login.h"
#include "hall/hall_layout.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/keypad_dialog.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "core/settings/money.h"

#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>

#include <exception>

namespace {

// The worker logged in to the hall, when workers log in with their own
// passwords and one is logged in now.
const AListOB* LoggedInWorker() {
    if (TheAccessState().WaiterLoggedOut || TheAccessState().LogWorkerId <= 0)
        return nullptr;
    for (const auto& ob : TheModel().ListOB)
        if (ob->ID == TheAccessState().LogWorkerId)
            return ob.get();
    const AListOB* cur = TheModel().CurOB.get();
    return cur && cur->ID == TheAccessState().LogWorkerId ? cur : nullptr;
}

// A new order takes its check number, the table's discount and its worker.
void StartNewOrder(AListStol& order, const AListStolK& table) {
    const Settings& s = TheSettings();
    AssignCheckNumber(order);
    if (s.IspDopStol && order.Skidka == 0)
        order.Skidka = table.Skidka;
    bool workerSelected = false;
    if (s.IspDanBO) {
        QComboBox* combo = TheHallWidgets() ? TheHallWidgets()->OfficeComboBoxOB : nullptr;
        if (combo && combo->currentIndex() >= 0) {
            workerSelected = true;
            order.Otvets = quint8(combo->currentData().toInt());
        }
    }
    if (s.IspCvOfPar && !workerSelected && order.ID_OB < 1)
        if (const AListOB* ob = LoggedInWorker()) {
            order.ID_OB = ob->ID;
            order.Naim_OB = ob->Naim_OB;
            order.Otvets = ob->Otvets;
        }
}

// What a merge changed, so that it can be taken back.
struct MergeUndo {
    double Kol = 0;
    TDateTime DAT_IZM = 0;
    TDateTime DAT_OTM = 0;
};

} // namespace

void MarkOrderCreated(AListStol& order) {
    // An order emptied line by line keeps its old creation time until its
    // next first line: that line starts a new order.
    if (order.DAT_SOZD < 1 || order.PLStol.empty())
        order.DAT_SOZD = ServerNow();
}

AListStolB* AddDishToOrder(AListBl& dish, bool normal, const AListStolB* source, bool show, double quantity) {
    if (!TheHallState().OrderActionIdle)
        return nullptr;
    const Settings& s = TheSettings();
    if (quantity < 0)
        quantity = 1;
    quantity = RoundQty(quantity);

    // A quantity above the remainder adds nothing and says nothing.
    if (normal && !StopListAllows(dish, quantity))
        return nullptr;
    if (quantity < 0.001)
        return nullptr;
    TDateTime t = ServerNow();

    Model& m = TheModel();
    if (!LocateCurrentOrder() || !m.CurZakaz || !m.CurPLZak)
        return nullptr;
    AListStol& order = *m.CurZakaz;
    StolBList& lines = *m.CurPLZak;
    const bool newOrder = lines.empty();
    if (newOrder)
        StartNewOrder(order, *m.CurStolK);

    AListStolB* line = nullptr;
    bool merged = false;
    MergeUndo undo;
    if (normal && !s.NeSumBlDoZk)
        for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
            AListStolB& l = **it;
            // A line at another price (the menu changed since) is left as it is.
            if (l.ID == dish.ID && l.Prim == 0 && l.Modif.isEmpty() && RoundMoney(l.Cena) == RoundMoney(dish.Cena)) {
                undo = {l.Kol, l.DAT_IZM, l.DAT_OTM};
                l.Kol = RoundQty(l.Kol + quantity);
                l.DAT_IZM = t;
                l.DAT_OTM = 1; // not ready: a real ready time is a day number above 9999
                line = &l;
                merged = true;
                break;
            }
        }

    if (!line) {
        auto fresh = std::make_unique<AListStolB>();
        InitOrderLine(*fresh);
        OrderLineFromDish(*fresh, dish);
        if (normal) {
            if (dish.ObzModif) {
                TheDialogExchange().DialogText2.clear();
                TheDialogExchange().DialogId = 0;
                ShowModifiersDialog();
                if (TheDialogExchange().DialogText2.isEmpty())
                    return nullptr;
                // The dialog let timers run: the worker may be logged out by now.
                if (!OrderChangesAllowed())
                    return nullptr;
            }
            if (OrderLockHook(m.CurStol, m.CurZak))
                return nullptr;
            if (dish.ObzModif) {
                if (IsNetworkMode() && TheDialogExchange().DialogId == 0) {
                    ShowInfo(UiLine(UiLineId::ModifierNotStored));
                    SaveDataFile(false);
                    return nullptr;
                }
                t = ServerNow();
                fresh->IDModif = TheDialogExchange().DialogId;
                fresh->Modif = TheDialogExchange().DialogText2;
            }
        } else if (source) {
            fresh->IDModif = source->IDModif;
            fresh->Modif = source->Modif;
        }
        // The modifier dialog may have run other handlers: find the order again.
        if (!LocateCurrentOrder() || m.CurZakaz != &order)
            return nullptr;
        fresh->DAT_IZM = t;
        fresh->Kol = quantity;
        fresh->Cena = RoundMoney(dish.Cena);
        if (lines.empty())
            MarkOrderCreated(order);
        if (lines.empty() && !IsNetworkMode())
            WriteLog(LogEvent::OrderAdded, LogTable::STOL, order.IDZAK);
        line = fresh.get();
        lines.push_back(std::move(fresh));
    }

    const bool counts = normal && StopListCounts(dish) && quantity > 0.999;
    // The remainder can only have shrunk while the modifier dialog was open.
    // The addition is taken back before the message says it is impossible,
    // so the order never holds more than the remainder allowed.
    if (counts && dish.KolSL < quantity && !SameQuantity(dish.KolSL, quantity)) {
        if (merged) {
            line->Kol = undo.Kol;
            line->DAT_IZM = undo.DAT_IZM;
            line->DAT_OTM = undo.DAT_OTM;
        } else {
            lines.pop_back();
        }
        // UI line 485: "Добавление блюда невозможна так…"
        ShowInfo(UiLine(UiLineId::CannotAddDishQuantityIs) + QLatin1Char(' ') + QtyTextOf(dish.KolSL) +
                 QLatin1Char('.'));
        if (s.NulOtklBl) {
            try {
                TakeDishOffSale(dish, true);
            } catch (const std::exception& e) {
                // Off sale here already; the other workstations learn it at the next menu load.
                ShowActionError("Taking a dish off sale", e);
            }
        }
        ShowTableOrder(true, show);
        ClickBeep();
        return nullptr;
    }

    order.DAT_IZM = t;
    order.ZapBD = false;
    order.BPChek = false;
    if (s.NadbRub == 1)
        order.IzmObsl = false;
    const double total = ShowTableOrder(true, show);
    DisplayLineAndTotal(*line, total);

    if (counts)
        CountDownStopList(dish, quantity);
    FocusInputField();
    return line;
}

AListBl* SelectedMenuDish() {
    MenuWidgets* w = TheMenuWidgets();
    if (!w)
        return nullptr;
    const auto& shown = TheModel().ListBlVid;
    int row = -1;
    if (TheSettings().IspFotoBl && w->PictureList && w->GroupBoxPicList &&
        w->GroupBoxPicList->isVisibleTo(w->PanelBlOB) && w->PictureList->isEnabled())
        row = w->PictureList->currentRow();
    else if (w->ListBox2)
        row = w->ListBox2->currentRow();
    if (row < 0 || row >= int(shown.size()))
        return nullptr;
    return shown[size_t(row)];
}

bool AskDishQuantity(const AListBl& dish, double& quantity) {
    DialogExchange& d = TheDialogExchange();
    if (TheSettings().IspSensor) {
        d.KeypadMode = QStringLiteral("k");
        d.DialogValue = 1;
        d.DialogOk = false;
        ShowNumericKeypad();
        if (!d.DialogOk)
            return false;
        quantity = d.DialogValue;
        return true;
    }
    ClickBeep();
    QString text = QStringLiteral("1");
    if (!Dialogs().inputQuery(dish.Naim_Bl, UiLine(UiLineId::EnterQuantity) + QStringLiteral(": "), text))
        return false;
    quantity = ParseFloatLenient(text);
    return true;
}

bool AddSelectedDish(bool ask) {
    const Settings& s = TheSettings();
    if (TheDialogExchange().ZakazLocked || !OrderViewEnabled() || CurrentOrderIsDelivery())
        return false;
    AListBl* dish = SelectedMenuDish();
    if (!dish)
        return false;
    const bool ctrl = QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
    if (!(s.IspDanBO && s.IspCvOfPar) && AccessDenied(s.IspParolZakaz, s.ParolZakaz, s.ParolZakaz2))
        return false;
    // Each dialog lets timers run: the lock and the log-in are checked again,
    // and the dish is looked up again (a refresh may have rebuilt the list).
    if (!OrderChangesAllowed() || SelectedMenuDish() != dish)
        return false;
    double quantity = 1;
    if (ctrl || ask || s.DobBlKol) {
        if (!AskDishQuantity(*dish, quantity))
            return false;
        if (!OrderChangesAllowed() || SelectedMenuDish() != dish || CurrentOrderIsDelivery())
            return false;
    }
    const AListStolB* line = AddDishToOrder(*dish, true, nullptr, true, quantity);
    ClickBeep();
    return line != nullptr;
}

bool AddSelectedDishPaused(bool ask) {
    OrderActionGuard guard(OrderActionOptions::PauseOnly());
    return AddSelectedDish(ask);
}
