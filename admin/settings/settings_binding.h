#pragma once
// The one table that binds each setting of the settings pages to its control:
// the kind of control, its bounds and the rule applied when the page is taken
// back. ShowSettingsPage fills the controls from it and SaveSettingsFromPage
// reads them back through it, section by section in the order of the steps.
#include "core/storage/settings_block.h"

#include <QString>
#include <span>
#include <vector>

class QWidget;

// Where a row is taken back (the steps of SaveSettingsFromPage).
enum class BindSection : quint8 {
    Language,   // the language box and file (taken over by their own step)
    Main,       // the Main page after the establishment check
    Check,      // the Check page
    HallFirst,  // the Bartender / waiter page up to and including NadZ
    TableCount, // KolStolik (its own step)
    HallRest,   // the rest of the Bartender / waiter page
    Kitchen,
    Cards,
    Admin,
    Database, // the Database page (taken back by the page's own step)
};

enum class BindKind : quint8 {
    Check,      // QAbstractButton or a checkable QGroupBox (a check panel)
    Spin,       // QSpinBox, bounds lo..hi, cut to a whole number
    Text,       // QLineEdit
    Password,   // QLineEdit in password echo mode
    Colour,     // ColorButton (the stored TColor)
    Radio,      // radios, each standing for one value
    Time,       // QLineEdit "hh:nn"
    Real,       // QDoubleSpinBox, taken over unchanged
    ComboData,  // QComboBox, the item whose data is the value
    ComboText,  // QComboBox, the text of the chosen item ("" when none)
    ComboIndex, // QComboBox, the index of the chosen item (-1 none)
    RoleMask,   // a bit mask shown in one check box per bit (radios: box, bit)
};

enum class BindRule : quint8 {
    None,
    Trim,                        // blanks trimmed
    Sanitize,                    // SanitizeSqlText
    Digits,                      // only the digits 0..9 kept
    StartTime,                   // unreadable: 10:00
    EndTime,                     // unreadable: 23:00; 00:00 is 24:00
    KursorForced,                // on while touch-screen mode is off
    PerGuestNeedsGuests,         // per guest (2) becomes percent (1) while guests are not counted
    NotClosingNeedsKitchenClose, // 2 ("не закрывать") becomes 0 while the kitchen may not close orders
    AccumulativeNeedsSteps,      // true becomes false while no discount step exists
    ShownOnly,                   // filled, never taken back by the table (its own step takes it)
};

struct RadioValue {
    const char* control;
    qint64 value;
};

struct SettingBinding {
    const char* setting;
    const char* control; // objectName (for radios: the first radio)
    BindKind kind;
    BindSection section;
    SettingMember member;
    int lo = 0; // spin bounds
    int hi = 0;
    BindRule rule = BindRule::None;
    std::vector<RadioValue> radios;
};

// Every row, page by page in the order of the page tables.
const std::vector<SettingBinding>& SettingBindings();
const SettingBinding* FindBinding(const char* setting);

// Sets the bounds, echo modes and lengths of the bound controls below root.
// The controls of the rows (and the boxes of the password pairs) are taken
// once, when the pages are built: a name of the table without its control,
// or with a control of another kind, throws std::logic_error.
void ApplyBindingLimits(QWidget* root);
// The control of a row below root (nullptr once it is gone).
QWidget* BoundControl(QWidget* root, const SettingBinding& row);
// The use box of password pair `pair` (in the order of PasswordPairs).
QWidget* PasswordPairBox(QWidget* root, size_t pair);

// Shows every row's setting in its control (all sections).
void FillBoundControls(QWidget* root);
// Takes the rows of one section back into the settings with their rules.
void TakeBackSection(QWidget* root, BindSection section);
// Takes one row back.
void TakeBackRow(QWidget* root, const SettingBinding& row);

// The work-day boxes: "hh:nn", and the text read back by the rules of the box
// (blanks become "0", the hour may be typed with one digit; a text that is no
// time gives `fallback`; with `endOfDay` 00:00 gives 24:00).
QString FormatWorkTime(TDateTime t);
TDateTime ParseWorkTime(const QString& text, TDateTime fallback, bool endOfDay);

// The password boxes of the Administrator page in the order their pairs are
// taken back: each pair's use flag and its two passwords.
struct PasswordPair {
    bool Settings::*flag;
    QString Settings::*first;
    QString Settings::*second;
    const char* name; // what the pair guards, for the message to the manager
};
std::span<const PasswordPair> PasswordPairs();
