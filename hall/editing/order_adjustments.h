#pragma once
// The smaller changes of an order: discount, service charge, splitting lines
// into single portions, an item off the menu, modifiers and note marks of
// lines, and the further checks (check tabs) of a table. The operations act
// on the current order; the ...Click handlers wrap them in the order-action
// guard.
#include <QString>

struct AListStolB;

// Answer whether the order changed.
bool SetOrderDiscount();
bool SetServiceCharge();
// Splits one line into pieces of 1 (the last may be a fraction); the pieces
// keep the line's price, note bits and discount flags.
bool SplitOrderLine(AListStolB& line);
bool SplitSelectedLines();
bool AddFreeItem();
bool SetLineModifier();
// n 0..2 sets note bit n of the lines (all lines of the order with
// `allLines`, else the selected ones); -1 clears the bits and the modifier.
bool SetNoteOnOrderLine(int n, bool allLines);
// Opens the first empty check of the table as a new tab (at most 10).
bool AddCheckTab();
// The guest count of the current order from item `item` of the order
// panel's guest list (item + 1 guests); the order view is shown again when
// the service is charged per guest.
bool SetGuestCount(int item);
// The picture of the first selected line's dish (a dish of the menu) in the
// picture viewer; answers whether it was shown.
bool ShowLinePicture();

void SkidkMClick();
void ObsluzhMClick();
void RazdelBlClick();
void Dobav_OtdelClick();
void Dobav_ModifClick();
void PrigPozzeClick();
void NaVinosClick();
void PodanoClick();
void Otmen_PrimClick();
void Dobav_ChekClick();
void OfficeComboBox_KlientCloseUp();
void FotoBlMZClick();
// "Фото" of the dish list: the same picture, of the selected order line's dish.
void FotoBlMClick();
