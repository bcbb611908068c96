#pragma once
// Network mode: old orders moved out of the working tables into the archive
// (ARH_STOL with their lines in ARH_STOLB) and back. An order's time is its
// payment time, or its deletion time for a deleted order; open orders and
// debtor orders (ID_DOLZN set) are never archived. Orders move batch by
// batch, each batch one transaction, so a failure leaves every order either
// in the working tables or in the archive with all its lines.
#include "core/base/types.h"

#include <functional>

// Orders moved per transaction.
inline constexpr int kArchiveBatch = 100;

// Moves the paid and deleted orders of establishment `zav` whose time lies
// before the day `day` (a whole day number) into the archive. `moved` is told
// the running total after each batch. The number of orders moved; errors
// reach the caller (batches already moved stay moved).
int ArchiveOrdersBefore(qint32 day, qint32 zav, const std::function<void(int)>& moved = {});
// Moves the archived orders of `zav` whose time lies on or after the day
// back, each line into the table it came from. The number of orders moved.
int RestoreOrdersFrom(qint32 day, qint32 zav, const std::function<void(int)>& moved = {});

// The number of archived orders of `zav` whose time lies in the period.
qint32 ArchivedOrdersInPeriod(TDateTime from, TDateTime to, qint32 zav);
