// A new restaurant from an empty program folder: the manager enters two dish
// types, five dishes and two waiters in the real main window; the program
// closes and starts again; a waiter logs in with his code and takes an order
// of those dishes.
#include "admin/menu/dish_dialog.h"
#include "admin/menu/dish_type_dialog.h"
#include "admin/menu/editor_seams.h"
#include "admin/menu/menu_editor.h"
#include "admin/menu/menu_rules.h"
#include "admin/staff/staff_list.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "hall/adding/add_dish.h"
#include "hall/menu/menu_browse.h"
#include "hall/menu/menu_state.h"
#include "hall/tables/table_buttons.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/widgets/empty_hint.h"
#include "shell/lang/program_texts.h"
#include "shell/access.h"
#include "shell/main_window.h"
#include "shell/modes.h"
#include "support/reset_state.h"
#include "hall/waiter_login.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include "menu_dialog_steps.h"
#include "support/program_session.h"

#include <gtest/gtest.h>

namespace {

// Uses the session's program folder `dir`, the scripted `dialogs` and the `form` slot for the main
// window.
class NewRestaurant : public ProgramSession {
protected:
    // `FormCreate` must succeed. The second call starts over on the same folder and so reads what
    // the first run saved.
    void Start() {
        form = std::make_unique<TAForm1>();
        ASSERT_TRUE(form->FormCreate());
        form->show();
    }

    void AddType(const QString& name) { AddTypeByDialog(*dialogs, name); }
    // Selecting the type row first makes the dialog add the dish to that type. Every dish gets
    // portion "1" and unit "порц".
    void AddDishTo(int typeRow, const QString& name, const QString& price, int role) {
        TheMenuWidgets()->CheckListBox1->setCurrentRow(typeRow);
        AddDishByDialog(*dialogs, {name, QStringLiteral("1"), QStringLiteral("порц"), price, role});
    }
    // Fills in the staff form (name, waiter role, login code) and presses its add button, which
    // stores one waiter per call.
    void AddWaiter(const QString& name, const QString& code) {
        StaffWidgets& w = *TheStaffWidgets();
        w.Edit_FIO->setText(name);
        w.ComboBoxEx_Dolz->setCurrentIndex(RoleWaiter);
        w.Edit_IspCvOfPar->setText(code);
        w.Button_OB_Dobav->click();
    }
};

TEST_F(NewRestaurant, MenuAndStaffEnteredThenAWaiterTakesAnOrderAfterARestart) {
    // No data file yet, so the program starts from nothing.
    ASSERT_FALSE(QFile::exists(dir.filePath(kDataFileName)));
    Start();
    ASSERT_TRUE(TheModel().ListTip.empty());
    ASSERT_TRUE(TheModel().ListOB.empty());
    // The manager's session in the back office.
    EnterBackOfficeMode(false);
    // The empty lists say how to add the first type and the first dish.
    EXPECT_EQ(ShownEmptyHint(TheMenuWidgets()->CheckListBox1), ProgramText(ProgramTextId::EmptyDishTypes));
    EXPECT_EQ(ShownEmptyHint(TheMenuWidgets()->ListView1), ProgramText(ProgramTextId::EmptyDishes));
    AddType("Супы");
    EXPECT_EQ(ShownEmptyHint(TheMenuWidgets()->CheckListBox1), QString());
    AddType("Напитки");
    AddDishTo(0, "Борщ", "250", RoleKitchen);
    AddDishTo(0, "Солянка", "280,50", RoleKitchen);
    AddDishTo(0, "Уха", "300", RoleKitchen);
    AddDishTo(1, "Морс", "120", RoleBar);
    AddDishTo(1, "Чай", "60", RoleBar);
    AddWaiter("Анна", "111");
    AddWaiter("Борис", "222");
    // No message box appeared during entry. If one did, the first one's text is printed.
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->messages.value(0).text.toStdString();
    ASSERT_EQ(TheModel().ListTip.size(), 2u);
    EXPECT_EQ(TheModel().ListTip[0]->Bludi.size(), 3u);
    EXPECT_EQ(TheModel().ListTip[1]->Bludi.size(), 2u);
    // The dish list holds the two dishes of the type selected last.
    EXPECT_EQ(TheMenuWidgets()->ListView1->topLevelItemCount(), 2);
    // What the settings page would take over: waiters log in with their codes.
    TheSettings().IspDanBO = true;
    TheSettings().IspCvOfPar = true;
    TheSettings().PokPriv = false;
    // The file is written before closing, so the restart below can load the menu and the waiters
    // from it.
    SaveDataFile(false);
    Close();

    Start();
    ASSERT_EQ(TheModel().ListTip.size(), 2u);
    ASSERT_EQ(TheModel().ListOB.size(), 2u);
    // Dishes keep their entry order, so row 1 of Супы is Солянка.
    const AListBl& solyanka = *TheModel().ListTip[0]->Bludi[1];
    EXPECT_EQ(solyanka.Naim_Bl, "Солянка");
    EXPECT_DOUBLE_EQ(solyanka.Cena, 280.5);
    EXPECT_GT(solyanka.ID, 0); // dishes got their IDs when the file was written
    EXPECT_EQ(TheModel().ListOB[1]->Naim_OB, "Борис");
    EXPECT_EQ(TheModel().ListOB[1]->Parol, "222");

    EnterHallMode();
    ASSERT_EQ(TheMenuWidgets()->ListBox1->count(), 2);
    EXPECT_TRUE(TheDialogExchange().ZakazLocked); // nobody logged in yet
    // The queued input answers the code prompt that the next call opens. "222" is Борис's code.
    dialogs->inputs.push_back(QStringLiteral("222"));
    ButtonLabel_DostupClick();
    ASSERT_FALSE(TheDialogExchange().ZakazLocked);
    EXPECT_EQ(TheModel().CurOB->Naim_OB, "Борис");
    SelectTableByIndex(2);
    TheMenuWidgets()->ListBox1->setCurrentRow(0);
    SelectDishType();
    ASSERT_EQ(TheMenuWidgets()->ListBox2->count(), 3);
    // Ordering the same dish twice adds to one line, which the asserts below show as a single
    // Солянка line with quantity 2.
    ASSERT_TRUE(Order(1));
    ASSERT_TRUE(Order(1));
    TheMenuWidgets()->ListBox1->setCurrentRow(1);
    SelectDishType();
    ASSERT_TRUE(Order(0));
    // Makes the table's order current so it can be read from `CurZakaz`.
    LocateCurrentOrder();
    const AListStol& order = *TheModel().CurZakaz;
    ASSERT_EQ(order.PLStol.size(), 2u);
    EXPECT_EQ(order.Naim_OB, "Борис");
    EXPECT_EQ(order.PLStol[0]->Naim, "Солянка");
    EXPECT_DOUBLE_EQ(order.PLStol[0]->Kol, 2);
    EXPECT_DOUBLE_EQ(order.PLStol[0]->Cena, 280.5);
    // The order line carries the dish ID that the saved file assigned.
    EXPECT_EQ(order.PLStol[0]->ID, solyanka.ID);
    EXPECT_EQ(order.PLStol[1]->Naim, "Морс");
    EXPECT_EQ(order.PLStol[1]->Otvets, RoleBar);
    Close();
}

} // namespace
