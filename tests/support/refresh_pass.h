#pragma once
// One network refresh pass driven by hand, run as the program runs it (the
// probe first and, in the hall, what the pass read applied in slices from
// the event loop), and waited for. For the tests that must know which pass
// brought what, and for those that play several workstations in one process,
// where one workstation's pass must end before another's state comes in. The
// steady-state tests of the hall run the main window's own timer instead.
#include "core/sync/sync_tick.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

namespace testsupport {

// A pass that meets a hung server is given up on within its own bounds,
// which are seconds; this only ends a wait that something broke.
inline constexpr int kRefreshPassMs = 60000;

// The pass on its way (the one an order action or a mode entry started)
// has ended.
inline void WaitForRefreshPass() {
    EXPECT_TRUE(WaitUntil([] { return !SyncPassPending(); }, kRefreshPassMs)) << "the refresh pass did not end";
}

// A pass already on its way ends first.
inline void RunRefreshPass() {
    WaitForRefreshPass();
    SyncTick();
    WaitForRefreshPass();
}

} // namespace testsupport
