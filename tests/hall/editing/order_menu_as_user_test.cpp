// The order view's pop-up menu as a waiter uses it: a right click on the
// order view opens the menu, a click on an item runs it, and the items with
// keys answer those keys in the order view. The note marks, the menu search
// and the reservation of a table.
#include "editing_fixture.h"

#include "admin/settings/settings_page.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/reservations/booking_dialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QStackedWidget>
#include <QTreeView>
#include <QWindow>

namespace {

// Fixture that shows the main form on the hall page and waits until its window is active, so the
// mouse clicks and key presses below reach visible widgets.
class OrderMenuAsUser : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        form->PageControl1->setCurrentIndex(TAForm1::PageHall);
        form->show();
        form->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override {
        // A menu that an assertion in choose left open is hidden before the fixture tears down.
        if (QMenu* menu = PopupMenu3())
            menu->hide();
        EditingFixture::TearDown();
    }

    QTreeView* view() { return TheHallWidgets()->ListView3; }

    // A right click on the first row of the order view, then a left click on
    // the item of the menu that opened.
    void choose(const char* item) {
        QTreeView* v = view();
        const QRect row = v->visualRect(v->model()->index(0, 0));
        // With no first row the visual rect is invalid, so the request goes to a point near the
        // view's top-left corner.
        const QPoint at = row.isValid() ? row.center() : QPoint(5, 5);
        // The signal is emitted directly instead of sending a right mouse press; PopupMenu3 must
        // then be the menu it opened.
        emit v->customContextMenuRequested(at);
        QMenu* menu = PopupMenu3();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible()) << "the right click opens the menu";
        QAction* found = nullptr;
        // Actions are matched by object name, and the last match wins; unnamed actions and
        // separators never match.
        for (QAction* a : menu->actions())
            if (a->objectName() == QLatin1String(item))
                found = a;
        ASSERT_NE(found, nullptr) << item << " is not in the menu";
        ASSERT_TRUE(found->isVisible()) << item;
        ASSERT_TRUE(found->isEnabled()) << item;
        // The item is clicked at the centre of its geometry, so it runs as a mouse would choose
        // it, with its visibility and enabled state already checked.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(found).center());
        // Hiding the menu afterwards covers items whose click leaves it open.
        menu->hide();
    }

    // A key typed in the order view, which has the focus.
    void press(QKeyCombination key) {
        // The key is sent only once the view really holds the focus, so a key the order view
        // answers is tested where it takes effect.
        view()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), view());
        QTest::keyClick(view(), key.key(), key.keyboardModifiers());
    }

    // One Prim per line, in line order, so a case compares all three lines at once and sees that
    // only the selected one changed.
    std::vector<quint8> marks() {
        std::vector<quint8> out;
        for (const auto& l : lines())
            out.push_back(l->Prim);
        return out;
    }
    QStringList shownDishes() const {
        QStringList out;
        for (const AListBl* d : TheModel().ListBlVid)
            out << d->Naim_Bl;
        return out;
    }
};

TEST_F(OrderMenuAsUser, TheNoteMarksFromTheMenuAndTheirKeysMarkTheSelectedLine) {
    struct Case {
        const char* item;
        QKeyCombination key; // Qt::Key_unknown: the item has no key
        quint8 before;
        std::vector<quint8> after;
    } cases[] = {
        {"PrigPozze", QKeyCombination(Qt::Key_unknown), 0, {0, 1, 0}},
        {"NaVinos", QKeyCombination(Qt::Key_Home), 1, {0, 3, 0}},
        {"Podano", QKeyCombination(Qt::Key_End), 0, {0, 4, 0}},
        {"Otmen_Prim", QKeyCombination(Qt::Key_unknown), 6, {0, 0, 0}},
    };
    // Each item is run from the menu and, if it has a key, by that key; every run rebuilds the
    // three lines, so no run sees another's marks.
    for (const Case& c : cases) {
        for (bool byKey : {false, true}) {
            if (byKey && c.key.key() == Qt::Key_unknown)
                continue;
            SCOPED_TRACE(std::string(c.item) + (byKey ? " by its key" : " from the menu"));
            FreeRecordList(order().PLStol);
            addLine(*borsch, 1);
            // The middle line starts with the case's mark and a modifier: NaVinos takes mark 1 to
            // 3 and keeps "Без сахара", while Otmen_Prim takes mark 6 to 0 and drops it.
            addLine(*tea, 1).Prim = c.before;
            addLine(*solyanka, 1);
            lines()[1]->Modif = QStringLiteral("Без сахара");
            // ZapBD is set to true first, so the check below sees each item clear it.
            order().ZapBD = true;
            select({1});
            if (byKey)
                press(c.key);
            else
                choose(c.item);
            EXPECT_EQ(marks(), c.after);
            EXPECT_EQ(lines()[1]->Modif.isEmpty(), c.after[1] == 0) << "only cancelling drops the modifier";
            EXPECT_FALSE(order().ZapBD) << "the order is to be written again";
        }
    }
}

TEST_F(OrderMenuAsUser, TheSearchFromTheMenuAndByCtrlFFillsTheDishList) {
    // A barcode on Борщ lets the Ctrl+F search find it by digits that are not in its name.
    borsch->Strih = QStringLiteral("4600123");
    addLine(*tea, 1);
    select({0});
    // "щ" occurs in Борщ and not in Чай, so the first search lists Борщ alone.
    dialogs->inputs = {QStringLiteral("щ")};
    choose("PoiskBlZakT");
    EXPECT_EQ(shownDishes(), QStringList{"Борщ"});
    ASSERT_EQ(dialogs->prompts.size(), 1);
    EXPECT_EQ(dialogs->prompts.last(), "Поиск в меню");

    dialogs->inputs = {QStringLiteral("0012")}; // a part of the barcode
    press(QKeyCombination(Qt::CTRL, Qt::Key_F));
    EXPECT_EQ(shownDishes(), QStringList{"Борщ"});
    // Ctrl+F asks through the same prompt as the menu item, so the prompt count rises to two.
    EXPECT_EQ(dialogs->prompts.size(), 2);

    dialogs->inputs = {QStringLiteral("ча")};
    press(QKeyCombination(Qt::CTRL, Qt::Key_F));
    EXPECT_EQ(shownDishes(), QStringList{"Чай"});

    dialogs->inputs = {std::nullopt}; // cancelled: the list stays
    choose("PoiskBlZakT");
    EXPECT_EQ(shownDishes(), QStringList{"Чай"});
}

TEST_F(OrderMenuAsUser, BookingATableFromTheMenuAddsTheReservation) {
    TheSettings().KolStolik = 10;
    TheSettings().KlientMax = 6;
    TheSettings().IspBronStol = true;
    ApplyInterfaceSettings(); // as the settings' save does
    // The reservation stores table 3 while the dialog's table combo shows "4" for it.
    TheModel().CurStol = 3;
    LocateCurrentOrder();
    addLine(*tea, 1);
    select({0});
    // The handler runs when the booking dialog opens: it fills every field, presses OK and returns
    // the dialog's result.
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& booking = dynamic_cast<TAForm16&>(d);
        EXPECT_EQ(booking.ComboBox_Stol->currentText(), "4");
        booking.DateEdit_Dat->setDate(QDate(2026, 12, 24));
        booking.Edit_Vrem->setText(QStringLiteral("19:30"));
        booking.SpinEdit_Prodolz->setValue(3);
        // The guest count is chosen by its text, so the case does not depend on where "5" sits in
        // the combo.
        booking.ComboBox_KGost->setCurrentIndex(booking.ComboBox_KGost->findText(QStringLiteral("5")));
        booking.Edit_Prim->setText(QStringLiteral("юбилей"));
        booking.Button_OK->click();
        return d.result();
    });
    choose("Bron_Stol");
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm16"});
    ASSERT_EQ(TheModel().ListBron.size(), 1u);
    const AListBron& b = *TheModel().ListBron[0];
    EXPECT_EQ(b.Stol, 3);
    EXPECT_EQ(FromDateTime(b.DatVrem), QDateTime(QDate(2026, 12, 24), QTime(19, 30)));
    EXPECT_EQ(b.Prodolz, 3);
    EXPECT_EQ(b.KGost, 5);
    EXPECT_EQ(b.Prim, "юбилей");

    // Switched off in the settings, the item leaves the menu.
    TheSettings().IspBronStol = false;
    ApplyInterfaceSettings();
    // The menu is only opened, and no item is clicked: if Bron_Stol is present, it must be hidden.
    emit view()->customContextMenuRequested(QPoint(5, 5));
    for (QAction* a : PopupMenu3()->actions()) {
        if (a->objectName() == QLatin1String("Bron_Stol")) {
            EXPECT_FALSE(a->isVisible());
        }
    }
}

} // namespace
