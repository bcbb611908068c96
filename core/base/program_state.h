#pragma once
// The register of the program's mutable state. Every piece of state with
// static storage is entered beside its definition, with what puts it back to
// its start value: a reset function (run in the order of its rank), a reset
// statement of its own, the reset function that already covers it, or the
// reason a reset leaves it alone. `ResetProgramState` runs every reset of the
// register, so a test puts all the state of the layers it links back in one
// call.
#include <vector>

struct ProgramStateEntry {
    enum class Kind {
        Reset,    // a reset function, run at `order`
        OwnReset, // a piece of state with its own reset, run at `order`
        ResetBy,  // a piece of state that the reset function `reset` puts back
        Kept,     // a piece of state a reset leaves; `why` says why
    };
    Kind kind;
    const char* name; // the reset function or the piece of state
    const char* file; // the source file of the definition
    int order;
    void (*reset)(); // Reset, OwnReset: what runs; ResetBy: the covering function
    const char* why; // Kept: the reason; ResetBy: the covering function's name
};

// Enters an entry (a static registrar object beside the definition does it).
struct ProgramStateRegistrar {
    explicit ProgramStateRegistrar(const ProgramStateEntry& entry);
};

// The entries of the linked code, in registration order.
const std::vector<ProgramStateEntry>& ProgramStateRegister();
// The entries that run, in the order ResetProgramState runs them: by rank,
// then in registration order.
std::vector<ProgramStateEntry> ProgramStateResetOrder();

// Puts every registered piece of state back to its start value.
void ResetProgramState();

// Ranks of the resets: the data core, the platform layers, the shell, the
// work areas; resets of single pieces of state run last.
inline constexpr int kResetRankCore = 100;
inline constexpr int kResetRankPlatform = 200;
inline constexpr int kResetRankShell = 300;
inline constexpr int kResetRankWorkAreas = 400;
inline constexpr int kResetRankOwn = 500;

// Each entry a name of its own in its translation unit, which may hold
// several source files (the unity build).
#define KAVIO_STATE_CAT2(a, b) a##b
#define KAVIO_STATE_CAT(a, b) KAVIO_STATE_CAT2(a, b)
#define KAVIO_STATE_ENTRY(...)                                                                                         \
    static const ProgramStateRegistrar KAVIO_STATE_CAT(kavioProgramState_, __COUNTER__)(ProgramStateEntry{__VA_ARGS__})

// A reset function of several pieces of state, run at rank `order`.
#define KAVIO_PROGRAM_RESET(function, order)                                                                           \
    KAVIO_STATE_ENTRY(ProgramStateEntry::Kind::Reset, #function, __FILE__, (order), &function, nullptr)
// A piece of state and the statement that puts it back.
#define KAVIO_PROGRAM_STATE(name, ...)                                                                                 \
    KAVIO_STATE_ENTRY(                                                                                                 \
        ProgramStateEntry::Kind::OwnReset, #name, __FILE__, kResetRankOwn, [] { __VA_ARGS__; }, nullptr)
// The same at a rank of its own, where the order of the resets matters.
#define KAVIO_PROGRAM_STATE_AT(name, order, ...)                                                                       \
    KAVIO_STATE_ENTRY(                                                                                                 \
        ProgramStateEntry::Kind::OwnReset, #name, __FILE__, (order), [] { __VA_ARGS__; }, nullptr)
// A piece of state that the reset function `function` puts back.
#define KAVIO_PROGRAM_STATE_BY(name, function)                                                                         \
    KAVIO_STATE_ENTRY(ProgramStateEntry::Kind::ResetBy, #name, __FILE__, 0, &function, #function)
// A piece of state a reset leaves, and why.
#define KAVIO_PROGRAM_STATE_KEPT(name, why)                                                                            \
    KAVIO_STATE_ENTRY(ProgramStateEntry::Kind::Kept, #name, __FILE__, 0, nullptr, why)
