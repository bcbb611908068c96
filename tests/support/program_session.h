#pragma once
// A whole program session in a temporary program folder: the real main
// window started and closed again, dialogs scripted, the program state reset
// around it. Sessions of different areas derive from it and add their own
// restaurant and steps.
#include "hall/adding/add_dish.h"
#include "hall/menu/menu_browse.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <memory>

class ProgramSession : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ResetProgramState();
        SetExeDir(dir.path());
        oldCurrent = QDir::currentPath();
        QDir::setCurrent(dir.path());
    }
    void TearDown() override {
        form.reset();
        QDir::setCurrent(oldCurrent);
        ResetProgramState();
    }

    // The window closes as the program ends; the next start finds only what
    // was written to the files.
    void Close() {
        form->close();
        form.reset();
        ResetProgramState();
        SetExeDir(dir.path());
    }
    // Picks the dish of `row` in the hall's dish list and adds it, as a click
    // on the list does.
    bool Order(int row) {
        MW()->ListBox2->setCurrentRow(row);
        return AddSelectedDish(false);
    }

    QTemporaryDir dir;
    QString oldCurrent;
    std::unique_ptr<ScriptedDialogService> dialogs = std::make_unique<ScriptedDialogService>();
    std::unique_ptr<TAForm1> form;
};
