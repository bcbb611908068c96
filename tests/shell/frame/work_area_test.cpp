// The main window reaches the subsystems only through their work areas: an
// area registered beside the hall is built with the window, takes part in
// the start-up steps in their order, is told of every mode entry around the
// page switch and of leaving a mode, is laid out with the window, follows
// its language, and is reset by the program's one reset.
#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "hall/hall_state.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "shell/work_area.h"
#include "support/program_session.h"

#include <QDir>
#include <QStackedWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

class RecordingArea : public WorkArea {
public:
    void build(TAForm1& form) override {
        log.push_back("build");
        builtInto = &form;
    }
    void startFresh(TAForm1&) override { log.push_back("startFresh"); }
    void beforeStateLoad() override { log.push_back("beforeStateLoad"); }
    void afterStateLoad() override { log.push_back("afterStateLoad"); }
    void shown() override { log.push_back("shown"); }
    void layout() override { ++layouts; }
    void applyFonts() override { ++fonts; }
    void applyLanguage() override { ++languages; }
    void enterMode(int mode) override {
        log.push_back("enter" + std::to_string(mode));
        pageAtEnter = AForm1()->PageControl1->currentIndex();
    }
    void modeShown(int mode) override {
        log.push_back("shown" + std::to_string(mode));
        pageAtShown = AForm1()->PageControl1->currentIndex();
    }
    void leaveMode(int mode) override { log.push_back("leave" + std::to_string(mode)); }
    void resetState() override { ++resets; }

    size_t at(const std::string& step) const { return size_t(std::find(log.begin(), log.end(), step) - log.begin()); }

    std::vector<std::string> log;
    TAForm1* builtInto = nullptr;
    int pageAtEnter = -1;
    int pageAtShown = -1;
    int layouts = 0;
    int fonts = 0;
    int languages = 0;
    int resets = 0;
};

class WorkAreas : public ProgramSession {
protected:
    void SetUp() override {
        ProgramSession::SetUp();
        RegisterWorkArea(&area);
        RegisterWorkArea(&area); // twice is once
    }
    void TearDown() override {
        form.reset();
        UnregisterWorkArea(&area);
        ProgramSession::TearDown();
    }
    TAForm1& make() {
        form = std::make_unique<TAForm1>();
        return *form;
    }

    RecordingArea area;
};

TEST_F(WorkAreas, AreBuiltWithTheWindowAndTakePartInTheStartUpInOrder) {
    EXPECT_EQ(std::count(::WorkAreas().begin(), ::WorkAreas().end(), &area), 1);
    TAForm1& w = make();
    ASSERT_EQ(area.log, (std::vector<std::string>{"build"}));
    EXPECT_EQ(area.builtInto, &w);
    ASSERT_TRUE(w.FormCreate());
    EXPECT_LT(area.at("startFresh"), area.at("beforeStateLoad"));
    EXPECT_LT(area.at("beforeStateLoad"), area.at("afterStateLoad"));
    EXPECT_LT(area.at("afterStateLoad"), area.log.size());
    EXPECT_GT(area.layouts, 0);
    const int layouts = area.layouts;
    w.show();
    EXPECT_LT(area.at("shown"), area.log.size());
    EXPECT_GT(area.fonts, 0);
    w.resize(w.width() + 40, w.height());
    LayoutWorkAreas();
    EXPECT_GT(area.layouts, layouts);

    // The language of the main window reaches the areas; a dialog's does not.
    const int languages = area.languages;
    EXPECT_GT(languages, 0);
    ApplyLanguage();
    EXPECT_EQ(area.languages, languages + 1);
    ApplyLanguage(nullptr);
    EXPECT_EQ(area.languages, languages + 1);
}

TEST_F(WorkAreas, HearOfEveryModeEntryAroundThePageSwitch) {
    make();

    TheSettings().WorkMode = ModeHall;
    const struct {
        int mode;
        bool (*enter)();
    } entries[] = {
        {ModeKitchen,
         [] {
             EnterKitchenMode();
             return false;
         }},
        {ModeCashDesk, [] { return EnterCashMode(false); }},
        {ModeBackOffice, [] { return EnterBackOfficeMode(false); }},
        {ModeSettings, [] { return EnterSettingsMode(false); }},
        {ModeHall,
         [] {
             EnterHallMode();
             return false;
         }},
    };
    int previous = ModeHall;
    for (const auto& e : entries) {
        area.log.clear();
        ASSERT_FALSE(e.enter()) << e.mode;
        const std::string m = std::to_string(e.mode);
        EXPECT_NE(area.pageAtEnter, ModePage(e.mode)) << e.mode; // before the page is shown
        EXPECT_EQ(area.pageAtShown, ModePage(e.mode)) << e.mode; // right after it
        EXPECT_LT(area.at("leave" + std::to_string(previous)), area.at("enter" + m)) << e.mode;
        EXPECT_LT(area.at("enter" + m), area.at("shown" + m)) << e.mode;
        previous = e.mode;
    }
    // Entering the mode that is active leaves nothing.
    area.log.clear();
    EnterHallMode();
    EXPECT_EQ(area.at("leave1"), area.log.size());
}

TEST_F(WorkAreas, TheProgramsResetReachesEveryRegisteredArea) {
    make();
    TheHallState().SortColumn = 3; // the hall's own state
    TheSettings().KolStolik = 7;
    ResetProgramState();
    EXPECT_EQ(area.resets, 1);
    EXPECT_EQ(TheHallState().SortColumn, 0);
    EXPECT_EQ(TheSettings().KolStolik, Settings{}.KolStolik);
}

} // namespace
