#pragma once
// Field order of the records that the state and history files share: order
// lines in their three stored forms and the check (AListKas) header. One field
// layout per record (field_layout.h) serves writing, reading and the smallest
// size, so that they cannot drift apart.
#include "core/model/records.h"

#include <vector>

class FieldReader;
class FieldWriter;

namespace recordfields {

// The three stored forms of an order line.
enum class LineForm {
    Order,   // state file, open orders: with note state, free note and printed quantity
    Shift,   // state file, shift checks: without note state, free note and printed quantity
    History, // history file, closed checks: with the free note only
};

// The smallest encoded size of a line (empty texts), for checking counts.
qsizetype MinLineSize(LineForm form);

// Texts are cut to their limits in the record too.
void WriteLine(FieldWriter& w, AListStolB& line, LineForm form);
// A new line with the defaults of a new order line and the stored values; the
// stored name goes into both Naim and Naim_nBl.
std::unique_ptr<AListStolB> ReadLine(FieldReader& r, LineForm form);

// A check with its line count and lines.
void WriteCashRecord(FieldWriter& w, AListKas& check, LineForm lineForm);
// A new check with ID 0, an empty IDpr and its own lines.
std::unique_ptr<AListKas> ReadCashRecord(FieldReader& r, LineForm lineForm);

// A list of checks with its count; the count is checked against what is left
// of the image before anything is read.
void WriteCashList(FieldWriter& w, OwnedList<AListKas>& list, LineForm lineForm);
// At most `maxChecks` checks (recordlimits) are accepted.
OwnedList<AListKas> ReadCashList(FieldReader& r, LineForm lineForm, qint32 maxChecks);
// Passes over the list ReadCashList reads, with the same checks (CorruptImage
// where ReadCashList would throw), making no record.
void SkipCashList(FieldReader& r, LineForm lineForm, qint32 maxChecks);

// A check's stored values taken off the model, so that a worker may write
// them while the model goes on changing: the header (its own line list left
// empty) and copies of its lines. Taking them cuts the texts in memory as
// writing does.
struct CheckCopy {
    AListKas header;
    std::vector<AListStolB> lines;
};

// `line` with its texts cut for `form`, copied.
AListStolB CopyLine(AListStolB& line, LineForm form);
std::vector<CheckCopy> CopyCashList(OwnedList<AListKas>& list, LineForm lineForm);
// The same bytes as WriteCashList on the list the copies were taken from.
void WriteCashList(FieldWriter& w, std::vector<CheckCopy>& list, LineForm lineForm);

} // namespace recordfields
