#pragma once
// Network mode: the cook stations written to the table KUH of the current
// establishment, so that the other workstations know them. A new station
// takes the key its insert returned as its ID (it has no dishes yet); its
// ticket template goes into FCHEK with its time in DCHEK; a removal sets
// UDAL_DT and takes the station off every dish that named it; the
// establishment's IZMEN.DAT announces the change. Outside network mode
// nothing is written; database errors reach the caller.
#include "core/model/records.h"

// The station at list position `position` (1 based).
void StoreStationRow(AListKuh& station, int position);
void RemoveStationRow(const AListKuh& station);
// The positions of the whole list.
void StoreStationPositions();
