#pragma once
// The rules of the staff list that need no screen: the checks of a new or
// changed worker, the sort and reorder of the list, the row colours, the
// photo copied into the picture folder, and the overview of the tables a
// worker holds.
#include "core/model/records.h"

#include <QString>

struct StaffState {
    int StaffSortColumn = -1;
    bool StaffSortDescending = false;
};
StaffState& TheStaffState();
void ResetStaffState();

// The name and code checks of adding (skip -1) and of changing the worker at
// `skip`: the UI line of the refusal (112 no name, 113 no role, 114 a clash)
// or 0. `message` is the text to show; `name` and `code` the taken values
// (the sanitized name, the digits of the code).
struct StaffCheck {
    int uiLine = 0;
    QString message;
    QString name;
    QString code;
};
StaffCheck CheckStaffEntry(const QString& typedName, int role, const QString& typedCode, int skip);

// A header click: column 1 by name, 2 by role name (both ignoring case); the
// same column again reverses. False when nothing was sorted.
bool SortStaff(int column);
// Moves the worker at `from` to `to` (-1 or past the end: the end).
bool MoveStaff(int from, int to);

// The background of staff row `row` (0 keeps the list's colour);
// `coloursTicked` is the state of the colours box on the page.
TColor StaffRowColor(int row, bool coloursTicked);

// The photo of a worker: `chosen` (a path, or a bare name of the picture
// folder) scaled to a height of at most 600 into the picture folder under its
// own file name. A file chosen from the picture folder itself is scaled in
// place; an existing target is replaced only once the new copy was written.
// Returns the bare file name when the file now exists there, else empty.
QString StoreStaffPhoto(const QString& chosen);
// Whether storing `chosen` would replace another file of that name in the
// picture folder (the question of adding and changing).
bool StaffPhotoWouldReplace(const QString& chosen);

// Whether an order belongs to the worker: network mode by ID when the
// worker's ID is known (above 0), otherwise by name.
bool OrderOfWorker(const AListStol& order, const AListOB& worker);
// The text of "tables of a worker" after its first line: 15 blanks, then
// each table with one or all ten of its orders as its number, a table with 2
// to 9 as table.order for each of them, two blanks after each; after every
// 15 entries a new line of 15 blanks. Empty when the worker holds none.
QString WorkerTablesList(const AListOB& worker);
