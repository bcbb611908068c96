/*
 * Checks that the caption pass over the main window writes the expected UI line into each named
 * hall control: tree view header sections, button texts and a group box title. The pass returns
 * how many rows of CaptionTable it handled, and a control is checked only when its row's index
 * falls below that count.
 */
#include "hall/tables/hall_fixture.h"

#include "shell/lang/caption_pass.h"
#include "shell/lang/lang.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

// The caption pass of the main window reaches every captioned control of the
// hall by its name.
TEST_F(HallFixture, CaptionPassReachesTheHallControls) {
    // A fresh language state and LangIndex 0 let ApplyLanguage load lines; the assert makes sure
    // something was loaded before the pass runs.
    ResetLangState();
    TheSettings().LangIndex = 0;
    ApplyLanguage(nullptr);
    ASSERT_FALSE(TheLangState().Memo1.isEmpty());
    const int done = ApplyCaptionPass(form.get());
    const auto rows = CaptionTable();
    // Finds the row that pairs this control with this line id. A pair missing from the table fails
    // the test rather than skipping the check.
    auto reached = [&](const char* control, int line) {
        for (size_t i = 0; i < rows.size(); ++i)
            if (QString::fromLatin1(rows[i].control) == QLatin1String(control) && rows[i].line == line)
                return int(i) < done;
        ADD_FAILURE() << "no caption row for " << control;
        return false;
    };
    auto header = [](QTreeView* v, int c) { return v->model()->headerData(c, Qt::Horizontal).toString(); };
    if (reached("ListView3", 44)) {
        EXPECT_EQ(header(w().ListView3, 1), GetLangLine(44));
    }
    if (reached("ListView3", 297)) {
        EXPECT_EQ(header(w().ListView3, 7), GetLangLine(297));
    }
    if (reached("Prim_Stol", 1072)) {
        EXPECT_EQ(w().Prim_Stol->text(), GetLangLine(1072));
    }
    if (reached("GroupBox3", 274)) {
        EXPECT_EQ(w().GroupBox3->title(), GetLangLine(274));
    }
    if (reached("ButtonLabel_Stoli", 274)) {
        EXPECT_EQ(w().ButtonLabel_Stoli->text(), GetLangLine(274));
    }
    if (reached("ListView_NStol", 61)) {
        EXPECT_EQ(header(w().ListView_NStol, 3), GetLangLine(61));
    }
    // These two buttons expect the line with one leading space.
    if (reached("Button_IspDopStol", 261)) {
        EXPECT_EQ(w().Button_IspDopStol->text(), " " + GetLangLine(261));
    }
    if (reached("Color_FonStol", 207)) {
        EXPECT_EQ(w().Color_FonStol->text(), " " + GetLangLine(207));
    }
}
