/*
 * Binds menu dishes to twelve function-key slots, kept as order-line records in ListBlF, and adds
 * a slot's dish to the current order when F1 to F12 is pressed. A slot holds a copy of a dish's
 * line fields, but pressing the key looks the dish up again by its ID, so a dish that left the
 * menu adds nothing. CreateFunctionKeyActions connects each key to the paused variant, which holds
 * an OrderActionGuard around the addition. PopupMenuCLB22Popup ticks the pop-up entries of the
 * slots that hold a name.
 */
#include "hall/adding/function_keys.h"

#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_line_ids.h"
#include "core/text/ui_text.h"
#include "hall/adding/add_dish.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_guard.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/modes.h"

#include <QAction>
#include <QMenu>

namespace {

bool InHallMode() { return TheSettings().WorkMode == ModeHall; }

// Slots count from 1, so n maps to index n-1: F1 is keys[0]. Any n outside 1..size gives nullptr,
// for example n=13 with twelve slots.
AListStolB* Slot(int n) {
    auto& keys = TheModel().ListBlF;
    if (n < 1 || n > int(keys.size()))
        return nullptr;
    return keys[size_t(n - 1)].get();
}

} // namespace

bool AddKeyDish(int n) {
    if (!InHallMode() || TheDialogExchange().ZakazLocked)
        return false;
    if (!OrderViewEnabled() || CurrentOrderIsDelivery())
        return false;
    const AListStolB* slot = Slot(n);
    // A slot with ID 0 or below holds no dish.
    if (!slot || slot->ID <= 0)
        return false;
    // The slot's copied fields may be stale, so the dish comes from the current menu by ID.
    AListBl* dish = FindDishById(slot->ID);
    if (!dish)
        return false;
    // With normal true the modifier comes from the dialog, not from the slot.
    const AListStolB* line = AddDishToOrder(*dish, true, slot, true, 1);
    ClickBeep();
    return line != nullptr;
}

bool AddKeyDishPaused(int n) {
    OrderActionGuard guard(OrderActionOptions::PauseOnly());
    return AddKeyDish(n);
}

bool KeySlotUsed(int n) {
    const AListStolB* slot = Slot(n);
    // Whether a slot is used goes by its shown name, not its ID.
    return slot && !slot->Naim.trimmed().isEmpty();
}

bool BindDishToKey(int n) {
    AListStolB* slot = Slot(n);
    if (!slot || !InHallMode())
        return false;
    // The dish selected in the list shown: the pictures or the names.
    AListBl* dish = SelectedMenuDish();
    if (!dish)
        return false;
    if (CurrentOrderIsDelivery())
        return false;
    // The ID is kept so that the selection can be compared after the question.
    const qint32 id = dish->ID;
    // UI line 109: "Данная клавиша уже занята…", UI line 110: "Заменить?"
    if (slot->ID > 0 && !ConfirmYesNo(UiLine(UiLineId::KeyTakenByDish) + slot->Naim + QStringLiteral(". ") +
                                      UiLine(UiLineId::ReplaceQuestion)))
        return false;
    // The question let a refresh run: take the dish that is selected now, if it is the same.
    dish = SelectedMenuDish();
    if (!dish || dish->ID != id)
        return false;
    // The slot is reset first, so no field of the previous dish stays behind.
    InitOrderLine(*slot);
    OrderLineFromDish(*slot, *dish);
    ClickBeep();
    return true;
}

bool BindDishToKeyPaused(int n) {
    OrderActionGuard guard(OrderActionOptions::PauseOnly());
    return BindDishToKey(n);
}

void PopupMenuCLB22Popup(QMenu* menu) {
    if (!menu)
        return;
    const QList<QAction*> items = menu->actions();
    // The entries for F1 to F12 sit at positions 5 to 16 (n+4). The size check skips entries that
    // a shorter menu lacks.
    for (int n = 1; n <= 12; ++n) {
        const int index = n + 4;
        if (index < items.size()) {
            items[index]->setCheckable(true);
            items[index]->setChecked(KeySlotUsed(n));
        }
    }
}

void CreateFunctionKeyActions(TAForm1* form) {
    for (int n = 1; n <= 12; ++n) {
        auto* action = new QAction(form);
        action->setObjectName(QStringLiteral("BAction%1").arg(n));
        // Qt's F-key codes are consecutive: n=1 gives F1 and n=12 gives F12.
        action->setShortcut(QKeySequence(Qt::Key(Qt::Key_F1 + n - 1)));
        action->setShortcutContext(Qt::WindowShortcut);
        // n is captured by value, so each action adds its own slot.
        QObject::connect(action, &QAction::triggered, form, [n] { AddKeyDishPaused(n); });
        form->addAction(action);
    }
}
