#pragma once
// The program's own short texts that the numbered UI lines do not hold (hints
// of empty lists, why a control is greyed, what a feature still lacks), in
// the UI language. Languages without their own texts here take the Russian
// or the English ones, as the standard dialogs of that language do.
#include <QString>

enum class ProgramTextId {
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
    // Payments and returns a start found in their own files
    PaymentJournalUnreadable, // %1 where the damaged payment journal was copied
    PaidPendingUnreadable,    // %1 where the damaged file of paid states owed to the server was copied
    ReturnsPendingUnreadable, // %1 where the damaged file of returns owed to the server was copied
    FileCopyNotMade,          // in place of the copy's path: no copy could be made
    PaymentCardMayBeCharged,  // %1 check, %2 table, %3 amount: stopped while the card was charged; order open
    PaymentFinishedAtStart,   // %1 check, %2 table, %3 amount: finished at start; look at the fiscal receipt
    // The same line of an order changed on two workstations at once
    LineTypedQtyKept,      // %1 order, %2 table, %3 dish, %4 stored elsewhere, %5 typed in here and kept
    LineAddedToCorrection, // %1 order, %2 table, %3 dish, %4 corrected elsewhere, %5 added here, %6 now
    // Changing the current establishment
    EstablishmentNotSwitched, // %1 why an order of the hall was not written: the establishment stays
    // The program folder and its files at start.
    FileIsLink,           // %1 the file, %2 where the link points: refused
    FileNotRegular,       // %1 the name that is not a regular file: refused
    FileUnreadable,       // %1 the file, %2 why, %3 its owner, %4 its rights, %5 the user the program runs as
    GiveFilesBack,        // %1 the user the program runs as, %2 the command that gives the files back
    ReasonNoPermission,   // why a file cannot be read: no permission
    ReasonIoError,        // why a file cannot be read: the disk's read error
    ProgramEndsFilesKept, // the program ends; none of its files was changed
    FolderOpenToOthers,   // %1 the program folder, %2 its rights: others may write there
    FilesOpenToOthers,    // %1 the files with their rights, one a line: set to the owner's alone
    PluginFolderRefused,  // %1 the folder, %2 the plugin folders or files found there
    // The help
    HelpMissing,   // %1 the help page that is not in the program folder
    HelpNotOpened, // %1 the help page that nothing on this desktop opened
    // The database page, the establishments, report printing, the import, the test mail,
    // the day close's shift and the sound chooser
    DbArchiveNeedsServer,     // clearing and restoring need the database server the program works with
    DbCredentialsNotStored,   // the database user and password could not be written to kavio.conf
    DbArchiveAsk,             // %1 the date: move the paid and deleted orders before it into the archive?
    DbArchived,               // %1 the number of orders moved into the archive
    DbRestoreAsk,             // %1 the date: bring the archived orders from it on back?
    DbRestored,               // %1 the number of orders brought back from the archive
    EstablishmentsNeedServer, // establishments are changed only while the program works with the server
    EstablishmentDeleting,    // the title of the window that deletes an establishment's orders
    EstablishmentOrdersLeft,  // %1 the number of the establishment's orders to delete
    EstablishmentCurrent,     // the current establishment cannot be deleted; %1 the switch button as it reads
    EstablishmentLast,        // the last establishment cannot be deleted
    ReportNoPrinter,          // no report printer and no system printer; %1 the settings page, %2 its printer button
    ImportFileUnreadable,     // the import's file cannot be opened
    ImportNotWorkbook,        // the import's file is no workbook the program reads
    ImportDamaged,            // the import's workbook is damaged
    ImportNoSheet,            // the import's workbook has no sheet
    MailSettingMissing,       // a test mail lacks mail settings: %1 their captions, %2 the settings page
    MailAddressMissing,       // a test mail lacks the address: %1 the caption of its box
    ShiftLabel,               // the label of the shift box beside a day close's date
    SoundPlay,                // the sound file chooser's button that plays the chosen file
    // Waiting for the database server
    DbAnswerAwaited, // the wait for the server's answer that the user may cancel
    // Messages on their way to the server
    MessageNotSentYet, // a message the server did not take yet; it is sent again
    // The hall and the kitchen
    KitchenOrdersNotShown, // %1 the kitchen orders that wait for a place on the screen
    MoveOntoDelivery,      // a move onto a delivery order is not made
    // The mailing, the photo log
    MailSettingsNotSaved, // %1 the settings page whose mail settings were typed but not saved
    PhotoLogNoCamera,     // photo logging is on without a camera
    PhotoLogLowSpace,     // %1 the photo-log folder: its disk has 100 MB or less free, no pictures are saved
    PhotoLogResumed,      // %1 the photo-log folder: pictures are saved there again
    // One order on two workstations at once
    OrderMovedElsewhere, // the order was moved, paid or deleted elsewhere first; not moved here
    KitchenOrderGone,    // %1 the table: its order left the open ones; the ready mark was not stored
    // A correction typed here, stored, then met by a change stored elsewhere
    LineCorrectionAddedElsewhere,    // %1 order, %2 table, %3 dish, %4 corrected here, %5 added elsewhere, %6 now
    LineCorrectionReplacedElsewhere, // %1 order, %2 table, %3 dish, %4 corrected here, %5 corrected elsewhere
    // An order's save (%1 order, %2 table unless said otherwise)
    OrderSaveNoSuchOrder,        // the order to save is not there
    OrderSaveEmptyLine,          // the order holds an empty line
    OrderSaveNoWorker,           // not saved: no waiter chosen
    OrderSaveNoGuests,           // not saved: no number of guests
    OrderSaveLocked,             // not saved: the order may not be changed now
    OrderSaveNoFreePlace,        // not saved: the place is another's and the table has no free one
    OrderSaveKeepsChanging,      // not saved: another workstation keeps changing it
    OrderSaveProgramFault,       // not saved: an error of the program
    OrderSaveStoppedBy,          // not saved: %3 what the database said
    OrderSavedAtOtherPlace,      // %3 the place the order was saved at instead
    OrderSavePaidElsewhere,      // the stored order was paid at another workstation
    OrderSavePaidElsewhereAdded, // the same; %3 the new order, %4 what was added after the payment
    OrderSaveGoneElsewhere,      // the stored order was deleted or moved at another workstation
    OrderSaveGoneElsewhereAdded, // the same; %3 the new order, %4 what was added after that
    DbDuplicate,                 // the record is in the database already (a key taken)
};

enum class SaveTextId;
// The text of an order's save (core/db/save_texts.h) in the language of
// LangIndex.
QString SaveTextInUiLanguage(SaveTextId id);

// The text in the language of LangIndex (TheSettings()).
QString ProgramText(ProgramTextId id);
// The text in the language of a built-in table's code ("ru", "en", ...).
QString ProgramTextIn(const QString& languageCode, ProgramTextId id);
