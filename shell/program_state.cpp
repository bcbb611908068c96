#include "shell/program_state.h"

#include "shell/work_area.h"

#include <string_view>

// The work areas' entry stands for the resets each area lists.
std::vector<StateReset> ProgramStateResets() {
    std::vector<StateReset> all;
    for (const ProgramStateEntry& e : ProgramStateResetOrder()) {
        if (e.kind != ProgramStateEntry::Kind::Reset)
            continue;
        if (std::string_view(e.name) == "ResetWorkAreaStates") {
            for (const WorkArea* area : WorkAreas())
                for (const StateReset& reset : area->stateResets())
                    all.push_back(reset);
        } else {
            all.push_back(StateReset{e.name, e.reset});
        }
    }
    return all;
}
