#pragma once
// What every hall fixture shares: fresh model, settings, exchange values,
// database globals and hall state, no sound, UI lines from a small table
// of the fixture's own, the role names, the scripted dialogs and a main
// window of the given size.
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "hall/hall_state.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

class HallTestBase : public ::testing::Test {
protected:
    void ResetHall(std::map<int, QString> uiLines) {
        ResetProgramState();
        ResetHallHooks();
        S().IspolZvuk = false;
        SetUiLineProvider([lines = std::move(uiLines)](int n) {
            auto it = lines.find(n);
            return it == lines.end() ? QString() : it->second;
        });
        M().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
    }

    void BuildForm(int width, int height) {
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(width, height);
    }

    void TearDown() override {
        form.reset();
        dialogs.reset();
        SetUiLineProvider({});
        ResetHallHooks();
        ResetDbGlobals();
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
};
