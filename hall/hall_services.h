#pragma once
// The hall's side of the services the shell and the other subsystems ask of
// it (shell/services.h), installed by the program at start
// (app/work_areas.cpp): the table buttons, table list, worker box and order
// panel for the settings; the menu, its lists and pictures for the back
// office; the messages of the kitchen screen; the delivery report for the
// cash desk's report bar. The staff-card dialog and the kitchen tickets give
// theirs in hall/entry/discount_card_dialog.h and hall/tickets/kitchen_tickets.h.
class DeliveryReportLauncher;
class HallLink;
class HallMenu;
class KitchenMessages;

HallLink& TheHallLink();
HallMenu& TheHallMenu();
KitchenMessages& TheKitchenMessages();
DeliveryReportLauncher& TheDeliveryReportLauncher();
