#pragma once
// An order's save that a user waits for, with a way out: the order's copy is
// taken here, its statements run on the database thread, and after a moment
// the wait of shell/db_wait.h opens ("DbWait"). Stopped by the user, the save
// goes on and its outcome is put back later (by the next refresh, or the
// next save of the order); the answer then is a failure without a reason.
#include "core/db/order_db.h"

OrderSaveResult SaveOrderToDbWithWait(qint32 table, qint32 order, bool log);

// The key of the order's stored row into `key` (0: not stored; outside
// network mode 0): the order's own when it knows it, else read from the
// server in the wait of shell/db_wait.h. False when the user gave up
// waiting. Database errors throw DbError.
bool OrderKeyWithWait(qint32 table, qint32 orderIndex, const AListStol& order, qint32& key);
