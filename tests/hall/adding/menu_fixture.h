#pragma once
// A main window with the hall and the menu built, on fresh model, settings,
// exchange values and access state, a small menu of two dish types and the
// UI lines these screens show.
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/model/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "hall/hall_state.h"
#include "hall/hall_widgets.h"
#include "hall/menu_browse.h"
#include "hall/menu_state.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/access.h"
#include "shell/lang/lang.h"
#include "shell/main_window.h"
#include "shell/modes.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <map>
#include <memory>

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetModel();
        ResetSettings();
        ResetExchange();
        ResetDbGlobals();
        ResetHallState();
        ResetHallHooks();
        ResetMenuState();
        ResetMenuHooks();
        ResetAccessState();
        ResetLangState();
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        S().IspolZvuk = false;
        S().WorkMode = 1;
        SetUiLineProvider([](int n) {
            static const std::map<int, QString> lines = {
                {17, "Введите количество"},
                {62, "Итого"},
                {109, "Данная клавиша уже занята блюдом "},
                {110, "Заменить?"},
                {460, "из списка?"},
                {485, "Добавление блюда невозможна так, как его количество равно"},
                {486, "Данное блюдо уже закончилось."},
                {487, "И поэтому оно будет исключено из меню."},
                {839, "Удалить модификатор"},
                {841, "Такой модификатор уже существует"},
                {842, "Модификатор не может быть присвоен, так как ещё не сохранён в Базе Данных."}};
            auto it = lines.find(n);
            return it == lines.end() ? QString() : it->second;
        });
        M().RoleNames = {"Кухня", "Бармен", "Официант", "Кассир"};
        dialogs = std::make_unique<ScriptedDialogService>();
        form = std::make_unique<TAForm1>();
        form->resize(1000, 700);
        soups = &addType("Супы", true);
        borsch = &addDish(*soups, 11, "Борщ", 150);
        solyanka = &addDish(*soups, 12, "Солянка", 180);
        drinks = &addType("Напитки", true);
        tea = &addDish(*drinks, 21, "Чай", 40);
        LocateCurrentOrder();
    }

    void TearDown() override {
        form.reset();
        dialogs.reset();
        SetUiLineProvider({});
        ResetHallHooks();
        ResetDbGlobals();
        ResetModeHooks();
    }

    AListTip& addType(const QString& name, bool inUse) {
        auto tip = std::make_unique<AListTip>();
        tip->ID = int(M().ListTip.size()) + 1;
        tip->Naim_Tip = name;
        tip->Tip_Isp = inUse;
        M().ListTip.push_back(std::move(tip));
        return *M().ListTip.back();
    }

    AListBl& addDish(AListTip& tip, qint32 id, const QString& name, double price, bool onSale = true) {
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

    // The lines of the current order.
    StolBList& lines() {
        LocateCurrentOrder();
        return *M().CurPLZak;
    }
    AListStol& order() {
        LocateCurrentOrder();
        return *M().CurZakaz;
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const MessageRequest& r : dialogs->messages)
            out << r.text.trimmed();
        return out;
    }

    // The hall menu filled from the model, first type selected.
    void showMenu() {
        FillTypeList(0);
        SelectDishType();
    }

    QTemporaryDir dir;
    std::unique_ptr<ScriptedDialogService> dialogs;
    std::unique_ptr<TAForm1> form;
    AListTip* soups = nullptr;
    AListTip* drinks = nullptr;
    AListBl* borsch = nullptr;
    AListBl* solyanka = nullptr;
    AListBl* tea = nullptr;
};
