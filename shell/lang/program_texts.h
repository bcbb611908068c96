#pragma once
// The program's own short texts that the numbered UI lines do not hold (hints
// of empty lists, why a control is greyed, what a feature still lacks), in
// the UI language. Languages without their own texts here take the Russian
// or the English ones, as the standard dialogs of that language do.
#include <QString>

enum class ProgramTextId {
    NotBuiltYet,        // a control of a feature this version does not have yet
    EnabledByOption,    // %1 the option's caption, %2 the page's caption
    DeviceAfterRestart, // %1 the device's option; its driver is made at the next start
    EmptyDishTypes,     // the menu editor's empty type list
    EmptyDishes,        // the menu editor's empty dish list
    ReturnNoCheck,      // %1 the check number not found
    ReturnOpenShift,    // the checks of the open shift are returned from the hall
    FileSavedAt,        // %1 the file's path
};

// The text in the language of LangIndex (S()).
QString ProgramText(ProgramTextId id);
// The text in the language of a built-in table's code ("ru", "en", ...).
QString ProgramTextIn(const QString& languageCode, ProgramTextId id);
