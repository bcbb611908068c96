#pragma once
// The most records of each kind that a file of this program may hold. A stored
// count above its limit marks the file as not ours (or damaged): it is refused
// before anything is allocated for it. The limits lie far above what a
// restaurant reaches and far below what a crafted file could ask for.
#include <QtGlobal>

namespace recordlimits {

// The hall: 301 tables (indexes 0 to 300) of 10 orders each.
inline constexpr qint32 kTables = 301;
inline constexpr qint32 kOrdersPerTable = 10;
// Hall-table records of the data file's settings block: those beyond the
// hall are read and dropped, up to this many.
inline constexpr qint32 kHallRecordsRead = 1000;
// Lines of one order or one check.
inline constexpr qint32 kLinesPerOrder = 10000;
// Checks and cash operations of one shift (state file).
inline constexpr qint32 kShiftChecks = 100000;
// The history file's lists (ten days of a busy workstation are a few thousand).
inline constexpr qint32 kHistoryRecords = 1000000;
// Data-file catalogues.
inline constexpr qint32 kDishTypes = 10000;
inline constexpr qint32 kDishesPerType = 100000;
inline constexpr qint32 kCatalogueRecords = 100000;
// Card holders and delivery customers may be a whole city's regulars.
inline constexpr qint32 kPeopleRecords = 1000000;
// Function-key slots and similar small fixed lists of the settings block.
inline constexpr qint32 kSmallList = 1000;

} // namespace recordlimits
