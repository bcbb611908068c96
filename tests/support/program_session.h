#pragma once
// A whole program session in a temporary program folder: the real main
// window started and closed again, dialogs scripted, the program state reset
// around it. Sessions of different areas derive from it and add their own
// restaurant and steps.
#include "core/base/paths.h"
#include "core/model/model.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "hall/adding/add_dish.h"
#include "hall/menu/menu_browse.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/main_window.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QStackedWidget>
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

    // The settings of a restaurant that starts in the hall, without the
    // welcome page.
    static Settings& StartsInTheHall() {
        Settings& s = TheSettings();
        s.PokPriv = false;
        s.WorkMode = 1;
        return s;
    }
    // A menu type shown in the hall, and a dish of it that never runs out.
    static AListTip& AddMenuType(qint32 id, const QString& name) {
        auto type = std::make_unique<AListTip>();
        type->ID = id;
        type->Tip_Isp = true;
        type->Naim_Tip = name;
        TheModel().ListTip.push_back(std::move(type));
        return *TheModel().ListTip.back();
    }
    static AListBl& AddMenuDish(AListTip& type, qint32 id, const char* name, double price) {
        auto dish = std::make_unique<AListBl>();
        InitNewDish(*dish, false);
        dish->ID = id;
        dish->Naim_Bl = dish->Naim_nBl = QString::fromUtf8(name);
        dish->Cena = price;
        dish->Beskon = true;
        type.Bludi.push_back(std::move(dish));
        return *type.Bludi.back();
    }
    // The restaurant set up so far written to the data file, and the program
    // state back to what a start finds before it reads the file.
    void SaveRestaurant() {
        SaveDataFile(false);
        ResetProgramState();
        SetExeDir(dir.path());
    }
    // The main window made and started as the program starts it, and shown.
    TAForm1& Start() {
        form = std::make_unique<TAForm1>();
        EXPECT_TRUE(form->FormCreate());
        form->show();
        return *form;
    }

    // The window closes as the program ends; the next start finds only what
    // was written to the files.
    void Close() {
        form->close();
        form.reset();
        ResetProgramState();
        SetExeDir(dir.path());
    }
    // The UI language of built-in table `index` chosen on the settings page
    // (entered with the tool bar's button) and saved with the save button.
    static void ChooseLanguageInTheSettings(TAForm1& w, int index) {
        w.ToolBarEx1Items[4]->trigger();
        ASSERT_EQ(w.PageControl1->currentIndex(), int(TAForm1::PageSettings));
        auto* lang = w.findChild<QComboBox*>(QStringLiteral("OfficeComboBox_lang"));
        ASSERT_NE(lang, nullptr);
        lang->setCurrentIndex(lang->findData(index));
        w.ToolBarEx2Items[0]->trigger();
        ASSERT_EQ(TheSettings().LangIndex, index);
    }
    // Picks the dish of `row` in the hall's dish list and adds it, as a click
    // on the list does.
    bool Order(int row) {
        TheMenuWidgets()->ListBox2->setCurrentRow(row);
        return AddSelectedDish(false);
    }

    QTemporaryDir dir;
    QString oldCurrent;
    std::unique_ptr<ScriptedDialogService> dialogs = std::make_unique<ScriptedDialogService>();
    std::unique_ptr<TAForm1> form;
};
