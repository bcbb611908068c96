// The reference lists of the pages, the menu languages switched off, and
// what ApplyInterfaceSettings does to the main window.
#include "settings_fixture.h"

#include "admin/settings/reference_item.h"
#include "admin/staff/staff_list.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <functional>
#include <string>

// Fixture for the reference lists and for ApplyInterfaceSettings; addStaff fills the shared
// model's staff list before the page is shown.
class ReferenceApplyTest : public SettingsFixture {
protected:
    // Appends count staff entries with IDs 1..count, so the entry at row i is named "Работник
    // i+1"; adding twice would repeat IDs and names.
    void addStaff(int count) {
        for (int i = 0; i < count; ++i) {
            auto ob = std::make_unique<AListOB>();
            ob->ID = i + 1;
            ob->Naim_OB = QStringLiteral("Работник %1").arg(i + 1);
            // Cycles the status through 0 to 3 so neighbouring entries differ.
            ob->Otvets = quint8(i % 4);
            // The index written three times, so row 2 gets the password "222".
            ob->Parol = QStringLiteral("%1%1%1").arg(i);
            // No file by this name exists, so showing the entry clears Foto.
            ob->Foto = QStringLiteral("нет.jpg"); // no such file
            TheModel().ListOB.push_back(std::move(ob));
        }
    }
};

// Selecting a staff row fills the editors and the status panel, and the selection index is cut to
// the list's range.
TEST_F(ReferenceApplyTest, StaffEntryShownWithItsStatusText) {
    addStaff(10);
    show();
    // One staff list, the staff panel's, in the workers' group of the waiter page.
    ASSERT_EQ(form->findChildren<QWidget*>(QStringLiteral("ListViewOB")).size(), 1);
    auto* list = w<QTreeView>("ListViewOB");
    ASSERT_TRUE(list && TheStaffWidgets() && list == TheStaffWidgets()->ListViewOB);
    EXPECT_TRUE(w("Panel_IspDanBO")->isAncestorOf(list));
    ASSERT_EQ(list->model()->rowCount(), 10);
    // Row 2 is zero-based, so it shows the third entry and the status reads "Работник 3из10".
    ListViewOBClick(2);
    EXPECT_EQ(form->StatusPanel1->text(), QStringLiteral("Работник 3из10"));
    EXPECT_EQ(edit("Edit_FIO")->text(), QStringLiteral("Работник 3"));
    EXPECT_EQ(edit("Edit_IspCvOfPar")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(edit("Edit_IspCvOfPar")->text(), QStringLiteral("222"));
    EXPECT_TRUE(TheModel().ListOB[2]->Foto.isEmpty()); // a photo that cannot be read is forgotten
    EXPECT_EQ(list->currentIndex().row(), 2);
    // 99 is past the last row 9, so the tenth entry is shown.
    ListViewOBClick(99); // cut to the last entry
    EXPECT_EQ(form->StatusPanel1->text(), QStringLiteral("Работник 10из10"));
    // A click on a row does the same.
    emit list->clicked(list->model()->index(4, 0));
    EXPECT_EQ(edit("Edit_FIO")->text(), QStringLiteral("Работник 5"));
}

// With languages on and entry 1 selected, saving with the languages panel off must reset the
// selection and put the base names back.
TEST_F(ReferenceApplyTest, SwitchingMenuLanguagesOffBringsBackTheBaseNamesOfTheTablesInUse) {
    TheSettings().IspMultiYzik = true;
    // A nonzero selection, so the reset to 0 can be seen.
    TheSettings().MultiYzikTek = 1;
    TheSettings().KolStolik = 5;
    auto type = std::make_unique<AListTip>();
    auto dish = std::make_unique<AListBl>();
    dish->Naim_nBl = QStringLiteral("Борщ");
    dish->Naim_Bl = QStringLiteral("Borscht");
    type->Bludi.push_back(std::move(dish));
    TheModel().ListTip.push_back(std::move(type));
    // With KolStolik 5, the test expects table 4 to be rewritten and table 5 to stay as it is.
    for (int table : {4, 5}) {
        auto line = std::make_unique<AListStolB>();
        line->Naim_nBl = QStringLiteral("Борщ");
        line->Naim = QStringLiteral("Borscht");
        TheModel().ListStolK[size_t(table)]->PLStol[0]->PLStol.push_back(std::move(line));
    }
    show();
    tick("Panel_IspMultiYzik", false);
    // The save must end as Done before the model is checked.
    ASSERT_EQ(SaveSettingsFromPage(), TakeBackResult::Done);
    EXPECT_FALSE(TheSettings().IspMultiYzik);
    EXPECT_EQ(TheSettings().MultiYzikTek, 0);
    EXPECT_EQ(TheModel().ListTip[0]->Bludi[0]->Naim_Bl, QStringLiteral("Борщ"));
    EXPECT_EQ(TheModel().ListStolK[4]->PLStol[0]->PLStol[0]->Naim, QStringLiteral("Борщ"));
    EXPECT_EQ(TheModel().ListStolK[5]->PLStol[0]->PLStol[0]->Naim, QStringLiteral("Borscht")); // above KolStolik
}

// Each flag starts its main window timer, and the establishment's name goes into the window title.
TEST_F(ReferenceApplyTest, InterfaceSettingsShapeTheMainWindow) {
    TheSettings().IspStrih = true;
    TheSettings().IspBronStol = true;
    TheSettings().VestiLog = true;
    TheSettings().VestiFotoLog = true;
    TheSettings().FotoLogRejim = 1;
    // Seconds; the timer interval is in milliseconds, so 7 becomes 7000.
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

// The settings reach the hall's and the cash desk's own widgets, found here
// by their names as a user sees them: each option on and off.
TEST_F(ReferenceApplyTest, InterfaceSettingsShapeTheHallAndTheCashDesk) {
    // A widget that cannot be found records a failure and counts as shown, so the case's own check
    // fails too.
    auto hidden = [this](const char* name) {
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget && widget->isHidden();
    };
    // Same for menu actions, read through their visibility flag.
    auto itemHidden = [this](const char* name) {
        auto* action = form->findChild<QAction*>(QString::fromLatin1(name));
        EXPECT_NE(action, nullptr) << name;
        return action && !action->isVisible();
    };
    // A missing bar or item index counts as shown.
    auto linkHidden = [this](const char* bar, int item) {
        auto* list = form->findChild<QListWidget*>(QString::fromLatin1(bar));
        EXPECT_NE(list, nullptr) << bar;
        return list && list->item(item) && list->item(item)->isHidden();
    };
    // Each case pairs a setting writer taking on or off with a check that the matching widget is
    // shown.
    const struct {
        const char* what;
        std::function<void(Settings&, bool)> set;
        std::function<bool()> shown;
    } cases[] = {
        {"table grid beside the order",
         [](Settings& s, bool on) {
             // The grid is expected when PokStoli is false, so the flag is written inverted;
             // PokStoliBO is held false.
             s.PokStoli = !on;
             s.PokStoliBO = false;
         },
         [&] { return !hidden("GroupBox3"); }},
        {"guest box", [](Settings& s, bool on) { s.Klient = on; }, [&] { return !hidden("OfficeComboBox_Klient"); }},
        {"touch menu button", [](Settings& s, bool on) { s.IspSensor = on; },
         [&] { return !hidden("ButtonLabel_SensorPM"); }},
        {"service charge item",
         [](Settings& s, bool on) {
             // Both service-charge flags are switched together for the item to follow.
             s.IzmNadbObsluz = on;
             s.NadbObsluz = on;
         },
         [&] { return !itemHidden("ObsluzhM"); }},
        {"separate item", [](Settings& s, bool on) { s.ZaprDobOtdel = !on; },
         [&] { return !itemHidden("Dobav_Otdel"); }},
        {"order grid lines", [](Settings& s, bool on) { s.IspGridLine = on; },
         [this] { return form->findChild<QWidget*>(QStringLiteral("ListView3"))->property("gridLines").toBool(); }},
        {"emptying the cash (local mode)", [](Settings& s, bool on) { s.DbMode = on ? 1 : 2; },
         [&] { return !hidden("Ochist_Kass") && !hidden("Ochist_Istor"); }},
        {"card report", [](Settings& s, bool on) { s.IspDK = on; },
         [&] { return !linkHidden("LinkBar_FasReport", 5); }},
        {"deleted lines report", [](Settings& s, bool on) { s.VUchetUdal = on; },
         [&] { return !linkHidden("LinkBar_ZakPoBl", 3); }},
    };
    // Each option is tested on, then off, with ApplyInterfaceSettings run after every change.
    for (const auto& c : cases) {
        for (bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (on ? " on" : " off"));
            c.set(TheSettings(), on);
            ApplyInterfaceSettings();
            EXPECT_EQ(c.shown(), on);
        }
        // Turns the option back on, so each later case runs with all earlier options on.
        c.set(TheSettings(), true);
    }
    // The guest box is expected to hold exactly KlientMax entries after applying.
    TheSettings().KlientMax = 6;
    ApplyInterfaceSettings();
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("OfficeComboBox_Klient"))->count(), 6);
}
