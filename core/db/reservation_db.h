#pragma once
// The reservation rows of the establishment (BRON) in network mode: a new
// row gets the key its own insert returned; every change is announced to the
// other workstations through the "DAT" change stamp.
#include "core/model/records.h"

// Where a reservation's row goes, taken on the UI thread for work on the
// database thread: the establishment, and whether the change stamp takes the
// server's clock (ServerNowAsksServer) or this workstation's.
struct ReservationTarget {
    qint32 establishment = 0;
    bool serverClock = false;
};
ReservationTarget ReservationTargetNow();
// The two below for `target`; they read no settings.
qint32 InsertReservationRow(const AListBron& reservation, const ReservationTarget& target);
void DeleteReservationRow(qint32 id, const ReservationTarget& target);

// Inserts the reservation for the current establishment (guests and note
// only when given) and answers the row's key. Errors throw DbError.
qint32 InsertReservationRow(const AListBron& reservation);
// Deletes the row of that key. Errors throw DbError.
void DeleteReservationRow(qint32 id);
