#pragma once
// The order panel's "Печать Чека" (ButtonLabel_Chek, Ctrl+Shift+C) and
// "Оплачено" (ButtonLabel_Oplat, Ctrl+Shift+O): the bill and the payment of
// the current order, through the cash desk's Payments service.
class OrderPanelEvents;
class TAForm1;
struct OrderPanel;

// Adds the two buttons to the order panel's row and the two actions to the window.
void InstallBillButtons(TAForm1& form);

// The order panel's events, connected to the hall's redraws for the bill and
// the payment.
OrderPanelEvents& PanelEvents();
// What the order panel holds now, with its events.
OrderPanel CurrentOrderPanel();

void ButtonLabel_ChekClick();
void ButtonLabel_OplatClick();
