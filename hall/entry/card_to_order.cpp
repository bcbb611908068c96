/*
 * Puts a discount card on the current order, either from the card dialog or from a scanned code.
 * ApplyCardToOrder checks the work mode, the card button and the order, opens the dialog in mode 5
 * and reads its result back from the shared dialog exchange and LastCardLookup. PutCardOnOrder
 * then writes discount, advance, holder and code onto the order record, journals the event and
 * redraws the order.
 */
#include "hall/entry/card_to_order.h"

#include "core/db/db_common.h"
#include "core/db/order_db.h"
#include "core/log/logging.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/eventlog.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "hall/entry/discount_card_dialog.h"
#include "hall/hall_layout.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/guest_display.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/hall_sizes.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QWidget>
#include <algorithm>

namespace {
// CardButtonShown asks whether this button would be visible inside the main window, so a hidden
// button also turns off the dialog path.
constexpr int kCardButton = 8; // ButtonLabel_DK in the order panel's row

bool CardButtonShown() {
    QWidget* b = OrderPanelButton(kCardButton);
    TAForm1* w = AForm1();
    return b && w && b->isVisibleTo(w);
}
} // namespace

void ReportUnknownCard(const QString& code) {
    ShowInfo(code + QStringLiteral(" - ") + UiLine(UiLineId::CardCodeTooShort));
}

bool PutCardOnOrder(const QString& code, qint32 discount, double advance, qint32 holderId, bool writeToDb) {
    Model& m = TheModel();
    DisplayTextsAndAmount(code, QString(), UiLine(UiLineId::Discount) + QStringLiteral(": "), discount);
    if (OrderLockHook(m.CurStol, m.CurZak))
        return false;
    if (!LocateCurrentOrder() || !m.CurZakaz)
        return false;
    AListStol& order = *m.CurZakaz;
    // The discount is clamped to 0..100 before the narrowing cast: 150 becomes 100 and -5 becomes
    // 0, so the quint8 never wraps.
    order.Skidka = quint8(std::clamp(discount, 0, 100));
    order.Avans = advance;
    order.IDKL = holderId;
    order.Kod = code;
    order.DAT_IZM = ServerNow();
    order.ZapBD = false;
    order.BPChek = false;
    const bool store = writeToDb && IsNetworkMode();
    // The refresh stores it now, off the UI thread (also with automatic
    // writing off); nobody waits for the server.
    if (store)
        RequestOrderSend(m.CurStol, m.CurZak);
    WriteLog(LogEvent::DiscountCardApplied, LogTable::STOL, m.CurZakaz ? m.CurZakaz->IDZAK : 0, code);
    ShowTableOrder(true, true);
    if (store)
        RunSyncTick();
    return true;
}

void ApplyCardToOrder() {
    const Model& m = TheModel();
    if (!CardButtonShown() || TheSettings().WorkMode != WorkMode::Hall || CurrentOrderIsDelivery())
        return;
    if (!LocateCurrentOrder() || !m.CurPLZak || m.CurPLZak->empty())
        return;
    DialogExchange& d = TheDialogExchange();
    d.DialogMode = 5;
    d.DialogId = 0;
    d.DialogValue = 0;
    d.PinCode.clear();
    d.DialogFoto.clear();
    ShowDiscountCardDialog();
    // Cancel leaves PinCode empty, and a failed look-up is not reported again here; the holder's
    // discount, advance and ID come back through DialogValue2, DialogValue and DialogId.
    if (!d.PinCode.isEmpty() && !LastCardLookup().failed) {
        if (!LastCardLookup().found)
            ReportUnknownCard(d.PinCode);
        else
            PutCardOnOrder(d.PinCode, d.DialogValue2, d.DialogValue, d.DialogId, false);
    }
    ShowTableOrder(true, true);
}

void ButtonLabel_DKClick() {
    {
        // The guard lives only for this block, so the pause ends before the focus moves back to
        // the input field.
        OrderActionGuard pause(OrderActionOptions::PauseOnly());
        ApplyCardToOrder();
        SyncIfNetworked();
    }
    FocusInputField();
}
