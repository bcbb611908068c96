#pragma once
// One reset of a piece of the program's mutable state, kept with the name of
// its function so that the one program reset can be checked for what it
// reaches.
struct StateReset {
    const char* name;
    void (*run)();
};

// A reset entry of a function, under the function's own name.
#define KAVIO_STATE_RESET(function) (StateReset{#function, &function})
