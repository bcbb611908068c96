#pragma once
// What tells a tap that waited for a database server that gives no answer
// from one that did not, on any machine however loaded: a call to such a
// server is waited for until its channel's bound passes (then it is given
// up), so a tap, a stretch of the UI thread inside a wait, or a wait's
// opening that stays under the shorter of the two bounds did not wait for
// the server. How fast a tap is on this machine is a figure for bench/.
#include "core/db/db_thread.h"

#include <QtGlobal>

#include <algorithm>

namespace testsupport {

inline qint64 HungServerBoundMs() {
    return std::min(DbCallBoundMs(DbChannel::Main), DbCallBoundMs(DbChannel::Refresh));
}

} // namespace testsupport
