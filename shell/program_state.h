#pragma once
// The one reset of the whole program state is the register's
// (`ResetProgramState`, core/base/program_state.h): the data core's settings,
// model, dialog exchange values, database, reference, sync, local
// configuration and storage state; the platform's report texts and card
// reader; the shell's status bar, language and card-poll state; the resets
// every registered work area lists; and each registered piece of state of its
// own. The program runs it once before the main window is made, tests before
// and after each window they make. The work areas' registrations and the
// installed services stay.
#include "core/base/program_state.h"
#include "shell/state_reset.h"

#include <vector>

// Every reset function ResetProgramState runs, in its order: the lower
// layers' and the shell's own, then those of each registered work area.
std::vector<StateReset> ProgramStateResets();
