#pragma once
// The same line of an order changed here and at another workstation between
// two refreshes (order_merge.h merges the two orders). Its quantity: what was
// added here is added to the stored quantity, so dishes added on both sides
// are all kept; a quantity typed in here (or lowered here) is a correction
// and stands against the stored one; a quantity corrected elsewhere (lowered
// there, or typed in there: the stored line's DAT_ISPR moved since the copy)
// gets what was added here on top. Those meetings of a change here with a
// correction on either side are clashes, which the waiter is told. A line
// stored without the mark (an older program) counts as added to.
#include "core/model/records.h"

#include <QString>

#include <vector>

struct StoredOrderCopy;

// A line whose quantity was changed here and elsewhere, where the result is
// not simply both changes together.
struct LineClash {
    QString name;           // the dish's shown name
    double stored = 0;      // the quantity the other workstation stored
    double here = 0;        // typed in here, or (addedHere) added here
    double result = 0;      // the quantity the line keeps
    bool addedHere = false; // false: the quantity typed in here stands
    // Read back after it was stored: the quantity typed in here (`here`)
    // met a change stored elsewhere later, which was added to it
    // (`addedHere` then says it was added elsewhere) or replaced it with
    // another correction; `result` is the quantity stored now.
    bool readBack = false;
};

// MergeOrderLines (order_merge.h), with the clashes into `clashes` when given.
StolBList MergeOrderLinesTellingClashes(const std::vector<AListStolB>& copy, const StolBList& local,
                                        const StolBList& stored, std::vector<LineClash>* clashes);

// The waiter typed the line's quantity in (a correction, not an addition)
// since the order was last stored. Kept in memory for that very line object;
// the line's DAT_ISPR becomes its DAT_IZM, the time of the correction, which
// is stored with it.
void NoteQuantityTyped(AListStolB& line);
bool QuantityTypedHere(const AListStolB& line);
// The order's lines are stored: what is typed from now on meets the stored
// quantities.
void ForgetTypedQuantities(const StolBList& lines);

// The quantities typed in here that the save of order `key` stored, by
// their correction time (DAT_ISPR).
void NoteCorrectionsStored(qint32 key, const std::vector<TDateTime>& times);
// The stored lines of order `key` read back take the place of `here`: the
// corrections stored from here whose quantity a later change elsewhere
// added to or replaced (each told once).
std::vector<LineClash> CorrectionsMetElsewhere(qint32 key, const StolBList& here, const StolBList& stored);

// The clashes of the last SaveOrderToDb that merged (taken once).
void KeepSaveClashes(std::vector<LineClash> clashes);
std::vector<LineClash> TakeSaveClashes();
