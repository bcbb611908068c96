#pragma once
// Two workstations that change one stored order between two refreshes: each
// keeps the copy of the stored order it last wrote or read (its version, the
// stored DAT_IZM, and its lines). When the stored order has moved on since
// that copy, the changes made here since the copy (lines added, quantities
// changed, lines removed) are applied to the stored lines instead of
// replacing them, so the other workstation's lines stay.
//
// A line is known by its dish, modifier and note bits, the n-th such line of
// the copy being the n-th of the order here and of the stored order. A line
// changed on both sides takes the change made here, but its quantity follows
// line_clash.h (additions on both sides add up); a line removed elsewhere
// that was raised here comes back with the quantity added here.
#include "core/model/records.h"

#include <QStringList>

#include <vector>

struct StoredOrderCopy {
    TDateTime version = 0; // STOL.DAT_IZM of the copy
    std::vector<AListStolB> lines;
};

// The copy this workstation holds of stored order `key`, nullptr when none
// (an order read back from the state file, or not stored yet).
const StoredOrderCopy* StoredCopyOf(qint32 key);
void RememberStoredCopy(qint32 key, TDateTime version, const StolBList& lines);
void ForgetStoredCopy(qint32 key);

// Whether `lines` still are the lines of the copy (nothing changed here).
bool SameLinesAsCopy(const std::vector<AListStolB>& copy, const StolBList& lines);
// The lines the order here and the stored one have in common, each with the
// smaller quantity: the copy to merge against when none was kept.
std::vector<AListStolB> CommonLines(const StolBList& local, const StolBList& stored);
// The stored lines with the changes `local` made to `copy` applied.
StolBList MergeOrderLines(const std::vector<AListStolB>& copy, const StolBList& local, const StolBList& stored);
// What was entered here since the copy and is not stored yet, as "name qty"
// texts (new lines, and raised quantities by what they were raised); with no
// copy, every line.
QStringList UnsentEntries(const StoredOrderCopy* copy, const StolBList& local);
// What was entered here since `copy` as lines of their own: the new lines,
// and each raised line with the quantity it was raised by (nothing of it
// printed or ready). Lines lowered or removed here give nothing.
StolBList LinesAddedSince(const std::vector<AListStolB>& copy, const StolBList& local);
