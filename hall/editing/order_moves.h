#pragma once
// Moving lines and whole orders to another table and check, and the menu
// search of the order page.
#include "core/base/types.h"

#include <QString>
#include <optional>

struct AListStolB;

// A move target typed as one number: the table number with the check as its
// first decimal (5.2 is table 5, check 2; 5 and 5.1 are check 1). `product`
// is that number times 10 (the keypad's mode "t" gives it as it is).
struct MoveTarget {
    int table = 0; // index 0..KolStolik-1
    int order = 0; // index 0..8
};
std::optional<MoveTarget> DecodeMoveTarget(double product);

// Moves `line` of the current order to `target`; with `follow` the target
// becomes the current order.
void MoveLineToOrder(AListStolB* line, const MoveTarget& target, bool follow, TDateTime time);
bool MoveSelectedLines();
// Moves the whole current order onto `target` (merging into its lines).
bool MoveOrderToTable();
void PerenesBlClick();
void PerenesZakazClick();

// True when `part` occurs in `text` (exact, character by character).
bool ContainsText(const QString& text, const QString& part);
// Fills the dish list with every dish on sale whose name, translated name or
// barcode holds the upper-cased `text`, sorted by name; answers the count.
int FillSearchResults(const QString& text);
bool SearchMenu();
void PoiskBlZakTClick();
