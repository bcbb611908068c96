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
