#pragma once
// The database sources of the reports in network mode: the day closes of a
// period, the removed dishes and the returned goods, read into the same
// records the local lists hold.
#include "core/model/records.h"

// The day closes of this workstation whose cash date lies from `fromDay` to
// `to`, by cash date and shift. Errors reach the caller (DbError).
void LoadDayClosesFromDb(OwnedList<AListZDen>& into, TDateTime fromDay, TDateTime to, qint32 establishment,
                         qint32 workstation);
// The removals of the establishment with their time in the period, with the
// dish's and the worker's names, in time order.
void LoadRemovedDishesFromDb(OwnedList<AListUdalBl>& into, TDateTime from, TDateTime to, qint32 establishment);
// The returned goods lines of the establishment in the period, in time order.
void LoadReturnsFromDb(OwnedList<AListVozvBl>& into, TDateTime from, TDateTime to, qint32 establishment);
