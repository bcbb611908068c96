#pragma once
// Changing the quantity of an order line, removing lines and deleting a
// whole order. Each knows whether the kitchen already has the dish (the
// printed quantity BilPet and the printed bill): that decides the password,
// the journal of removed dishes and the refusal ticket. The model change is
// made in full first; the tickets are printed after it, and a failed ticket
// is reported without undoing anything.
#include <QString>

struct AListStolB;

// The quantity of the selected row (a special row opens the discount or the
// service-charge dialog). Answers whether the order changed.
bool ChangeLineQuantity();
// "Коррекция количества", Enter and a double click on the order view.
void Vvod_KolClick();

// Removes one line of the current order (confirmation, journal, stop list,
// refusal ticket). False when it stays (No, or the reason dialog cancelled).
bool RemoveOrderLine(AListStolB* line);
// "Удалить" (Del): every selected line.
void UdalL3Click();

// Deletes every line of the current order; the order keeps its worker.
bool DeleteWholeOrder();
// "Удалить весь заказ".
void Udal_ZakazClick();
