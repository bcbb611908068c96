#pragma once
// What every hall fixture shares: fresh model, settings, exchange values,
// database globals and hall state, no sound, UI lines from a small table
// of the fixture's own, the role names, the scripted dialogs and a main
// window of the given size.
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/background_save.h"
#include "core/text/ui_text.h"
#include "hall/hall_state.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "support/reset_state.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>

class HallTestBase : public ::testing::Test {
protected:
    void ResetHall(std::map<int, QString> uiLines) {
        ResetProgramState();
        TheSettings().IspolZvuk = false;
        SetUiLineProvider([lines = std::move(uiLines)](int n) {
            auto it = lines.find(n);
            return it == lines.end() ? QString() : it->second;
        });
        TheModel().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
    }

    // A dish type of the menu, its ID the next free one.
    static AListTip& addType(const QString& name, bool inUse = true) {
        auto tip = std::make_unique<AListTip>();
        tip->ID = int(TheModel().ListTip.size()) + 1;
        tip->Naim_Tip = name;
        tip->Tip_Isp = inUse;
        TheModel().ListTip.push_back(std::move(tip));
        return *TheModel().ListTip.back();
    }
    // A dish of 100 g of the type.
    static AListBl& addDish(AListTip& tip, qint32 id, const QString& name, double price, bool onSale = true) {
        auto dish = std::make_unique<AListBl>();
        dish->ID = id;
        dish->Naim_Bl = name;
        dish->Naim_nBl = name;
        dish->Cena = price;
        dish->Porciy = 100;
        dish->Blud_Isp = onSale;
        tip.Bludi.push_back(std::move(dish));
        return *tip.Bludi.back();
    }

    void BuildForm(int width, int height) {
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(width, height);
    }

    // The state file's 30-second tick, sooner.
    void tickStateFile() {
        ConnectModeControls(form.get());
        form->Timer3->setInterval(1);
        form->Timer3->start();
        QTest::qWait(50);
        form->Timer3->stop();
        StateFileSaver().Wait();
    }

    void TearDown() override {
        form.reset();
        dialogs.reset();
        ResetProgramState();
    }

    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
};
