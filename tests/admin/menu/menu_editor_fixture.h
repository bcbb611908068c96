#pragma once
// The back office of a main window with the menu editor registered, on fresh
// globals, a small menu (two types, three dishes, one unit) and the UI lines
// of the editor's dialogs and messages, in a program folder of its own where
// the commands write the data file.
#include "admin/menu/dish_dialog.h"
#include "admin/menu/dish_type_dialog.h"
#include "admin/menu/menu_editor.h"
#include "admin/menu/menu_rules.h"
#include "core/base/paths.h"
#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/datafile.h"
#include "hall/hall_test_base.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "shell/lang/lang.h"
#include "shell/modes.h"
#include "hall/waiter_login.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

// The catalogues encoded straight from the model, and the closing byte.
inline QByteArray CataloguesAndClose() {
    FieldWriter w;
    WriteCatalogues(w);
    w.PutClose();
    return w.Image();
}

// The data file of the program folder, unpacked.
inline QByteArray DataFileImage() {
    QFile f(DataFilePath());
    QByteArray image;
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(imagefile::Unpack(f.readAll(), image), imagefile::Unpacked::Ok);
    return image;
}

class MenuEditorFixture : public HallTestBase {
protected:
    void SetUp() override {
        ResetHall({{86, "Новый тип"},
                   {87, "Вы хотите удалить тип"},
                   {88, "Новое блюдо"},
                   {89, "Вы хотите удалить блюдо"},
                   {91, "Введите скидку"},
                   {267, "Измените наименование типа"},
                   {268, "Данное наименование типа уже существует"},
                   {269, "Измените наименование блюда."},
                   {270, "Данное наименование блюда уже существует"},
                   {271, "Порция записана неверно."},
                   {272, "Цена записана неверно."},
                   {273, "Цена равно 0. Исправить?"},
                   {821, "Постоянная скидка"},
                   {982, "Данный код уже зарегистрирован за"}});
        ASSERT_TRUE(dir.isValid());
        SetExeDir(dir.path());
        TheSettings().WorkMode = 0;
        BuildForm(1000, 700);
        // No Ctrl held from an earlier test: the keyboard's state is the
        // application's.
        QTest::keyRelease(form.get(), Qt::Key_Control);
        RegisterMenuEditor();
        soups = &addType("Супы");
        borsch = &addDish(*soups, 11, "Борщ", 150);
        solyanka = &addDish(*soups, 12, "Солянка", 180);
        drinks = &addType("Напитки");
        tea = &addDish(*drinks, 21, "Чай", 40);
        auto unit = std::make_unique<AListEdIzm>();
        unit->ID_ED = 7;
        unit->Naim_ED = "гр";
        TheModel().ListEdIzm.push_back(std::move(unit));
        show(0);
    }

    QListWidget* types() { return TheMenuWidgets()->CheckListBox1; }
    QTreeWidget* dishes() { return TheMenuWidgets()->ListView1; }

    // Both lists with type `row` selected (and, when given, dish `dish`).
    void show(int row, int dish = -1) {
        FillTypeCheckList(row);
        ShowTypeDishes(row);
        if (dish >= 0) {
            dishes()->setCurrentItem(dishes()->topLevelItem(dish));
            dishes()->topLevelItem(dish)->setSelected(true);
        }
    }

    // The program's own Russian UI lines in place of the fixture's few.
    static void UseProgramLanguage() {
        SetUiLineProvider({});
        TheSettings().LangIndex = 0;
        ApplyLanguage();
    }

    QStringList dishNames(const AListTip& t) {
        QStringList out;
        for (const auto& d : t.Bludi)
            out << d->Naim_Bl;
        return out;
    }
    QStringList typeNames() {
        QStringList out;
        for (const auto& t : TheModel().ListTip)
            out << t->Naim_Tip;
        return out;
    }
    QStringList messageTexts() {
        QStringList out;
        for (const auto& m : dialogs->messages)
            out << m.text.trimmed();
        return out;
    }

    // Whether the data file was written since the last look, with the menu
    // as it stands now; the look takes the file away.
    bool savedSinceLastLook() {
        if (!QFile::exists(DataFilePath()))
            return false;
        const bool holdsTheMenu = DataFileImage().endsWith(CataloguesAndClose());
        EXPECT_TRUE(QFile::remove(DataFilePath()));
        return holdsTheMenu;
    }

    QTemporaryDir dir;
    AListTip* soups = nullptr;
    AListTip* drinks = nullptr;
    AListBl* borsch = nullptr;
    AListBl* solyanka = nullptr;
    AListBl* tea = nullptr;
};
