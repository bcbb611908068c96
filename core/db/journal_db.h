#pragma once
// The event journal in network mode: the LOG rows of a period with their
// workstation's name, and the look-up of the object an event concerns in the
// table its table code names.
#include "core/base/types.h"

#include <QString>

#include <vector>

struct JournalDbRow {
    TDateTime time = 0;
    QString workstation;  // COMPI.NAMECOMP, trimmed
    qint32 code = 0;      // LOG.DEYSTV
    qint32 tableCode = 0; // LOG.NTAB
    qint32 objectId = 0;  // LOG.IDIZM
    QString note;         // LOG.PRIM
};

// The rows of the establishment from `start` to `end` (both included) in time
// order; with `workstation` above 0 only that workstation's. Errors reach
// the caller (DbError).
std::vector<JournalDbRow> LoadJournalRows(TDateTime start, TDateTime end, qint32 establishment, qint32 workstation);

// The named column of the first row of the statement, as text; empty when
// either argument is empty or no row comes. Errors reach the caller.
QString LogLookupText(const QString& statement, const QString& column);

// The details of an event's object (the text appended after the event's
// text), by table code; empty for a code without a look-up or an object that
// is not found. A failing look-up gives an empty text too: one bad row never
// stops the journal.
QString JournalObjectText(qint32 event, qint32 tableCode, qint32 objectId);
