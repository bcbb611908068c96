#pragma once
// The time sheet of network mode: one TABEL row per shift of a worker of the
// establishment (IDOB, the registration times DATREGP and DATREGU that the
// event journal reads, the counted arrival DATPRIH and leave DATUHOD, the
// worker's name). Every workstation reads and writes the same rows. Errors
// reach the caller (DbError).
#include "core/base/types.h"

#include <QString>

#include <vector>

struct TimesheetRow {
    qint32 ID = 0;
    qint32 IDOB = 0;
    QString Name;
    TDateTime DatRegP = 0;
    TDateTime DatPrih = 0;
    TDateTime DatRegU = 0;
    TDateTime DatUhod = 0;
};

// The worker's latest row of the establishment (highest ID); false when he
// has none.
bool LatestTimesheetRow(qint32 workerId, TimesheetRow& row);
// A new arrival; answers the row's key (its own insert's RETURNING).
qint32 InsertTimesheetArrival(qint32 workerId, const QString& name, TDateTime registered, TDateTime arrival);
// Closes the row with its leave; false when no row of that key was changed.
bool StoreTimesheetLeave(qint32 id, TDateTime registered, TDateTime leave);
// Deletes the row (a stale start); false when no row of that key was there.
bool DeleteTimesheetRow(qint32 id);
// The rows of the establishment whose arrival lies in [start, end], and every
// open row (no leave yet), in key order; the name is
// the staff list's (OB.NAME) when the row names none.
std::vector<TimesheetRow> LoadTimesheetRows(TDateTime start, TDateTime end);
