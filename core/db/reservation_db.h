#pragma once
// The reservation rows of the establishment (BRON) in network mode: a new
// row gets the key its own insert returned; every change is announced to the
// other workstations through the "DAT" change stamp.
#include "core/model/records.h"

// Inserts the reservation for the current establishment (guests and note
// only when given) and answers the row's key. Errors throw DbError.
qint32 InsertReservationRow(const AListBron& reservation);
// Deletes the row of that key. Errors throw DbError.
void DeleteReservationRow(qint32 id);
