#pragma once
// Network mode: the menu editor's changes written to the database, so the
// other workstations reload them. A new row takes the key its own insert
// returned; each write stamps DAT_IZM with the server time, a removal sets
// UDAL_DT, and the establishment's IZMEN.DATTU announces the change. Every
// function does nothing outside network mode; database errors reach the
// caller (the handlers show them and keep the change in memory).
#include "core/model/records.h"

// A dish type with its position (1 based) in the menu; a new type gets its key.
void StoreDishTypeRow(AListTip& type, int position);
// A dish of `type` with its position (1 based) in the type; a new dish gets its key.
void StoreDishRow(AListBl& dish, AListTip& type, int position);
// A new unit; its ID becomes the database's key. A unit of that name that
// another workstation stored meanwhile is taken (its lowest key), not stored
// a second time.
void StoreUnitRow(AListEdIzm& unit);
// The positions of every dish of the type (and the type of each), after a
// sort, a reorder or a move.
void StoreTypeDishPositions(const AListTip& type);
// The positions of every type.
void StoreTypePositions();
// Soft removals; a removed type takes its dishes with it.
void RemoveDishTypeRow(const AListTip& type);
void RemoveDishRow(const AListBl& dish);
