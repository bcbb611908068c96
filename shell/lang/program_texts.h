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
    CameraOff,          // %1 the camera's name: missing or failed, the photo log is off
    ImportNotRead,      // %1 why the spreadsheet could not be read; the type is unchanged
    ImportNothing,      // the spreadsheet's first cell is empty; the type is unchanged
    ImportSameBarcodes, // %1 the imported dishes whose barcode another dish has
    TimesheetNotStored, // %1 the database's error; nothing was registered
    BadMailAddress,     // %1 an e-mail address that cannot take a mail
    GreetingWeekAfter,  // the mailing's second greeting, sent a week after the birthday
    DbNoLink,           // the database server does not answer
    DbConflict,         // another workstation holds or has just changed the same rows
    DbRefused,          // the server refused the statement (rights, constraints)
    DbFailed,           // any other database failure
    ReturnTakenAlready, // the dishes of a return were returned meanwhile; nothing was paid out
    DbFileLabel,        // the label of the database file box on the Database page
    DbUserLabel,        // the label of the database user box on the Database page
};

// The text in the language of LangIndex (TheSettings()).
QString ProgramText(ProgramTextId id);
// The text in the language of a built-in table's code ("ru", "en", ...).
QString ProgramTextIn(const QString& languageCode, ProgramTextId id);
