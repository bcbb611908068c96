#pragma once
// Where the storage code calls into modules built on top of it (the database
// layer, the main window, the hall, the camera). Each hook has the local
// behaviour as its default; the module that owns the real thing installs it.
#include "core/log/logging.h"
#include "core/base/types.h"

#include <QLoggingCategory>
#include <QString>

#include <functional>

// What a start tells the cashier of a payment or a return whose money moved
// and that a file of its own holds (the payment journal, the paid states and
// returns still owed to the server).
enum class PaymentNotice {
    JournalUnreadable,        // the payment journal could not be read; `copy` is where it went
    PaidPendingUnreadable,    // the paid states owed to the server could not be read
    ReturnsPendingUnreadable, // the returns owed to the server could not be read
    CardMayBeCharged,         // stopped while the card was being charged; the order stays open
    FinishedCheckReceipt,     // finished at start; its fiscal receipt may not have been printed
};
struct PaymentNoticeInfo {
    PaymentNotice what = PaymentNotice::JournalUnreadable;
    QString path;     // the file
    QString copy;     // where an unreadable file was set aside (empty: no copy)
    qint32 table = 0; // the payment's table (0-based), check number and amount due
    qint32 nchek = 0;
    double sum = 0;
};

// One event as the network journal row needs it.
struct EventLogEntry {
    TDateTime Time = 0;
    qint32 Code = 0;
    qint32 TableCode = 0;
    qint32 ObjectId = 0;
    QString Text; // the record text, already joined with the extra text and cut
};

struct StorageHooks {
    // Gives the input focus back to the order screen's input field.
    std::function<void()> FocusOrderInput;
    // Recomputes the button of one hall table after its orders were loaded.
    std::function<void(qint32 table)> UpdateTableButton;
    // Network mode: writes the event as a row of the journal table; default:
    // nothing (there is no database row without the database layer).
    std::function<void(const EventLogEntry&)> WriteLogRow;
    // Photo log with a picture per event: takes the camera picture for the
    // event's time; default: no picture.
    std::function<void(TDateTime time)> PhotoLogSnapshot;
    // Shows staff a storage problem they must know of (a file that could not
    // be read or written); the shell puts it in an information box. Default:
    // the problem is only logged.
    std::function<void(const QString& text)> ShowProblem;
    // Tells the cashier a payment notice in the UI language (the shell puts
    // it in an information box). Default: the notice goes to ShowProblem.
    std::function<void(const PaymentNoticeInfo& notice)> ShowPaymentNotice;
};

StorageHooks& GetStorageHooks();
// Every hook back to its default (tests call it between cases).
void ResetStorageHooks();

// The server's time as the database layer tells it (NetLoad().ServerNow()):
// the workstation clock without a database.
TDateTime StorageServerNow();

// Logs a storage problem and shows it through ShowProblem.
void ReportStorageProblem(const QString& text);
// An unreadable file was set aside (`copy` is empty when no copy could be
// made): said once per file and run, naming the file and where its copy is.
void ReportUnreadableFile(const QString& path, const QString& copy);
// The text of that notice.
QString UnreadableFileText(const QString& path, const QString& copy);
// A file that is there but cannot be read (or is a link, or not a regular
// file) is kept as it is: no write replaces it for the rest of the run, and
// that is said once per file and run. True when `path` is such a file.
bool KeepIfUnreadable(const QString& path);

// Logs the notice and shows it through ShowPaymentNotice (or ShowProblem).
void ReportPaymentNotice(const PaymentNoticeInfo& notice);

// Whether the program folder is set. Every writer of the program's files
// refuses to write without it (it would write into whatever the current
// folder is).
bool ProgramFolderSet();
// The reason given by a save refused for that.
QString ProgramFolderUnsetReason();
