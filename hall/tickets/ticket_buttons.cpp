/*
 * Builds the order panel's service-check and send-order buttons and the Ctrl+Shift+Z shortcut, and
 * runs their clicks. Each button is put in the panel row and stored in its slot of
 * OrderPanelButtons, where the service-check click looks it up again to decide whether it may run.
 * Both clicks hold an OrderActionGuard for their whole body: the service check prints the tickets
 * and then syncs, while the send click queues the current order when automatic writing is off and
 * then runs one sync tick.
 */
#include "hall/tickets/ticket_buttons.h"

#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "hall/tickets/kitchen_tickets.h"
#include "shell/main_window.h"
#include "core/sync/sync_tick.h"
#include "shell/modes.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>

namespace {
// The click reads its button back through OrderPanelButton with this slot, so AddRowButton must
// store it here.
constexpr int kServiceCheckButton = 4; // ButtonLabel_ZakKuh in OrderPanelButtonNames
constexpr int kSendOrderButton = 5;    // ButtonLabel_DobZak

// The button is parented to Panel_KnopBO, so the panel owns it; it joins the row only when the
// panel has a layout, but its slot is filled either way.
QPushButton* AddRowButton(HallWidgets& hw, int slot, const char* name, const QString& text) {
    auto* b = new QPushButton(text, hw.Panel_KnopBO);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(1, 36); // the row gives each button its width
    b->setFocusPolicy(Qt::NoFocus);
    if (QLayout* row = hw.Panel_KnopBO->layout())
        row->addWidget(b);
    hw.OrderPanelButtons[size_t(slot)] = b;
    return b;
}
} // namespace

void InstallTicketButtons(TAForm1& form) {
    // Without the hall widgets or the panel no buttons are made, while the shortcut below is still
    // installed.
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->Panel_KnopBO) {
        QPushButton* check = AddRowButton(*hw, kServiceCheckButton, "ButtonLabel_ZakKuh", QStringLiteral("Сервис Чек"));
        QObject::connect(check, &QPushButton::clicked, &form, [] { ButtonLabel_ZakKuhClick(); });
        QPushButton* send =
            AddRowButton(*hw, kSendOrderButton, "ButtonLabel_DobZak", QStringLiteral("Отправить Заказ"));
        QObject::connect(send, &QPushButton::clicked, &form, [] { ButtonLabel_DobZakClick(); });
    }
    auto* action = new QAction(&form);
    action->setObjectName(QStringLiteral("ActionShift_Z"));
    action->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    action->setShortcutContext(Qt::WindowShortcut);
    form.addAction(action);
    // The shortcut goes through the same click, so a hidden or disabled button, or a mode other
    // than the hall, also blocks Ctrl+Shift+Z.
    QObject::connect(action, &QAction::triggered, &form, [] { ButtonLabel_ZakKuhClick(); });
}

void ButtonLabel_ZakKuhClick() {
    QWidget* button = OrderPanelButton(kServiceCheckButton);
    if (!button || button->isHidden() || !button->isEnabled() || TheSettings().WorkMode != ModeHall)
        return;
    OrderActionOptions options;
    options.checkLock = false;
    options.checkOrderLock = false; // the service check asks the lock itself
    options.refuseDelivery = false;
    options.busy = true;
    options.sync = false;
    options.show = false;
    // The guard lives until the function returns, so both the printing and the sync run under its
    // options.
    OrderActionGuard guard(options);
    PrintOrderTickets();
    SyncIfNetworked();
}

void ButtonLabel_DobZakClick() {
    if (TheSettings().WorkMode != ModeHall || !IsNetworkMode())
        return;
    OrderActionOptions options = OrderActionOptions::PauseOnly();
    options.busy = true;
    OrderActionGuard guard(options);
    // With automatic writing off the refresh writes only what the waiter
    // sent: the order shown, with its worker and guests as before its bill.
    // The refresh writes it; a failure is told there and the order stays to
    // be sent.
    Model& m = TheModel();
    // Only an order that was found, has lines and is not yet written to the database (ZapBD false)
    // is queued.
    if (!TheSettings().AvtoDobav && LocateCurrentOrder() && m.CurZakaz && !m.CurZakaz->PLStol.empty() &&
        !m.CurZakaz->ZapBD) {
        // A missing worker or guest count stops here, before the sync tick.
        if (!TakeWorkerAndGuests(*m.CurZakaz, false))
            return;
        m.CurZakaz->DAT_IZM = ServerNow();
        m.StolChanged = true;
        RequestOrderSend(m.CurStol, m.CurZak);
    }
    // The tick runs also when nothing was queued, e.g. with AvtoDobav on.
    RunSyncTick();
}
