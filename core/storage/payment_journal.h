#pragma once
// The journal of a payment being recorded ("pay_journal.kv9" in the program
// folder). A payment writes it before its first step that moves money (the
// card terminal, the fiscal receipt, the paid state on the server) and again,
// final, before the check reaches the state and history files; it removes it
// once both hold the check. A start that finds it (the program was killed in
// between) finishes the payment: the paid order is emptied, the check is in
// the shift's cash list and in the history exactly once, and in network mode
// the paid state waits in the pending file until the server takes it. So
// after a kill at any instant a paid check is in one place, and the order it
// came from is open only when the check is nowhere.
//
// The payment saves the state file with the order as it is paid before the
// journal first names it, so the state file a start reads holds exactly the
// lines the journal's check took, whatever changed since the last save.
//
// The file carries a SHA-256 digest of its image: a damaged journal is set
// aside and said, never applied.
#include "core/model/records.h"
#include "core/storage/pending_paid_writes.h"

#include <QString>

#include <memory>
#include <optional>

struct PaymentJournal {
    // How far the payment had come when the journal was written.
    enum class Stage : quint8 {
        Authorising = 0, // the card terminal may be charging: the check is not known yet
        Paying = 1,      // the check is known; the receipt or the paid state may be on its way
        Recorded = 2,    // the receipt and the paid state are done; the files take the check
    };

    qint32 table = 0; // the paid order's place in the hall
    qint32 order = 0;
    qint32 nchek = 0;                  // and what tells it from a later order on that place
    TDateTime created = 0;             // its DAT_SOZD
    std::unique_ptr<AListKas> shift;   // the check as the shift's cash list holds it (none while Authorising)
    std::unique_ptr<AListKas> history; // its history copy; none without a history
    Stage stage = Stage::Recorded;
    double due = 0;                       // the amount asked of the guest
    bool receiptDue = false;              // a fiscal receipt is printed for this payment
    qint32 comp = 0;                      // network mode: the paying workstation
    qint32 key = 0;                       // network mode: the order's STOL row
    std::optional<PendingPaidWrite> paid; // network mode: the paid state, unless the server took it
};

// ExeDirBS + "pay_journal.kv9".
QString PaymentJournalPath();

// Written to disk before it returns; false (with the reason) when it could
// not be: the payment must not go on to the step the journal guards then.
bool WritePaymentJournal(PaymentJournal& journal, QString* error = nullptr);
// The payment is in both files (or stopped before moving money): the journal goes.
bool ClearPaymentJournal();

// Start, after the state and history files were read: finishes the payment a
// journal holds and removes the journal once the files hold it. A journal
// that cannot be read, or whose digest does not match, is set aside and said
// (PaymentNotice::JournalUnreadable); one of a payment stopped while the card
// was being charged leaves the order open and is said. False when there was
// nothing to finish, true when a payment was finished.
bool FinishPaymentJournal();
