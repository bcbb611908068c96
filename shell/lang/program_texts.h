#pragma once
// The program's own short texts that the numbered UI lines do not hold (hints
// of empty lists, why a control is greyed, what a feature still lacks), in
// the UI language. Languages without their own texts here take the Russian
// or the English ones, as the standard dialogs of that language do.
#include <QString>

enum class ProgramTextId {
    NotBuiltYet,             // a control of a feature this version does not have yet
    EnabledByOption,         // %1 the option's caption, %2 the page's caption
    DeviceAfterRestart,      // %1 the device's option; its driver is made at the next start
    EmptyDishTypes,          // the menu editor's empty type list
    EmptyDishes,             // the menu editor's empty dish list
    ReturnNoCheck,           // %1 the check number not found
    ReturnOpenShift,         // the checks of the open shift are returned from the hall
    FileSavedAt,             // %1 the file's path
    CameraOff,               // %1 the camera's name: missing or failed, the photo log is off
    ImportNotRead,           // %1 why the spreadsheet could not be read; the type is unchanged
    ImportNothing,           // the spreadsheet's first cell is empty; the type is unchanged
    ImportSameBarcodes,      // %1 the imported dishes whose barcode another dish has
    TimesheetNotStored,      // %1 the database's error; nothing was registered
    BadMailAddress,          // %1 an e-mail address that cannot take a mail
    GreetingWeekAfter,       // the mailing's second greeting, sent a week after the birthday
    DbNoLink,                // the database server does not answer
    DbConflict,              // another workstation holds or has just changed the same rows
    DbRefused,               // the server refused the statement (rights, constraints)
    DbFailed,                // any other database failure
    ReturnTakenAlready,      // the dishes of a return were returned meanwhile; nothing was paid out
    ReturnNotMade,           // %1 why the return stopped (a database error's staff text)
    ReturnCardPartBack,      // a return whose fiscal receipt failed: the card part went back already
    ReturnWithoutFiscal,     // the fiscal return receipt failed: go on without it?
    ArchivedNotInReport,     // %1 the number of archived orders the report leaves out
    PaymentKeptForLater,     // a paid state the server did not take is kept and written again
    PaymentNotKept,          // %1 why the paid state could not be kept for a later write
    PaidHereWaiting,         // the order was paid here and waits for the server
    BeingPaidElsewhere,      // another workstation holds the order's payment
    PaidOrDeletedElsewhere,  // the order is gone from the open ones on the server
    PaidElsewhere,           // another workstation paid the order first; nothing was paid here
    PaidElsewhereToo,        // the order was paid here and at another workstation
    CashlessOverTotal,       // the payment window's cashless sum exceeds the sum due
    PaymentSplitWrong,       // cash, change and cashless do not make the sum due
    OrderDeletionNotStored,  // %1 why the deleted order is not marked in the database
    FreeItemWindowMissing,   // no window to enter a dish outside the menu
    RefusalNotPrinted,       // %1 why the refusal ticket was not printed
    OrderMoveNotStored,      // %1 why the moved order is not marked in the database
    BookingNotStored,        // %1 why the booking was not stored
    BookingNotDeleted,       // %1 why the booking was not deleted
    DeliveryNotStored,       // %1 why the delivery was not stored
    OrderNotStored,          // the order a delivery needs was not stored
    DeliveryCheckNotPrinted, // %1 why the delivery check was not printed
    TicketReportMissing,     // the kitchen ticket's report cannot be built
    TicketNoPrinter,         // %1 the ticket's title: it has no printer
    TicketsNotAllPrinted,    // some kitchen tickets failed; the failures follow, one a line
    MenuLanguageNotStored,   // %1 why the menu language was not stored
    MenuLanguageNotDeleted,  // %1 why the menu language was not deleted
    StartFailed,             // the main window's creation failed without a reason
    DbLinkBack,              // the database server answers again
    BadDate,                 // %1 a typed date that cannot be read
    DbFileLabel,             // the label of the database file box on the Database page
    DbUserLabel,             // the label of the database user box on the Database page
    // The same line of an order changed on two workstations at once
    LineTypedQtyKept,      // %1 order, %2 table, %3 dish, %4 stored elsewhere, %5 typed in here and kept
    LineAddedToCorrection, // %1 order, %2 table, %3 dish, %4 corrected elsewhere, %5 added here, %6 now
};

// The text in the language of LangIndex (TheSettings()).
QString ProgramText(ProgramTextId id);
// The text in the language of a built-in table's code ("ru", "en", ...).
QString ProgramTextIn(const QString& languageCode, ProgramTextId id);
