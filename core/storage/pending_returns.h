#pragma once
// Returns of goods that the database did not take (network mode). A return
// whose money went back (the fiscal return registered, the card refunded)
// is recorded on this workstation whatever the server says; when storing it
// failed, what the store needs is kept in a file of its own next to the
// state file until a later attempt succeeds, and a check loaded for another
// return shows these dishes returned already, so they are never refunded
// twice. The file is owner-only and replaced atomically; no file means
// nothing is pending. A return stored before its money went back, whose
// money then did not go back and whose rows the server did not take back
// either, is kept the same way, marked to be taken back.
#include "core/base/types.h"

#include <QString>

#include <vector>

struct PendingReturnLine {
    qint32 index = 0; // the line's position in the check
    qint32 dish = 0;
    double quantity = 0;
    double amount = 0; // the refund of the line after discount
};

// A dish (or its type) that storing a return brought back from the deleted:
// its deletion time, which taking the return back gives it again.
struct RestoredMenuRow {
    bool type = false; // a TIP row, else a BLUDO row
    qint32 id = 0;
    TDateTime deleted = 0;
};

struct PendingReturn {
    qint32 checkKey = 0; // STOL.ID of the check
    qint32 nstol = 0;    // the check's table index
    qint32 nchek = 0;    // its check number
    qint32 comp = 0;     // this workstation (VOZVTOV.COMP)
    TDateTime time = 0;  // VOZVTOV.DAT, the same for every line
    bool restoreDishes = false;
    // The check's sums after the return (STOL.SUMMA, SUM_SKID, SUM_ITOGO, NAL).
    double gross = 0, discount = 0, net = 0, total = 0, cash = 0;
    double cashRefund = 0; // what the check's cash went down by
    // The return is stored and must be taken back (its money never went
    // back); the sums are then what it took off the check's sums.
    bool takeBack = false;
    // What the stored return brought back, deleted again with the take-back.
    std::vector<RestoredMenuRow> restored;
    std::vector<PendingReturnLine> lines;
};

// ExeDirBS + "returns_pending.json".
QString PendingReturnsPath();
// What the file holds; empty when there is none. A file that cannot be read
// is set aside for recovery by hand and counts as empty.
std::vector<PendingReturn> LoadPendingReturns();
// Replaces the file; an empty list removes it. False (with the reason) when
// it could not be written: the old file stays.
bool SavePendingReturns(const std::vector<PendingReturn>& returns, QString* error = nullptr);
bool AddPendingReturn(const PendingReturn& r, QString* error = nullptr);
