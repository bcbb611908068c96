#pragma once
// One reset of the whole program state: the data core's settings, model,
// dialog exchange values, database, reference, sync, local configuration and
// storage state; the platform's report texts and card reader; the shell's
// status bar, language and card-poll state; and the resets every registered
// work area lists. The program runs it once before the main window is made,
// tests before and after each window they make. The work areas'
// registrations and the installed services stay.
#include "shell/state_reset.h"

#include <vector>

void ResetProgramState();

// Every reset ResetProgramState runs, in its order: the lower layers' and the
// shell's own, then those of each registered work area.
std::vector<StateReset> ProgramStateResets();
