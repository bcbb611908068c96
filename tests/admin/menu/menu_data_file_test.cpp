// The data file that the menu editor's commands save on their own
// (AutoSohrTipBl), written on the worker as the program writes it: after each
// command the file holds the menu as the manager left it.
#include "admin/menu/menu_dialog_steps.h"
#include "admin/menu/menu_editor_fixture.h"
#include "core/storage/background_save.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/datafile.h"
#include "core/storage/save_result.h"

#include <QFile>

#include <functional>

// Each menu command saves the data file by itself, through the background saver that the test then
// waits for.
class MenuEditorDataFile : public MenuEditorFixture {
protected:
    void SetUp() override {
        MenuEditorFixture::SetUp();
        // Turns on the option that makes each menu editor command save the data file.
        TheSettings().AutoSohrTipBl = true;
        SetBackgroundSaving(true);
    }
    void TearDown() override {
        // Background saving is turned off before the base fixture tears down the rest.
        SetBackgroundSaving(false);
        MenuEditorFixture::TearDown();
    }
};

TEST_F(MenuEditorDataFile, EveryCommandLeavesTheMenuAsItStandsInTheFile) {
    struct Step {
        const char* what;
        std::function<void()> command;
    };
    const Step steps[] = {
        {"a dish added",
         [&] {
             show(1);
             AddDishByDialog(*dialogs, {"Морс", "0,3", "мл", "55,5"});
         }},
        {"a dish deleted",
         [&] {
             show(0, 1);
             dialogs->answers = {MsgAnswer::Yes};
             ChooseMenuEditorItem(dishes(), "PopupMenuBlud", "Udal_Blud");
         }},
        {"a type added", [&] { AddTypeByDialog(*dialogs, "Десерты"); }},
        {"a type deleted",
         [&] {
             show(1);
             dialogs->answers = {MsgAnswer::Yes};
             ChooseMenuEditorItem(types(), "PopupMenuTip", "Udal_Tip");
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.command();
        // Waits for the save the command queued on the worker; a failed or missing save stops this
        // step.
        ASSERT_EQ(DataFileSaver().Wait().status, SaveStatus::Saved);
        // The file must end with the catalogues as the model holds them after this step, followed
        // by its closing part.
        EXPECT_TRUE(DataFileImage().endsWith(CataloguesAndClose()));
    }
    // After all four steps, type 1 is gone and "Десерты" has been added.
    EXPECT_EQ(typeNames(), (QStringList{"Супы", "Десерты"}));
    EXPECT_EQ(dishNames(*soups), QStringList{"Борщ"});
}
