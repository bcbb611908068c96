#pragma once
// Network mode: the staff list written to the table OB of the current
// establishment. A new worker takes the key its insert returned; the photo
// goes into FOTOB so other workstations fetch it; removals set UDAL_DT; the
// establishment's IZMEN.DAT announces the change. Outside network mode
// nothing is written; database errors reach the caller.
#include "core/model/records.h"

// The worker at list position `position` (1 based); a stored worker's photo
// (FOTOB) is written only when `photoChanged`.
void StoreStaffRow(AListOB& worker, int position, bool photoChanged = true);
void RemoveStaffRow(const AListOB& worker);
// The positions of the whole list.
void StoreStaffPositions();
