#pragma once
// The columns of STOLB that this program writes beyond those of the older
// programs that may share the database with it. A database made by an older
// program gets them at connection start, when the connection's user may
// alter the table; without them the program works as before and stores
// nothing of theirs.
//
// DAT_ISPR: the time the line's quantity was last typed in (a correction),
// kept while the line is only added to; NULL (a line only ever added to, or
// written by an older program) reads as 0.

// At connection start: adds DAT_ISPR to STOLB when the database lacks it.
// Answers whether the column is there now. A failure is logged once for each
// database and never reaches the caller.
bool EnsureStoredLineColumns();
// Whether STOLB of the database the settings name has DAT_ISPR; asked of the
// server once for each database (never altering it), as EnsureStoredLineColumns
// found it when that ran for this database.
bool LineCorrectionColumnPresent();
