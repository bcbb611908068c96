/*
 * Keeps the register that the static registrars fill as they are constructed, and runs its resets.
 * Only Reset and OwnReset entries run. ResetBy and Kept entries appear in ProgramStateRegister but
 * are skipped by ProgramStateResetOrder and ResetProgramState.
 */
#include "core/base/program_state.h"

#include <algorithm>

namespace {
// The register itself: filled while the statics are made, before main.
std::vector<ProgramStateEntry>& Entries() {
    static std::vector<ProgramStateEntry> entries;
    return entries;
}

bool Runs(const ProgramStateEntry& e) {
    return e.kind == ProgramStateEntry::Kind::Reset || e.kind == ProgramStateEntry::Kind::OwnReset;
}
} // namespace

ProgramStateRegistrar::ProgramStateRegistrar(const ProgramStateEntry& entry) { Entries().push_back(entry); }

const std::vector<ProgramStateEntry>& ProgramStateRegister() { return Entries(); }

std::vector<ProgramStateEntry> ProgramStateResetOrder() {
    std::vector<ProgramStateEntry> run;
    std::copy_if(Entries().begin(), Entries().end(), std::back_inserter(run), Runs);
    // stable_sort keeps registration order among equal ranks, so two resets entered at rank 100
    // run in the order they were entered.
    std::stable_sort(run.begin(), run.end(),
                     [](const ProgramStateEntry& a, const ProgramStateEntry& b) { return a.order < b.order; });
    return run;
}

void ResetProgramState() {
    for (const ProgramStateEntry& e : ProgramStateResetOrder())
        e.reset();
}
