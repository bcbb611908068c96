#pragma once
// Puts every global of the program back to its start values, for tests that
// start and close the main window: the program's own reset.
#include "shell/program_state.h"
