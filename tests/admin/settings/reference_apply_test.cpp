// The reference lists of the pages, the menu languages switched off, and
// what ApplyInterfaceSettings does to the main window.
#include "settings_fixture.h"

#include "admin/settings/reference_item.h"
#include "admin/staff/staff_list.h"

#include <QLabel>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

class ReferenceApplyTest : public SettingsFixture {
protected:
    void addStaff(int count) {
        for (int i = 0; i < count; ++i) {
            auto ob = std::make_unique<AListOB>();
            ob->ID = i + 1;
            ob->Naim_OB = QStringLiteral("Работник %1").arg(i + 1);
            ob->Otvets = quint8(i % 4);
            ob->Parol = QStringLiteral("%1%1%1").arg(i);
            ob->Foto = QStringLiteral("нет.jpg"); // no such file
            TheModel().ListOB.push_back(std::move(ob));
        }
    }
};

TEST_F(ReferenceApplyTest, StaffEntryShownWithItsStatusText) {
    addStaff(10);
    show();
    // One staff list, the staff panel's, in the workers' group of the waiter page.
    ASSERT_EQ(form->findChildren<QWidget*>(QStringLiteral("ListViewOB")).size(), 1);
    auto* list = w<QTreeView>("ListViewOB");
    ASSERT_TRUE(list && TheStaffWidgets() && list == TheStaffWidgets()->ListViewOB);
    EXPECT_TRUE(w("Panel_IspDanBO")->isAncestorOf(list));
    ASSERT_EQ(list->model()->rowCount(), 10);
    ListViewOBClick(2);
    EXPECT_EQ(form->StatusPanel1->text(), QStringLiteral("Работник 3из10"));
    EXPECT_EQ(edit("Edit_FIO")->text(), QStringLiteral("Работник 3"));
    EXPECT_EQ(edit("Edit_IspCvOfPar")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("Edit_IspCvOfPar")->text(), QStringLiteral("222"));
    EXPECT_TRUE(TheModel().ListOB[2]->Foto.isEmpty()); // a photo that cannot be read is forgotten
    EXPECT_EQ(list->currentIndex().row(), 2);
    ListViewOBClick(99); // cut to the last entry
    EXPECT_EQ(form->StatusPanel1->text(), QStringLiteral("Работник 10из10"));
    // A click on a row does the same.
    emit list->clicked(list->model()->index(4, 0));
    EXPECT_EQ(edit("Edit_FIO")->text(), QStringLiteral("Работник 5"));
}

TEST_F(ReferenceApplyTest, SwitchingMenuLanguagesOffBringsBackTheBaseNamesOfTheTablesInUse) {
    TheSettings().IspMultiYzik = true;
    TheSettings().MultiYzikTek = 1;
    TheSettings().KolStolik = 5;
    auto type = std::make_unique<AListTip>();
    auto dish = std::make_unique<AListBl>();
    dish->Naim_nBl = QStringLiteral("Борщ");
    dish->Naim_Bl = QStringLiteral("Borscht");
    type->Bludi.push_back(std::move(dish));
    TheModel().ListTip.push_back(std::move(type));
    for (int table : {4, 5}) {
        auto line = std::make_unique<AListStolB>();
        line->Naim_nBl = QStringLiteral("Борщ");
        line->Naim = QStringLiteral("Borscht");
        TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol.push_back(std::move(line));
    }
    show();
    tick("Panel_IspMultiYzik", false);
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_FALSE(TheSettings().IspMultiYzik);
    EXPECT_EQ(TheSettings().MultiYzikTek, 0);
    EXPECT_EQ(TheModel().ListTip[0]->Bludi[0]->Naim_Bl, QStringLiteral("Борщ"));
    EXPECT_EQ(TheModel().ListStolK[4]->PLStol[0]->PLStol[0]->Naim, QStringLiteral("Борщ"));
    EXPECT_EQ(TheModel().ListStolK[5]->PLStol[0]->PLStol[0]->Naim, QStringLiteral("Borscht")); // above KolStolik
}

TEST_F(ReferenceApplyTest, InterfaceSettingsShapeTheMainWindow) {
    TheSettings().IspStrih = true;
    TheSettings().IspBronStol = true;
    TheSettings().VestiLog = true;
    TheSettings().VestiFotoLog = true;
    TheSettings().FotoLogRejim = 1;
    TheSettings().FotoLogTimer = 7;
    TheSettings().Name_Zavd = QStringLiteral("Кафе Луна");
    ApplyInterfaceSettings();
    EXPECT_TRUE(form->Timer_Strih->isActive());
    EXPECT_TRUE(form->Timer_Bron->isActive());
    EXPECT_TRUE(form->Timer_FotoLog->isActive());
    EXPECT_EQ(form->Timer_FotoLog->interval(), 7000);
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("Кафе Луна")));
    TheSettings().IspStrih = false;
    TheSettings().IspBronStol = false;
    TheSettings().VestiFotoLog = false;
    ApplyInterfaceSettings();
    EXPECT_FALSE(form->Timer_Strih->isActive());
    EXPECT_FALSE(form->Timer_Bron->isActive());
    EXPECT_TRUE(form->Timer_FotoLog->isActive()); // never stopped here
}
