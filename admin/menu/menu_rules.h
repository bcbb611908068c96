#pragma once
// The rules of the menu editor that need no screen: units, the numbers typed
// into the dish dialog, the checks of the type and dish dialogs, the column
// sort, moving and copying dishes and types, the type discount and the row
// colours of the dish list. The handlers (menu_editor.h) and the dialogs call
// these, so each rule is written once.
#include "core/model/records.h"

#include <QString>
#include <optional>

// The edit state of the menu editor.
struct MenuEditState {
    AListBl* CurBlOrig = nullptr; // the dish being changed; nullptr while adding
    qint32 MultiYzikId = 0;       // ID of the chosen menu language, 0 base language
    int DishSortColumn = -1;      // last sorted column of the dish list
    bool DishSortDescending = false;
};
MenuEditState& TheMenuEditState();
void ResetMenuEditState();

// While the menu is shared by all establishments (IspEdinMenu now or at
// start) the type commands, the type discount and drops on the type list do
// nothing.
bool SharedMenuOn();

// The longest texts a dish keeps (the data file's fields and the menu's
// tables): its name, its unit's name and its barcode.
constexpr int kDishNameLength = 150;
constexpr int kUnitNameLength = 30;
constexpr int kBarcodeLength = 60;

// Units.
// The highest unit ID plus 3 (3 for an empty list).
qint32 NextUnitId();
// The unit of that name (sanitized, exact case); a new unit is appended when
// there is none (network mode: written to the database, whose key it takes).
// An empty name gives 0.
qint32 FindOrAddUnit(const QString& name);

// A number typed by a user: blanks around, a comma or a point as the decimal
// separator, an optional sign. nullopt when it is no number a file can keep
// (StorableNumber).
std::optional<double> ParseDecimalText(const QString& text);

// The type dialog's OK: the UI line of the refusal (267 or 268), or 0 with
// `name` the sanitized name. `editing` is the index of the type being
// changed, -1 for a new type.
int CheckTypeName(const QString& typed, int editing, QString& name);

// The dish dialog's fields and the outcome of its checks.
enum class DishField { None, Name, Barcode, Portion, Price };
struct DishFormInput {
    QString name;
    QString barcode;
    QString portion;
    QString price;
};
struct DishCheck {
    int uiLine = 0;  // the refusal's UI line, 0 when the form passes
    QString message; // the message shown
    DishField focus = DishField::None;
    QString name; // taken values
    QString barcode;
    double portion = 0;
    double price = 0;
};
// A portion a dish may have: a number of 0 or more. A portion below zero
// would print as a negative weight on the checks and tickets. The dish
// dialog refuses any other; the import takes its default for it.
bool PortionAllowed(double portion);

// Checks 1 to 5 of the dish dialog, in their order. `orig` is the dish being
// changed (nullptr for a new dish): it alone is skipped by the uniqueness
// checks, which compare records, so two new dishes with ID 0 are two dishes.
DishCheck CheckDishForm(const DishFormInput& in, const AListBl* orig);

// The type that owns a dish record, or nullptr.
AListTip* TypeOfDish(const AListBl* dish);

// The column sort of the dish list: column 1 name (upper-cased, ignoring
// case), 2 portion, 3 remainder, 4 price; negative when a comes first.
int DishCompare(const AListBl& a, const AListBl& b, int column, bool descending);
// A click on header `column` of type `typeIndex`'s dish list: toggles or sets
// the direction, marks the type's order changed and sorts columns 1 to 4.
// Returns the index of the dish named `keepName` afterwards (-1 none).
int SortTypeDishes(int typeIndex, int column, const QString& keepName);

// Moves the dish at `from` of the type to `to` (clamped); false when nothing moved.
bool MoveDishWithinType(AListTip& type, int from, int to);
// Moves (or with `copy` copies, ID 0, changed, without a barcode) the dish
// to the end of `target`. Returns the dish now in `target`, or nullptr.
AListBl* MoveDishToType(AListTip& source, int dishIndex, AListTip& target, bool copy);
// Moves the type at `from` to `to` (clamped to the list); false when nothing moved.
bool MoveType(int from, int to);

// The permanent discount of a whole type: a value of 0 or less changes
// nothing; otherwise every dish takes min(value, 100) and is marked changed.
bool ApplyTypeDiscount(AListTip& type, qint64 value);

// The background of a dish-list row from its texts (portion, remainder, role
// and station columns); 0 when the row keeps the list's colour. Colours are
// in the Windows order.
TColor DishRowColor(const QString& portionText, const QString& remainderText, const QString& roleText,
                    const QString& stationText);

// A tick of a dish row's box: the dish takes it (marked changed) and, with
// the stop list by dish counts, a dish with nothing left goes off sale again.
// True when the dish changed.
bool SetDishOnSale(AListBl& dish, bool onSale);
