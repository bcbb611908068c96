// A working session in the real main window: an order on two checks of a
// table, a line moved from one check to the other, a line split, one removed
// with a reason and a discount set; the program closes and starts again and
// everything is as it was, with the journal of removed dishes and the event
// log holding the entries.
#include "shell/main_window.h"

#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/base/paths.h"
#include "core/model/records_ops.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/eventlog.h"
#include "core/storage/historyfile.h"
#include "hall/adding/add_dish.h"
#include "hall/dialogs/removal_reason_dialog.h"
#include "hall/dialogs/touch_menu_dialog.h"
#include "hall/editing/line_editing.h"
#include "hall/editing/order_adjustments.h"
#include "hall/editing/order_moves.h"
#include "hall/hall_widgets.h"
#include "hall/menu/menu_browse.h"
#include "hall/orderview/order_view.h"
#include "hall/tables/check_tabs.h"
#include "hall/tables/table_buttons.h"
#include "hall/waiter_login.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/keypad_dialog.h"
#include "support/reset_state.h"

#include <QComboBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTreeView>
#include "support/program_session.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The tests run the real TAForm1 window through ProgramSession. WriteRestaurant must run before
// Start so the window loads its settings and menu.
class EditingSession : public ProgramSession {
protected:
    // Settings and a menu of three dishes (codes 3, 6, 9) are saved to files, which Start then
    // reads. VUchetUdal and VUchetUdalPS are on, so removals ask for a reason and are journaled.
    void WriteRestaurant() {
        Settings& s = TheSettings();
        s.PokPriv = false;
        s.WorkMode = 1;
        s.Pok_Predupr = false;
        s.VUchetUdal = true;
        s.VUchetUdalPS = true;
        s.IstorZakz = true;
        s.VestiLog = true;
        AListTip& type = AddMenuType(1, QStringLiteral("Горячее"));
        AddMenuDish(type, 3, "Борщ", 250);
        AddMenuDish(type, 6, "Стейк", 900);
        AddMenuDish(type, 9, "Морс", 120);
        SaveRestaurant();
    }

    void Start() {
        // A fresh form is built on each call, so the second Start after Close must restore
        // everything from the files.
        form = std::make_unique<TAForm1>();
        ASSERT_TRUE(form->FormCreate());
        LoadHistoryFileAtStart(); // as the program's start does after the window
        form->resize(1200, 800);
        form->show();
    }
    // The rows are selected in ListView3, and the first one becomes current without changing the
    // selection. rows must not be empty, because its first element is read.
    void Select(std::initializer_list<int> rows) {
        QTreeView* view = TheHallWidgets()->ListView3;
        view->selectionModel()->clearSelection();
        for (int row : rows)
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->setCurrentIndex(view->model()->index(*rows.begin(), 0), QItemSelectionModel::NoUpdate);
    }
    // Each line is formatted as name, 'x', quantity, for example "Стейкx1". This lets a whole
    // check be compared as one list.
    QStringList Names(int table, int order) const {
        QStringList names;
        for (const auto& l : TheModel().ListStolK[size_t(table)]->PLStol[size_t(order)]->PLStol)
            names << l->Naim + QLatin1Char('x') + QString::number(l->Kol);
        return names;
    }
    // Screenshots for people, when a folder is given.
    void Shot(QWidget* w, const char* name) {
        // Screenshots are taken only when the KAVIO_SHOTS environment variable names a folder,
        // which is created if needed.
        const QByteArray folder = qgetenv("KAVIO_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(folder));
        w->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + QString::fromLatin1(name));
    }
};

TEST_F(EditingSession, EditsOfTwoChecksSurviveARestartWithTheirJournal) {
    WriteRestaurant();
    Start();
    ASSERT_EQ(TheMenuWidgets()->ListBox2->count(), 3);
    // Table index 4 is the table whose journal entry later shows Stol 5.
    SelectTableByIndex(4);
    ASSERT_EQ(TheModel().CurStol, 4);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Order(0)); // borsch x3
    ASSERT_TRUE(Order(2));     // mors
    // Dobav_ChekClick adds a second check and makes it current, giving two tabs.
    Dobav_ChekClick();
    ASSERT_EQ(TheModel().CurZak, 1);
    ASSERT_EQ(CheckTabCount(), 2);
    ASSERT_TRUE(Order(1)); // steak on the second check

    // Back to the first check; the mors moves to the second one.
    PageControlKZChange(CheckTabOfOrder(0));
    ASSERT_EQ(TheModel().CurZak, 0);
    Select({1});
    // The typed "5.2" moves the mors to table index 4, order 1. The test then expects the hall to
    // show that check.
    dialogs->inputs = {QStringLiteral("5.2")};
    PerenesBlClick();
    EXPECT_EQ(Names(4, 1), QStringList({"Стейкx1", "Морсx1"}));
    EXPECT_EQ(TheModel().CurZak, 1) << "the hall follows the moved line";

    PageControlKZChange(CheckTabOfOrder(0));
    Select({0});
    // Splitting borsch x3 yields three lines of quantity 1.
    RazdelBlClick();
    EXPECT_EQ(Names(4, 0), QStringList({"Борщx1", "Борщx1", "Борщx1"}));

    Select({2});
    // The handler types a reason into TAForm10 and accepts it. Removing row 2 then leaves two
    // borsch lines.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm10&>(d);
        f.ComboBox1->setEditText(QStringLiteral("Ошибка официанта"));
        f.Button_OKClick();
        return int(QDialog::Accepted);
    });
    UdalL3Click();
    EXPECT_EQ(Names(4, 0), QStringList({"Борщx1", "Борщx1"}));

    // The scripted input "10" becomes check 0's Skidka.
    dialogs->inputs = {QStringLiteral("10")};
    SkidkMClick();
    EXPECT_EQ(TheModel().ListStolK[4]->PLStol[0]->Skidka, 10);
    Shot(TheHallWidgets()->ListView3, "order_view_after_edits.png");
    Shot(form.get(), "hall_after_edits.png");

    // The touch menu with two lines selected.
    Select({0, 1});
    // For a two-line selection, TAForm19 must disable the quantity and discount buttons and enable
    // the others checked. Button 0 closes the menu with Rejected, and no message may appear.
    dialogs->dialogHandlers.push_back([this](QDialog& d) {
        d.resize(900, 600);
        d.show();
        Shot(&d, "touch_menu_two_lines.png");
        auto& f = dynamic_cast<TAForm19&>(d);
        EXPECT_FALSE(f.button(3)->isEnabled()); // quantity: one line only
        EXPECT_FALSE(f.button(8)->isEnabled()); // discount: not for a selection
        EXPECT_TRUE(f.button(4)->isEnabled());  // removal
        EXPECT_TRUE(f.button(5)->isEnabled());  // splitting
        EXPECT_TRUE(f.button(16)->isEnabled()); // take away
        f.button(0)->click();
        return int(QDialog::Rejected);
    });
    ShowTouchFunctionsMenu();
    EXPECT_TRUE(dialogs->messages.isEmpty());
    Close();

    // After the restart, the lines of both checks, the discount and the one journal entry with its
    // reason and table must all come back.
    Start();
    EXPECT_EQ(Names(4, 0), QStringList({"Борщx1", "Борщx1"}));
    EXPECT_EQ(Names(4, 1), QStringList({"Стейкx1", "Морсx1"}));
    EXPECT_EQ(TheModel().ListStolK[4]->PLStol[0]->Skidka, 10);
    ASSERT_EQ(TheModel().ListUdalBl.size(), 1u);
    EXPECT_EQ(TheModel().ListUdalBl[0]->NaimBl, QStringLiteral("Борщ"));
    EXPECT_EQ(TheModel().ListUdalBl[0]->Prim, QStringLiteral("Ошибка официанта"));
    EXPECT_EQ(TheModel().ListUdalBl[0]->Stol, 5);
    std::vector<qint32> codes;
    // Event codes are read from the log file. Each of 41, 53, 38 and 40 must appear, in any order.
    for (const EventLogRecord& r : ReadEventLog(EventLogPath()))
        codes.push_back(r.Code);
    for (qint32 code : {41, 53, 38, 40})
        EXPECT_NE(std::find(codes.begin(), codes.end(), code), codes.end()) << code;
    Close();
}

// With IspSensor on, the quantity comes from the TAForm7 keypad. Twenty presses of 9 leave
// "999999" shown, and the line takes that quantity.
TEST_F(EditingSession, AQuantityTypedOnTheKeypadStaysOneAnOrderCanSum) {
    TheSettings().IspSensor = true; // quantities come from the keypad
    WriteRestaurant();
    Start();
    SelectTableByIndex(2);
    TheMenuWidgets()->ListBox2->setCurrentRow(0);
    QString shown;
    dialogs->dialogHandlers.push_back([&shown](QDialog& d) {
        auto& pad = dynamic_cast<TAForm7&>(d);
        for (int i = 0; i < 20; ++i)
            pad.digitButtons[9]->click();
        shown = pad.EditVCh->text();
        pad.Button_OK->click();
        return d.result();
    });
    TheMenuWidgets()->DobZakzPorc->trigger(); // "Добавить в заказ с указанием количества"
    EXPECT_EQ(dialogs->dialogs, QStringList{QStringLiteral("AForm7")});
    EXPECT_EQ(shown, QStringLiteral("999999"));
    EXPECT_EQ(Names(2, 0), QStringList{QStringLiteral("Борщx999999")});
}

} // namespace
