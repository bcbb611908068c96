#pragma once
// The program's refresh (SyncTick, sync_tick.h) probes first and runs in
// flight on the UI thread. Off, a SyncTick on the UI thread runs the whole
// pass and waits for it: only tests that play several workstations in one
// process, not yet moved to the program's way, switch it off. A program
// reset puts the program's way back.
void SetSyncProbeFirst(bool on);
