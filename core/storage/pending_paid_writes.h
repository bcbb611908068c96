#pragma once
// Paid states that the database did not take (network mode). A payment that
// took money (card authorised, fiscal receipt printed) is recorded on this
// workstation whatever the server says; when writing its paid state failed,
// everything the write needs is kept in a file of its own next to the state
// file, until a later attempt succeeds. The file is owner-only and replaced
// atomically; no file means nothing is pending.
#include "core/model/records.h"

#include <QString>

#include <set>
#include <vector>

// What the payment stores in the order's STOL row.
struct PaidOrderRow {
    qint32 key = 0;       // STOL.ID
    qint32 comp = 0;      // the paying workstation (STOL.COMP)
    TDateTime paidAt = 0; // DAT_OPL, also DAT_IZM
    qint32 nchek = 0;     // NCHET
    quint8 klient = 0;    // KLIENT
    qint32 idOb = 0;      // ID_OB
    quint8 skidka = 0;    // SKIDKA
    double summa = 0;     // SUMMA, the gross sum of the lines
    double sumSkid = 0;   // SUM_SKID
    double obsluz = 0;    // OBSLUZ
    double sumItogo = 0;  // SUM_ITOGO, net with the service charge
    double avans = 0;     // AVANS
    double nal = 0;       // NAL
    double sdacha = 0;    // SDACHA
    qint32 idkl = 0;      // IDKL
};

// One paid state waiting for the server: the row and the lines to move (only
// the fields that go into STOLBARH are kept).
struct PendingPaidWrite {
    PaidOrderRow row;
    StolBList lines;
};

// ExeDirBS + "paid_pending.json".
QString PendingPaidWritesPath();

// What the file holds; empty when there is none. A file that cannot be read
// is set aside (SetAsideUnreadable) for recovery by hand and counts as empty.
std::vector<PendingPaidWrite> LoadPendingPaidWrites();
// Replaces the file with `writes`; an empty list removes it. False (with the
// reason) when it could not be written: the old file stays.
bool SavePendingPaidWrites(const std::vector<PendingPaidWrite>& writes, QString* error = nullptr);
// Adds one (replacing a pending write of the same key).
bool AddPendingPaidWrite(PendingPaidWrite write, QString* error = nullptr);

// The keys of the orders whose paid state is pending.
std::set<qint32> PendingPaidKeys();
bool HasPendingPaidWrite(qint32 key);
