#pragma once
// The dishes bound to the function keys F1 to F12 (the slots of ListBlF).
#include <QtGlobal>

class QAction;
class QMenu;
class TAForm1;

// F<n>: adds the dish of slot n (1..12) with quantity 1 (hall mode only, no
// password). A slot without a dish, or whose dish left the menu, does nothing.
bool AddKeyDish(int n);
bool AddKeyDishPaused(int n);

// Binds the dish selected in ListBox2 to key n (1..12); a key that holds a
// dish is replaced only after Yes.
bool BindDishToKey(int n);
bool BindDishToKeyPaused(int n);

// Slot n (1..12) holds a dish (its shown name is not blank).
bool KeySlotUsed(int n);

// The dish-list pop-up about to open: ticks MM_F<n> of each used slot.
void PopupMenuCLB22Popup(QMenu* menu);

// The actions BAction1 to BAction12 (F1 to F12) of the main window.
void CreateFunctionKeyActions(TAForm1* form);
