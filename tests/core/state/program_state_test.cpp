// The register of program state: its one reset runs every registered reset
// by rank, and state of the data core set away from its start reads as new
// after it.
#include "core/base/program_state.h"
#include "core/db/line_clash.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/connection_choice.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <string_view>
#include <vector>

namespace {

// A piece of state of the test's own and a reset of a low rank that notes
// what it saw, so that the order of the resets can be read.
int g_ownCounter = 0;
KAVIO_PROGRAM_STATE(g_ownCounter, g_ownCounter = 0);
std::vector<int> g_seenByEarlyReset;
void RecordOwnCounter() { g_seenByEarlyReset.push_back(g_ownCounter); }
KAVIO_PROGRAM_RESET(RecordOwnCounter, kResetRankCore - 1);

const ProgramStateEntry* EntryNamed(std::string_view name) {
    for (const ProgramStateEntry& e : ProgramStateRegister())
        if (name == e.name)
            return &e;
    return nullptr;
}

TEST(ProgramStateRegister, RunsTheResetsByRank) {
    const std::vector<ProgramStateEntry> order = ProgramStateResetOrder();
    ASSERT_FALSE(order.empty());
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LE(order[i - 1].order, order[i].order) << order[i - 1].name << " before " << order[i].name;
    for (const ProgramStateEntry& e : order)
        EXPECT_NE(e.reset, nullptr) << e.name;
    // The data core's resets keep their order: the settings, the model, the
    // dialog exchange values (of what this test links).
    const auto at = [&](std::string_view name) {
        for (size_t i = 0; i < order.size(); ++i)
            if (name == order[i].name)
                return int(i);
        return -1;
    };
    EXPECT_GE(at("ResetSettings"), 0);
    EXPECT_LT(at("ResetSettings"), at("ResetModel"));
    EXPECT_LT(at("ResetModel"), at("ResetExchange"));
}

TEST(ProgramStateRegister, OwnResetsRunAfterTheResetFunctions) {
    g_ownCounter = 5;
    g_seenByEarlyReset.clear();
    ResetProgramState();
    EXPECT_EQ(g_ownCounter, 0);
    ASSERT_EQ(g_seenByEarlyReset.size(), 1u); // once per reset
    EXPECT_EQ(g_seenByEarlyReset[0], 5);      // before the pieces' own resets
}

TEST(ProgramStateRegister, EntriesSayWhatPutsThemBack) {
    for (const ProgramStateEntry& e : ProgramStateRegister()) {
        SCOPED_TRACE(std::string(e.file) + ": " + e.name);
        switch (e.kind) {
        case ProgramStateEntry::Kind::Reset:
        case ProgramStateEntry::Kind::OwnReset: EXPECT_NE(e.reset, nullptr); break;
        case ProgramStateEntry::Kind::ResetBy:
            ASSERT_NE(e.why, nullptr);
            ASSERT_NE(EntryNamed(e.why), nullptr);
            EXPECT_EQ(EntryNamed(e.why)->reset, e.reset);
            break;
        case ProgramStateEntry::Kind::Kept:
            ASSERT_NE(e.why, nullptr);
            EXPECT_GT(std::string_view(e.why).size(), 5u);
            break;
        }
    }
}

// State of the data core set away from its start value, then read back after
// the one reset.
struct StateCase {
    const char* what;
    std::function<void()> change;
    std::function<bool()> isNew;
};

TEST(ProgramStateRegister, PutsTheDataCoreBack) {
    const std::vector<StateCase> cases = {
        {"settings", [] { TheSettings().KolStolik = 77; },
         [] { return TheSettings().KolStolik == Settings{}.KolStolik; }},
        {"model", [] { TheModel().SettingsChanged = true; }, [] { return !TheModel().SettingsChanged; }},
        {"dialog exchange", [] { TheDialogExchange().DialogText = QStringLiteral("x"); },
         [] { return TheDialogExchange().DialogText.isEmpty(); }},
        {"pending connection",
         [] {
             ChooseConnection(ConnectionChoice{2, QStringLiteral("host"), 3050, QStringLiteral("db")});
         },
         [] { return !ConnectionChoicePending(); }},
        {"ui lines", [] { SetUiLineProvider([](int) { return QStringLiteral("x"); }); },
         [] { return !HasUiLineProvider(); }},
        {"save clashes", [] { KeepSaveClashes(std::vector<LineClash>(2)); }, [] { return TakeSaveClashes().empty(); }},
    };
    for (const StateCase& c : cases)
        c.change();
    ResetProgramState();
    for (const StateCase& c : cases)
        EXPECT_TRUE(c.isNew()) << c.what;
}

} // namespace
