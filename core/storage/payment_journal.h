#pragma once
// The journal of a payment being recorded ("pay_journal.kv9" in the program
// folder). A payment writes it before the check reaches the state and history
// files and removes it once both hold the check; a start that finds it (the
// program was killed in between) finishes the payment: the paid order is
// emptied, and the check is in the shift's cash list and in the history
// exactly once. So after a kill at any instant a paid check is in one place,
// and the order it came from is open only when the check is nowhere.
#include "core/model/records.h"

#include <QString>

#include <memory>

struct PaymentJournal {
    qint32 table = 0; // the paid order's place in the hall
    qint32 order = 0;
    qint32 nchek = 0;                  // and what tells it from a later order on that place
    TDateTime created = 0;             // its DAT_SOZD
    std::unique_ptr<AListKas> shift;   // the check as the shift's cash list holds it
    std::unique_ptr<AListKas> history; // its history copy; none without a history
};

// ExeDirBS + "pay_journal.kv9".
QString PaymentJournalPath();

// Written to disk before it returns; false (with the reason) when it could
// not be: the payment must not record the check then.
bool WritePaymentJournal(PaymentJournal& journal, QString* error = nullptr);
// The payment is in both files: the journal goes.
bool ClearPaymentJournal();

// Start, after the state and history files were read: finishes the payment a
// journal holds and removes the journal once the files hold it. A journal
// that cannot be read is set aside and said. False when there was nothing
// to finish, true when a payment was finished.
bool FinishPaymentJournal();
