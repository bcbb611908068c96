// The numbers of a dish as the back office takes them, from the dish dialog
// or a workbook, come back after a restart with the whole menu and the hall:
// a negative price or portion is taken as typed, and a number too large for
// any price (a barcode in the wrong box or column) is refused or read as an
// unreadable cell, never stored where the next start cannot read it.
#include "menu_dialog_steps.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "hall/menu/menu_browse.h"
#include "hall/tables/table_buttons.h"
#include "shell/modes.h"
#include "support/program_session.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>
#include <xlsxwriter.h>

namespace {

class DishValuesRestart : public ProgramSession {
protected:
    void StartInBackOffice() {
        Start();
        EnterBackOfficeMode(false);
    }
    void EnterDish(const QString& name, const QString& portion, const QString& price) {
        TheMenuWidgets()->CheckListBox1->setCurrentRow(0);
        AddDishByDialog(*dialogs, {name, portion, QStringLiteral("порц"), price});
    }
    static const AListBl* Dish(const QString& name) {
        for (const auto& t : TheModel().ListTip)
            for (const auto& d : t->Bludi)
                if (d->Naim_Bl == name)
                    return d.get();
        return nullptr;
    }
};

TEST_F(DishValuesRestart, TypedNumbersComeBackWithTheMenuAndTheHallOrAreRefused) {
    StartInBackOffice();
    AddTypeByDialog(*dialogs, "Акции");
    struct Case {
        const char* name;
        const char* portion;
        const char* price;
        int refusedLine; // 0: taken
        double wantPortion, wantPrice;
    };
    const Case cases[] = {
        {"Скидка дня", "1", "-50", 0, 1, -50},
        {"Полпорции", "0,5", "120", 0, 0.5, 120},
        {"Минус пять порций", "-5", "120", 271, 0, 0},
        {"Штрихкод в цене", "1", "4600000000013", 272, 0, 0},
        {"Штрихкод в порции", "4600000000013", "10", 271, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs->messages.clear();
        EnterDish(QString::fromUtf8(c.name), QString::fromUtf8(c.portion), QString::fromUtf8(c.price));
        if (c.refusedLine) {
            ASSERT_EQ(dialogs->messages.size(), 1);
            EXPECT_EQ(dialogs->messages[0].text.trimmed(), UiLine(c.refusedLine));
            EXPECT_EQ(Dish(QString::fromUtf8(c.name)), nullptr);
        } else {
            EXPECT_TRUE(dialogs->messages.isEmpty());
            EXPECT_NE(Dish(QString::fromUtf8(c.name)), nullptr);
        }
    }
    // The dishes are ordered before the program closes.
    TheSettings().PokPriv = false;
    EnterHallMode();
    SelectTableByIndex(2);
    TheMenuWidgets()->ListBox1->setCurrentRow(0);
    SelectDishType();
    ASSERT_EQ(TheMenuWidgets()->ListBox2->count(), 2);
    ASSERT_TRUE(Order(0));
    ASSERT_TRUE(Order(1));
    Close();

    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const AListBl* dish = Dish(QString::fromUtf8(c.name));
        if (c.refusedLine) {
            EXPECT_EQ(dish, nullptr);
            continue;
        }
        ASSERT_NE(dish, nullptr);
        EXPECT_DOUBLE_EQ(dish->Porciy, c.wantPortion);
        EXPECT_DOUBLE_EQ(dish->Cena, c.wantPrice);
    }
    const AListStol& order = *TheModel().ListStolK[2]->PLStol[0];
    ASSERT_EQ(order.PLStol.size(), 2u);
    EXPECT_DOUBLE_EQ(order.PLStol[0]->Cena, -50);
    EXPECT_DOUBLE_EQ(order.PLStol[1]->Porc, 0.5);
}

TEST_F(DishValuesRestart, AWorkbookWithABarcodeInThePriceColumnImportsAMenuTheNextStartReads) {
    StartInBackOffice();
    AddTypeByDialog(*dialogs, "Склад");
    const QString file = dir.filePath("menu.xlsx");
    lxw_workbook* book = workbook_new(QFile::encodeName(file).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "Сок", nullptr);
    worksheet_write_number(sheet, 0, 1, 4600000000013.0, nullptr); // the barcode, a column too early
    worksheet_write_number(sheet, 0, 2, 4600000000013.0, nullptr);
    worksheet_write_string(sheet, 1, 0, "Купон", nullptr);
    worksheet_write_number(sheet, 1, 1, -100, nullptr);
    worksheet_write_number(sheet, 1, 2, 1, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    TheMenuWidgets()->CheckListBox1->setCurrentRow(0);
    dialogs->files.push_back(file);
    auto* action = form->findChild<QAction*>(QStringLiteral("Import_E"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    ASSERT_EQ(TheModel().ListTip.at(0)->Bludi.size(), 2u);
    Close();

    Start();
    ASSERT_EQ(TheModel().ListTip.size(), 1u);
    const auto& dishes = TheModel().ListTip[0]->Bludi;
    ASSERT_EQ(dishes.size(), 2u);
    // Numbers no price or portion can be are read as unreadable cells.
    EXPECT_DOUBLE_EQ(dishes[0]->Cena, 1);
    EXPECT_DOUBLE_EQ(dishes[0]->Porciy, 100);
    EXPECT_DOUBLE_EQ(dishes[1]->Cena, -100);
}

} // namespace
