#pragma once
// The menu editor's add commands as a manager gives them: "Добавить тип
// блюда" and "Добавить блюдо" with their real dialogs filled and confirmed
// through the scripted dialog service.
#include "admin/menu/dish_dialog.h"
#include "admin/menu/dish_type_dialog.h"
#include "admin/menu/menu_editor.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/services.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

// The menu editor's right-click item `action` of the menu `menu`, which
// belongs to the list `list`, as the manager chooses it.
inline void ChooseMenuEditorItem(QWidget* list, const char* menu, const char* action) {
    ASSERT_NE(list, nullptr);
    auto* popup = list->findChild<QMenu*>(QLatin1String(menu));
    ASSERT_NE(popup, nullptr) << menu;
    QAction* item = nullptr;
    for (QAction* a : popup->actions())
        if (a->objectName() == QLatin1String(action))
            item = a;
    ASSERT_NE(item, nullptr) << action;
    item->trigger();
}

// A new dish type named `name`.
inline void AddTypeByDialog(ScriptedDialogService& dialogs, const QString& name) {
    dialogs.dialogHandlers.push_back([name](QDialog& d) {
        auto& f = dynamic_cast<TAForm5&>(d);
        f.Edit1->setText(name);
        f.Button_OK->click();
        return f.result();
    });
    ChooseMenuEditorItem(HallMenuService() ? HallMenuService()->typeCheckList() : nullptr, "PopupMenuTip", "Dobv_Tip");
}

// What the dish dialog is given; role -1 leaves the dialog's choice.
struct DishEntry {
    QString name, portion, unit, price;
    int role = -1;
};

// A new dish in the selected type. A dialog that refuses the entry (its
// message shown) is cancelled.
inline void AddDishByDialog(ScriptedDialogService& dialogs, const DishEntry& e) {
    dialogs.dialogHandlers.push_back([e](QDialog& d) {
        auto& f = dynamic_cast<TAForm4&>(d);
        f.Edit1->setText(e.name);
        f.Edit2->setText(e.portion);
        f.ComboBox5->setEditText(e.unit);
        f.CurrencyEdit->setText(e.price);
        if (e.role >= 0)
            f.ComboBox12->setCurrentIndex(e.role);
        f.Button_OK->click();
        if (f.result() != QDialog::Accepted)
            f.reject();
        return f.result();
    });
    ChooseMenuEditorItem(HallMenuService() ? HallMenuService()->dishTable() : nullptr, "PopupMenuBlud", "Dobv_Blud");
}
