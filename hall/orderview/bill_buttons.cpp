/*
 * Adds the bill and payment buttons to the order panel row Panel_KnopBO, and two shortcuts to the
 * window. Every click passes an OrderActionGuard whose options skip the lock check, the delivery
 * refusal, sync and show. It then calls the Payments service with a snapshot from
 * CurrentOrderPanel. The service answers through the single OrderPanelEvents object, connected
 * once to the redraws after a bill or a payment.
 */
#include "hall/orderview/bill_buttons.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "hall/editing/editing_common.h"
#include "hall/hall_widgets.h"
#include "hall/orderview/order_guard.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/check_tabs.h"
#include "hall/tables/table_buttons.h"
#include "hall/hall_sizes.h"
#include "shell/main_window.h"
#include "shell/order_panel_events.h"
#include "shell/services.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabBar>

namespace {

// The indexes select both the name in OrderPanelButtonNames and the slot in OrderPanelButtons, so
// they must match that array's order.
constexpr int kBillButton = 3; // ButtonLabel_Chek in OrderPanelButtonNames
constexpr int kPayButton = 9;  // ButtonLabel_Oplat

// The button is stored in OrderPanelButtons so PanelButtonShown can find it; it joins the row only
// when the panel has a layout.
QPushButton* AddPanelButton(HallWidgets& hw, int index, const QString& text) {
    auto* b = new QPushButton(text, hw.Panel_KnopBO);
    b->setObjectName(QLatin1String(OrderPanelButtonNames[size_t(index)]));
    b->setMinimumSize(1, 36); // the row gives each button its width
    b->setFocusPolicy(Qt::NoFocus);
    if (QLayout* row = hw.Panel_KnopBO->layout())
        row->addWidget(b);
    hw.OrderPanelButtons[size_t(index)] = b;
    return b;
}

// The shortcut acts only in hall work mode.
void AddAction(TAForm1& form, const char* name, QKeyCombination keys, void (*handler)()) {
    auto* a = new QAction(&form);
    a->setObjectName(QLatin1String(name));
    a->setShortcut(QKeySequence(keys));
    form.addAction(a);
    QObject::connect(a, &QAction::triggered, &form, [handler] {
        if (TheSettings().WorkMode == WorkMode::Hall)
            handler();
    });
}

// A missing or hidden button ignores clicks, so the shortcut of a hidden button does nothing.
bool PanelButtonShown(int index) {
    HallWidgets* hw = TheHallWidgets();
    QWidget* b = hw ? hw->OrderPanelButtons[size_t(index)] : nullptr;
    return b && !b->isHidden();
}

OrderActionOptions BillActionOptions() {
    OrderActionOptions o;
    o.checkOrderLock = false; // the bill and the payment test the lock themselves
    o.refuseDelivery = false;
    o.sync = false;
    o.show = false;
    return o;
}

} // namespace

namespace {

void BillPrinted() {
    Model& m = TheModel();
    RepaintTableButtons(m.CurStol);
    // The current order's check tab is marked printed; without one, the order of the last tab is,
    // e.g. with 3 tabs, CheckTabOrder(2).
    SetCheckTabPrinted(CheckTabOfOrder(m.CurZak) >= 0 ? m.CurZak : CheckTabOrder(CheckTabCount() - 1), true);
}

// The guest box goes back to its first entry when Klient is on; PozZak moves to the first order
// with lines, and CurZak moves to the active tab's order, or 0.
void OrderPaid() {
    Model& m = TheModel();
    HallWidgets* w = TheHallWidgets();
    if (TheSettings().Klient && w && w->OfficeComboBox_Klient)
        w->OfficeComboBox_Klient->setCurrentIndex(0);
    m.ListStolK[size_t(m.CurStol)]->PozZak = quint8(FirstOrderWithLines(m.CurStol));
    // One tab left, or every check of the table paid (the halves of a split
    // check): no tabs over an empty order.
    if (w && w->PageControlKZ && (CheckTabCount() == 1 || TableLineCount(*m.ListStolK[size_t(m.CurStol)]) == 0))
        w->PageControlKZ->hide();
    const int active = ActiveCheckTabOrder();
    m.CurZak = quint8(active >= 0 ? active : 0);
    LocateCurrentOrder();
    RepaintTableButtons(m.CurStol);
}

} // namespace

OrderPanelEvents& PanelEvents() {
    static OrderPanelEvents events;
    // The static initializer runs the connections once, however often PanelEvents is called.
    static const bool connected = [] {
        QObject::connect(&events, &OrderPanelEvents::billPrinted, &events, [] { BillPrinted(); });
        QObject::connect(&events, &OrderPanelEvents::orderPaid, &events, [] { OrderPaid(); });
        QObject::connect(&events, &OrderPanelEvents::showOrder, &events, [] { ShowTableOrder(true, true); });
        // The amount is written only while ButtonLabel34 is visible.
        QObject::connect(&events, &OrderPanelEvents::amountDue, &events, [](double amount) {
            if (HallWidgets* hw = TheHallWidgets(); hw && hw->ButtonLabel34 && hw->ButtonLabel34->isVisible())
                hw->ButtonLabel34->setText(RoundMoneyText(amount));
        });
        return true;
    }();
    (void)connected;
    return events;
}
KAVIO_PROGRAM_STATE_KEPT(events, "the program's own service object: the order panel's events, connected once");

OrderPanel CurrentOrderPanel() {
    OrderPanel p;
    HallWidgets* hw = TheHallWidgets();
    // A worker shown in the box counts whether or not the box may be changed:
    // with log-in by code it shows the logged-in waiter and stays disabled.
    if (hw && hw->OfficeComboBoxOB && hw->OfficeComboBoxOB->currentIndex() >= 0) {
        p.workerSelected = true;
        p.workerCaption = hw->OfficeComboBoxOB->currentText();
        p.workerRole = quint8(hw->OfficeComboBoxOB->currentData(Qt::UserRole).toInt());
    }
    if (hw && hw->OfficeComboBox_Klient)
        p.guestIndex = hw->OfficeComboBox_Klient->currentIndex();
    p.events = &PanelEvents();
    return p;
}

void ButtonLabel_ChekClick() {
    if (!PanelButtonShown(kBillButton))
        return;
    OrderActionGuard guard(BillActionOptions());
    if (!guard.allowed())
        return;
    if (Payments* desk = PaymentsService())
        desk->printBill(CurrentOrderPanel());
    // Only the bill syncs afterwards; payment leaves that to the Payments service.
    SyncIfNetworked();
}

void ButtonLabel_OplatClick() {
    if (!PanelButtonShown(kPayButton))
        return;
    OrderActionGuard guard(BillActionOptions());
    if (!guard.allowed())
        return;
    const Model& m = TheModel();
    if (Payments* desk = PaymentsService())
        desk->payOrder(m.CurStol, m.CurZak, CurrentOrderPanel());
}

void InstallBillButtons(TAForm1& form) {
    // Buttons are made only when Panel_KnopBO exists; the shortcuts are added either way.
    if (HallWidgets* hw = TheHallWidgets(); hw && hw->Panel_KnopBO) {
        QPushButton* bill = AddPanelButton(*hw, kBillButton, QStringLiteral("Печать Чека"));
        QObject::connect(bill, &QPushButton::clicked, &form, [] { ButtonLabel_ChekClick(); });
        QPushButton* pay = AddPanelButton(*hw, kPayButton, QStringLiteral("Оплачено"));
        QObject::connect(pay, &QPushButton::clicked, &form, [] { ButtonLabel_OplatClick(); });
    }
    AddAction(form, "ActionShift_C", Qt::CTRL | Qt::SHIFT | Qt::Key_C, &ButtonLabel_ChekClick);
    AddAction(form, "ActionShift_O", Qt::CTRL | Qt::SHIFT | Qt::Key_O, &ButtonLabel_OplatClick);
}
