#pragma once
// The order view's pop-up menu PopupMenu3: its items (each a QAction with the
// item's name, also reached through its shortcut and from the touch menu of
// extra functions), the double click and Enter that change a quantity, and
// the enabling of the items by the selection when the menu opens.
class QMenu;
class TAForm1;

// Builds the menu into the main window and wires the order view to it.
QMenu* BuildOrderPopupMenu(TAForm1* form);
QMenu* PopupMenu3();

// The enabling by the order view's selection: with two or more rows
// selected the items that act on one line or on the order are disabled.
void PopupMenu3Popup();

// The items the settings show or hide: the service charge, the barcode by
// hand, the separate item, the messages to the kitchen and the accounts
// (network mode) and the reservation.
void ApplyOrderMenuSettings();

// Names of the items PopupMenu3Popup disables for a multiple selection.
extern const char* const SingleSelectionItems[15];
