#pragma once
// Messages between workstations (SOOB) as the hall and the kitchen send them
// in network mode. Errors throw DbError.
#include "core/base/types.h"

#include <QString>

// A message without text (an order ready, "come to the kitchen") from
// establishment `establishment` and staff member `worker` (none when not
// above 0) to `address`, sent at `time`.
void InsertSignalMessage(qint32 establishment, qint32 worker, qint32 address, TDateTime time);
// A text message likewise; answers its key.
qint32 InsertTextMessage(qint32 establishment, qint32 worker, qint32 address, TDateTime time, const QString& text);

// One message as the sending workstation stores it, with the journal row
// that points at it (`logCode` above 0), all of it copied before the work
// leaves the UI thread.
struct MessageRow {
    qint32 establishment = 0;
    qint32 worker = 0; // none when not above 0
    qint32 address = 0;
    TDateTime time = 0;
    bool withText = false;
    QString text;
    qint32 logCode = 0; // the journal's event (LOG.DEYSTV); 0: no journal row
    qint32 comp = 0;    // this workstation's number for the journal row
    qint32 version = 0; // the program's version number for the journal row
};

// Stores the message and its journal row; answers the message's key. With
// `again` (an earlier try's answer was lost) a row of this very message
// (same establishment, staff, address and time) and its journal row are
// looked for first and not stored twice. For the database thread: reads no
// settings. Errors throw DbError.
qint32 StoreMessage(const MessageRow& row, bool again);
