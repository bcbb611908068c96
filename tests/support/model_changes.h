// A table of changes made to the model one after another, each followed by a
// step (a save) and what it must leave in memory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

namespace testsupport {

struct ModelChange {
    const char* what;
    std::function<void()> make;
    std::function<void()> then; // what the step leaves in memory
};

// Each change is made, `step` runs, its `then` is checked, then `check`; a
// step that failed fatally ends the table.
template <class Step, class Check>
void ForEachChange(std::initializer_list<ModelChange> changes, Step&& step, Check&& check) {
    for (const ModelChange& c : changes) {
        SCOPED_TRACE(c.what);
        c.make();
        step();
        if (::testing::Test::HasFatalFailure())
            return;
        c.then();
        check();
    }
}

} // namespace testsupport
