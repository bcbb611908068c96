#pragma once
// The codes of the event log: what an event records and the database table its
// object lives in. The numbers are stored as they stand (log.kv9 and the LOG
// table's DEYSTV and NTAB columns) and read back by the event journal and by
// other programs sharing the database: never renumber one.
#include "core/base/types.h"

enum class LogEvent : qint32 {
    ProgramStart = 1,              // the main window is first shown
    ProgramEnd = 2,                // the main window closes
    LoggingSwitchedOff = 3,        // settings saved with logging off (always recorded)
    LoggingSwitchedOn = 4,         // settings saved with logging on
    SettingsSaved = 5,             // the settings are saved
    StopListDishAdded = 14,        // data file saved with a new dish in a stop list
    StopListDishChanged = 15,      // the same for a changed dish
    DataSaved = 19,                // the data file is saved from the toolbar
    EstablishmentChanged = 20,     // the workstation switches to another establishment's data
    CardHolderRemoved = 28,        // read by the journal only
    CardHolderAdded = 29,          // read by the journal only
    CardHolderChanged = 30,        // read by the journal only
    CheckPrinted = 34,             // a bill or check is printed
    ServiceCheckPrinted = 35,      // the kitchen and bar tickets of an order are printed
    DiscountCardApplied = 36,      // a discount card is applied to an order
    OrderPaid = 37,                // an order is paid
    DishRemoved = 38,              // a dish is removed from an order
    LineQuantityChanged = 39,      // the quantity of an order line is changed
    OrderDiscountSet = 40,         // an order discount is set
    CheckTabAdded = 41,            // a check tab is added to a table
    OrderMoved = 42,               // an order is moved to another table
    OrderDeleted = 43,             // a whole order is deleted
    KitchenMessageSent = 44,       // a text message is sent to the kitchen
    DayCloseMailSent = 45,         // the day-close e-mail was sent
    DayCloseMailNotSent = 46,      // the day-close e-mail was not sent
    CashDayClosed = 47,            // the cash day is closed
    CashJournalCleared = 48,       // the cash journal is cleared
    OrderHistoryCleared = 49,      // the order history is cleared
    WorkerAssigned = 50,           // a worker is assigned to an order
    WorkerChanged = 51,            // the worker of an order is changed
    OrderAdded = 52,               // an order is added (first dish, or stored in the database)
    LinesMoved = 53,               // order lines are moved to another table
    ServiceChargeChanged = 54,     // the service charge of an order is changed
    OffMenuItemAdded = 55,         // an item that is not on the menu is added
    GuestCommentAdded = 57,        // read by the journal only
    GuestSettled = 58,             // read by the journal only
    WeeklyTariffChanged = 63,      // read by the journal only
    ProgressiveTariffChanged = 64, // read by the journal only
    AccountantMessageSent = 66,    // a message is sent from the kitchen to the accountant
    CashOut = 67,                  // money is taken out of the cash
    MenuRequestAdded = 68,         // read by the journal only
    MenuRequestUpdated = 69,       // read by the journal only
    MenuRequestDeleted = 70,       // read by the journal only
    FiscalRegisterError = 71,      // the fiscal register reports an error
    MenuLanguageChosen = 76,       // a menu language is chosen
    CardTerminalAnswer = 86,       // the bank-card terminal answers a payment
    CashIn = 92,                   // money is paid into the cash
    WorkModeEntered = 93,          // a worker enters a work mode
    WorkModeLeft = 94,             // a worker leaves a work mode
    GoodsReturned = 112,           // goods are returned by a customer
    ProductsReturned = 113,        // read by the journal only
    GoodsReceiptAdded = 114,       // read by the journal only
    GoodsReceiptDeleted = 118,     // read by the journal only
    WorkStarted = 120,             // a worker registers the start of work on the time sheet
    WorkEnded = 121,               // a worker registers the end of work on the time sheet
};

// The table an event's object ID points into (LOG.NTAB). Named after the
// database table; two tables have a second, older code of their own.
enum class LogTable : qint32 {
    None = 0, // the event concerns no object
    BLUDO = 1,
    EDIZM = 2,
    KLSKID = 3,
    KUH = 4,
    NARSKID = 5,
    OB = 6,
    PRODUKT = 7,
    SOOB = 8,
    STOL = 9,
    TIP = 10,
    ZAKDEN = 11,
    ZAVED = 12,
    UDALBL = 13,
    KLIENTI = 15,
    TARIF = 16,
    MTY = 17,
    MYZIK = 18,
    BLUDO_2 = 19, // BLUDO again
    STRANI = 20,
    ABON = 21,
    DOLZN = 22,
    STRANI_2 = 23, // STRANI again
    VOZVTOV = 24,
    PRIHOD = 25,
    TABEL = 26,
};
