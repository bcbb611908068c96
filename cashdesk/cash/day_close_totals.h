#pragma once
// The totals of a cash-day close: every check and cash movement of the shift
// summed into one AListZDen (counts, discounts, service, role sums, cash,
// advances, deposits and withdrawals).
#include "core/model/records.h"

// Adds one record of the shift to the close. A line's discount is what its
// own rule gives (the check's percent, its permanent discount, none for a
// line exempt from discounts), so the paid total, the role sums and the cash
// agree with what the guest paid.
void AddToDayClose(AListZDen& close, const AListKas& record);
