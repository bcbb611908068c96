#pragma once
// A main window with the hall and the menu built, on fresh model, settings,
// exchange values and access state, a small menu of two dish types and the
// UI lines these screens show.
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "hall/hall_test_base.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "hall/waiter_login.h"
#include "shell/access.h"
#include "shell/lang/lang.h"
#include "shell/modes.h"

#include <QTemporaryDir>

class MenuFixture : public HallTestBase {
protected:
    void SetUp() override {
        ResetHall({{17, "Введите количество"},
                   {62, "Итого"},
                   {109, "Данная клавиша уже занята блюдом "},
                   {110, "Заменить?"},
                   {460, "из списка?"},
                   {485, "Добавление блюда невозможна так, как его количество равно"},
                   {486, "Данное блюдо уже закончилось."},
                   {487, "И поэтому оно будет исключено из меню."},
                   {839, "Удалить модификатор"},
                   {841, "Такой модификатор уже существует"},
                   {842, "Модификатор не может быть присвоен, так как ещё не сохранён в Базе Данных."}});
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        TheSettings().WorkMode = 1;
        BuildForm(1000, 700);
        soups = &addType("Супы", true);
        borsch = &addDish(*soups, 11, "Борщ", 150);
        solyanka = &addDish(*soups, 12, "Солянка", 180);
        drinks = &addType("Напитки", true);
        tea = &addDish(*drinks, 21, "Чай", 40);
        LocateCurrentOrder();
    }

    void TearDown() override { HallTestBase::TearDown(); }

    // The lines of the current order.
    StolBList& lines() {
        LocateCurrentOrder();
        return *TheModel().CurPLZak;
    }
    AListStol& order() {
        LocateCurrentOrder();
        return *TheModel().CurZakaz;
    }
    void addModifier(qint32 id, const QString& text) {
        auto m = std::make_unique<AListModif>();
        m->ID = id;
        m->Modif = text;
        TheModel().ListModif.push_back(std::move(m));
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
    AListTip* soups = nullptr;
    AListTip* drinks = nullptr;
    AListBl* borsch = nullptr;
    AListBl* solyanka = nullptr;
    AListBl* tea = nullptr;
};
