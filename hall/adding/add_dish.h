#pragma once
// Putting a dish into the current order. Every way in (the dish list, the
// picture list, the dish-list pop-up, a drop on the order view, the function
// keys, a barcode, the splitting of a line) ends in AddDishToOrder, which
// checks the stop list, merges a repeated dish into its earlier line, asks
// for a mandatory modifier, starts a new order and counts the remainder down.
struct AListBl;
struct AListStol;
struct AListStolB;

// An order that gets its first line is created now (ServerNow); a non-empty
// order without a creation time gets one too. Every way a line reaches an
// empty order calls it before the line is added, in local and in network mode.
void MarkOrderCreated(AListStol& order);

// Adds `quantity` of `dish` to the current order and returns the line that
// received it (new or merged), or nullptr when nothing was added. `normal` is
// true for every user addition; false (the splitting of a line) never merges,
// copies the modifier of `source` instead of asking and leaves the stop list
// alone. `show` is passed on to ShowTableOrder.
AListStolB* AddDishToOrder(AListBl& dish, bool normal, const AListStolB* source, bool show, double quantity);

// The dish selected in the picture list (pictures on and the list shown and
// enabled) or in ListBox2; nullptr when none.
AListBl* SelectedMenuDish();

// Adds the selected dish: quantity 1, or asked for when `ask` is set, Ctrl is
// held or DobBlKol is on. The order password is asked unless workers log in
// with their own passwords. Answers whether a line received the dish.
bool AddSelectedDish(bool ask);
// The same with the network refresh paused and restarted by the sync rule.
bool AddSelectedDishPaused(bool ask);

// The quantity prompt of an addition: the keypad on touch screens, else an
// input box; false when cancelled. The value is what the parser gave (-1 for
// text that is no number).
bool AskDishQuantity(const AListBl& dish, double& quantity);
