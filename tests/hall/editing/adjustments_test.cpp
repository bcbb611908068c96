// Discount, service charge, splitting, items off the menu, note marks, check
// tabs, and the pop-up and touch menus that reach them.
#include "editing_fixture.h"

#include "core/storage/statefile.h"

#include "hall/dialogs/touch_menu_dialog.h"
#include "hall/editing/editing_seams.h"
#include "hall/editing/order_adjustments.h"
#include "hall/editing/order_popup_menu.h"
#include "hall/orderview/order_totals.h"
#include "hall/tables/check_tabs.h"
#include "core/base/paths.h"
#include "core/model/exchange.h"
#include "hall/adding/add_dish.h"
#include "hall/editing/line_editing.h"
#include "shell/services.h"
#include "support/service_fakes.h"
#include "support/test_pictures.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>

namespace {

// Adds nothing to EditingFixture. Each test here starts from its hall, small menu, scripted
// dialogs and recording printer.
class Adjust : public EditingFixture {};

// One row of the split table: a line of quantity kol with printed portions already printed, and
// the (quantity, printed) pairs expected afterwards, in row order.
struct SplitCase {
    const char* name;
    double kol, printed;
    std::vector<std::pair<double, double>> pieces; // quantity, printed
};

TEST_F(Adjust, SplittingGivesPiecesOfOneWithTheirPrintedShare) {
    // The pieces are one portion each, with any remainder as a last, smaller piece. The printed
    // quantity is handed out one portion at a time from the first piece. So 2.5 with 2 printed
    // gives (1,1),(1,1),(0.5,0), and 2 with 1.5 printed gives (1,1),(1,0.5). A quantity of 1.5 is
    // below two and stays one line.
    const SplitCase cases[] = {
        {"fraction with two printed", 2.5, 2, {{1, 1}, {1, 1}, {0.5, 0}}},
        {"three unprinted", 3, 0, {{1, 0}, {1, 0}, {1, 0}}},
        {"all printed", 3, 3, {{1, 1}, {1, 1}, {1, 1}}},
        {"printed fraction", 2, 1.5, {{1, 1}, {1, 0.5}}},
        {"below two stays whole", 1.5, 1, {{1.5, 1}}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The order is emptied each round, so the single line is row 0 for select({0}).
        FreeRecordList(order().PLStol);
        addLine(*borsch, c.kol, c.printed);
        select({0});
        RazdelBlClick();
        // Pairs are compared in row order, so both the pieces and how the printed quantity is
        // shared between them are checked, not only their sums.
        std::vector<std::pair<double, double>> got;
        for (const auto& l : lines())
            got.emplace_back(l->Kol, l->BilPet);
        EXPECT_EQ(got, c.pieces);
    }
}

TEST_F(Adjust, SplittingKeepsPriceNotesAndDiscountFlagsSoTheTotalStays) {
    order().Skidka = 10;
    // The price, notes, discount flags and modifier are set away from the dish's defaults. Pieces
    // that kept only the menu's values would then differ.
    AListStolB& line = addLine(*borsch, 3);
    line.Cena = 99; // the menu price changed since
    line.Prim = 2;
    line.NotSkid = false;
    line.PostSkid = 5;
    line.Modif = "Острый";
    line.IDModif = 4;
    addLine(*tea, 2).Prim = 1;
    // The total is taken with the order's 10 percent discount in force, so a piece that lost its
    // price or discount flags would move it.
    const double before = ComputeOrderViewTotals(order(), TheSettings()).total;
    select({0, 1});
    RazdelBlClick();
    // Borsch 3 gives three pieces and tea 2 gives two: five lines.
    ASSERT_EQ(lines().size(), 5u);
    for (const auto& l : lines()) {
        // Only the borsch pieces are checked, since the fields were changed on the borsch line
        // alone.
        if (l->ID != borsch->ID)
            continue;
        EXPECT_DOUBLE_EQ(l->Cena, 99);
        EXPECT_EQ(l->Prim, 2);
        EXPECT_FALSE(l->NotSkid);
        EXPECT_EQ(l->PostSkid, 5);
        EXPECT_EQ(l->Modif, "Острый");
    }
    EXPECT_DOUBLE_EQ(ComputeOrderViewTotals(order(), TheSettings()).total, before);
    EXPECT_FALSE(order().ZapBD);
}

TEST_F(Adjust, ALineOffTheMenuIsNotSplit) {
    AListStolB& line = addLine(*borsch, 3);
    // An ID of -1 is what a free item gets (see AFreeItemComesFromTheDishDialog). Such a line
    // stays one line even at quantity 3.
    line.ID = -1;
    select({0});
    RazdelBlClick();
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(Adjust, DiscountByPercentOrByAmount) {
    struct C {
        const char* typed;
        double price;
        quint8 expected;
    };
    // A number up to 100 is a percent. A larger one is an amount taken as a percent of the order:
    // 150 of 1000 is 15. An amount above the order (150 of 100), text or a negative number leaves
    // the old 3. A comma works as the decimal mark, and the fraction is dropped: 12,7 gives 12.
    const C cases[] = {
        {"15", 1000, 15}, {"150", 1000, 15}, {"150", 100, 3}, {"100", 50, 100},
        {"0", 50, 0},     {"abc", 1000, 3},  {"-5", 1000, 3}, {"12,7", 1000, 12},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.typed);
        FreeRecordList(order().PLStol);
        addLine(*borsch, 1).Cena = c.price;
        // Reset to 3 each round, so a refused entry shows as 3 left in place.
        order().Skidka = 3;
        dialogs->inputs = {QString::fromUtf8(c.typed)};
        SkidkMClick();
        EXPECT_EQ(order().Skidka, c.expected);
    }
    EXPECT_EQ(dialogs->prompts.last(), "Скидка");
    // Five of the eight cases are accepted (15, 15, 100, 0, 12), and one record with code 40 is
    // expected per accepted change.
    EXPECT_EQ(eventTexts(40).size(), 5);
}

TEST_F(Adjust, ServiceChargeByPercentOrAmount) {
    TheSettings().NadbObsluz = true;
    TheSettings().IzmNadbObsluz = true;
    TheSettings().NadbRub = 0;
    struct C {
        const char* typed;
        double expected;
        bool changed;
    };
    // "10%" is a share of the 200 sum, giving 20, and spaces around it are allowed. "150%" yields
    // 200, not 300. A bare number is an amount. Refused input keeps the old 7 and leaves IzmObsl
    // unset.
    const C cases[] = {
        {"10%", 20, true},    {" 10 % ", 20, true}, {"150%", 200, true}, {"35", 35, true},
        {"12,5", 12.5, true}, {"abc", 7, false},    {"-1", 7, false},    {"x%", 7, false},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.typed);
        FreeRecordList(order().PLStol);
        addLine(*borsch, 1).Cena = 200;
        // The charge and its hand-set flag are reset each round, so a refused entry is visible as
        // 7 with the flag false.
        order().Obsluz = 7;
        order().IzmObsl = false;
        dialogs->inputs = {QString::fromUtf8(c.typed)};
        ObsluzhMClick();
        EXPECT_DOUBLE_EQ(order().Obsluz, c.expected);
        EXPECT_EQ(order().IzmObsl, c.changed);
    }
    // A later rebuild keeps the charge set by hand.
    FreeRecordList(order().PLStol);
    addLine(*borsch, 1).Cena = 200;
    dialogs->inputs = {QString("10%")};
    ObsluzhMClick();
    // The rebuild runs after a hand-set charge. The 20 must survive it instead of being worked out
    // again from the settings.
    ShowTableOrder(true, true);
    EXPECT_DOUBLE_EQ(order().Obsluz, 20);
    // Switched off: nothing is asked.
    TheSettings().IzmNadbObsluz = false;
    // Prompts are cleared first, so an empty list proves no prompt was shown at all.
    dialogs->prompts.clear();
    ObsluzhMClick();
    EXPECT_TRUE(dialogs->prompts.isEmpty());
}

TEST_F(Adjust, AFreeItemComesFromTheDishDialog) {
    // The scripted dialog gives a name and price. The portion 250 and unit "мл" it also sets reach
    // both the line and the model's NewBl fields.
    freeItem.answer = std::pair{QString("Торт"), 300.0};
    Dobav_OtdelClick();
    ASSERT_EQ(lines().size(), 1u);
    const AListStolB& l = *lines()[0];
    EXPECT_EQ(l.Naim, "Торт");
    EXPECT_EQ(l.ID, -1);
    EXPECT_DOUBLE_EQ(l.Cena, 300);
    EXPECT_DOUBLE_EQ(l.Kol, 1);
    EXPECT_EQ(l.Otvets, 1);
    EXPECT_DOUBLE_EQ(l.Porc, 250);
    EXPECT_DOUBLE_EQ(TheModel().NewBlPorciy, 250);
    EXPECT_EQ(TheModel().NewBlEdIzm, "мл");
    EXPECT_GT(order().NChek, 0);
    EXPECT_EQ(eventTexts(55).size(), 1);

    freeItem.answer = std::pair{QString("Минус"), -5.0};
    Dobav_OtdelClick();
    EXPECT_EQ(lines().size(), 1u);
    EXPECT_EQ(messageTexts().last(), "Цена записана неверно.");

    // With no answer the dialog cancels, and the order stays at one line.
    freeItem.answer.reset();
    Dobav_OtdelClick();
    EXPECT_EQ(lines().size(), 1u);

    TheSettings().ZaprDobOtdel = true;
    // With ZaprDobOtdel set, the click does not open the dialog at all; the opening count is
    // unchanged.
    const int opened = freeItem.opened;
    Dobav_OtdelClick();
    EXPECT_EQ(freeItem.opened, opened);
}

TEST_F(Adjust, WithoutTheDishDialogAFreeItemSaysItIsNotAvailable) {
    // With no dialog installed, the click adds nothing and shows exactly one message.
    InstallFreeItemDialog(nullptr);
    dialogs->messages.clear();
    Dobav_OtdelClick();
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(dialogs->messages.size(), 1);
}

TEST_F(Adjust, NoteMarksOnTheSelectedLinesOrWithCtrlOnAll) {
    struct C {
        int n;
        bool all;
        std::vector<quint8> prim;
    };
    // Mark n sets Prim to 1, 2 or 4 for n = 0, 1, 2 on the selected row. With all set, every line
    // gets it whatever is selected. n = -1 clears the selected row's mark and its modifier.
    const C cases[] = {
        {0, false, {0, 1, 0}}, {1, false, {0, 2, 0}},  {2, false, {0, 4, 0}},
        {1, true, {2, 2, 2}},  {-1, false, {4, 0, 4}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.n);
        FreeRecordList(order().PLStol);
        addLine(*borsch, 1);
        addLine(*tea, 1).Modif = "Без сахара";
        addLine(*solyanka, 1);
        // For the cancel case every line starts at 4, so the unselected rows show they were left
        // alone.
        if (c.n < 0)
            for (const auto& l : lines())
                l->Prim = 4;
        select({1});
        ASSERT_TRUE(SetNoteOnOrderLine(c.n, c.all));
        std::vector<quint8> prim;
        for (const auto& l : lines())
            prim.push_back(l->Prim);
        EXPECT_EQ(prim, c.prim);
        EXPECT_EQ(lines()[1]->Modif.isEmpty(), c.n < 0) << "cancel also removes the modifier";
    }
}

TEST_F(Adjust, NoteMarksAskTheirOwnPassword) {
    TheSettings().IspParolUstPrim = true;
    TheSettings().ParolUstPrim = "44";
    addLine(*borsch, 1);
    select({0});
    dialogs->inputs = {QString("1")};
    // A wrong password makes SetNoteOnOrderLine return false. Only the right one ("44") sets the
    // mark.
    EXPECT_FALSE(SetNoteOnOrderLine(1, false));
    dialogs->inputs = {QString("44")};
    EXPECT_TRUE(SetNoteOnOrderLine(1, false));
    EXPECT_EQ(lines()[0]->Prim, 2);
}

TEST_F(Adjust, CheckTabsUpToTenAndTheEleventhIsRefused) {
    const int table = TheModel().CurStol;
    Dobav_ChekClick();
    // An empty table gets no tab, so each check below is given a line before the next click.
    EXPECT_EQ(CheckTabCount(), 0) << "an empty table gets no tab";

    addLine(*borsch, 1, 0, table, 0);
    addLine(*tea, 1, 0, table, 1);
    TheModel().CurZak = 1;
    // With orders 0 and 1 holding lines and order 1 current, the rebuild shows two tabs. The click
    // then adds a third and moves to check 2.
    RebuildCheckTabs(table);
    Dobav_ChekClick();
    EXPECT_EQ(TheModel().CurZak, 2);
    EXPECT_EQ(ActiveCheckTabOrder(), 2);
    EXPECT_EQ(CheckTabCount(), 3);
    EXPECT_EQ(TheHallWidgets()->PageControlKZ->tabText(2), CheckTabCaption(table, 2));
    EXPECT_FALSE(TheHallWidgets()->PageControlKZ->isHidden());
    EXPECT_EQ(eventTexts(41).size(), 1);

    // Checks 2 up to the last get a line each. The click is skipped on the last round, so the next
    // click is the one over the limit.
    for (int o = 2; o < OrdersPerTable; ++o) {
        addLine(*tea, 1, 0, table, o);
        if (o < OrdersPerTable - 1) {
            Dobav_ChekClick();
            EXPECT_EQ(TheModel().CurZak, o + 1);
        }
    }
    EXPECT_EQ(CheckTabCount(), 10);
    dialogs->messages.clear();
    Dobav_ChekClick();
    EXPECT_EQ(TheModel().CurZak, 9) << "the current check stays";
    EXPECT_EQ(CheckTabCount(), 10);
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_EQ(messageTexts()[0], "Количество чеков за один столик ограничено.");
}

TEST_F(Adjust, ThePopUpMenuDisablesSingleItemsForSeveralRows) {
    addLine(*borsch, 1);
    addLine(*tea, 1);
    auto item = [](const char* name) { return AForm1()->findChild<QAction*>(QString::fromLatin1(name)); };
    ASSERT_NE(PopupMenu3(), nullptr);
    for (const char* name : {"Vvod_Kol", "UdalL3", "RazdelBl", "SkidkM", "PerenesBl", "NaVinos", "Udal_Zakaz"})
        ASSERT_NE(item(name), nullptr) << name;
    select({0, 1});
    // PopupMenu3Popup works out which items are enabled from the current selection, so it is
    // called again after each select.
    PopupMenu3Popup();
    // With two rows selected, items that act on one line, or on the whole order, are disabled.
    for (const char* name : {"Vvod_Kol", "SkidkM", "Dobav_Chek", "PerenesZakaz", "Udal_Zakaz", "Prim_Stol"})
        EXPECT_FALSE(item(name)->isEnabled()) << name;
    // Items that apply to each selected line stay enabled for several rows.
    for (const char* name : {"UdalL3", "RazdelBl", "PerenesBl", "Dobav_Modif", "NaVinos", "Otmen_Prim"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
    select({0});
    PopupMenu3Popup();
    EXPECT_TRUE(item("Vvod_Kol")->isEnabled());
    EXPECT_TRUE(item("SkidkM")->isEnabled());
}

// The shortcuts of the one-line items (Enter, Insert, Ctrl+S...) work again
// once the rows that were selected are gone with the lines they showed.
TEST_F(Adjust, SingleLineItemsComeBackWhenTheSelectedRowsAreGone) {
    addLine(*borsch, 1);
    addLine(*tea, 1);
    addLine(*solyanka, 1);
    auto item = [](const char* name) { return AForm1()->findChild<QAction*>(QString::fromLatin1(name)); };
    ASSERT_NE(PopupMenu3(), nullptr);
    select({0, 1});
    ASSERT_FALSE(item("Vvod_Kol")->isEnabled());
    // Both selected lines go. The one-line items are checked without calling PopupMenu3Popup
    // again.
    item("UdalL3")->trigger();
    ASSERT_EQ(lines().size(), 1u);
    for (const char* name : {"Vvod_Kol", "Dobav_Otdel", "SkidkM", "PerenesZakaz"})
        EXPECT_TRUE(item(name)->isEnabled()) << name;
}

TEST_F(Adjust, TheTouchMenuRunsTheChosenItem) {
    addLine(*borsch, 1);
    addLine(*tea, 1);
    form->PageControl1->setCurrentIndex(TAForm1::PageHall);
    form->show();
    TheHallWidgets()->ButtonLabel_SensorPM->setEnabled(true);
    TheHallWidgets()->ButtonLabel_SensorPM->show();
    ASSERT_TRUE(TheHallWidgets()->ButtonLabel_SensorPM->isVisible());
    // Queues a handler for the touch menu dialog, then clicks the touch button. The handler
    // presses the button with this code if it is enabled; otherwise it rejects the dialog.
    auto press = [this](int code) {
        dialogs->dialogHandlers.push_back([code](QDialog& d) {
            auto& menu = static_cast<TAForm19&>(d);
            if (!menu.button(code)->isEnabled())
                return int(QDialog::Rejected);
            menu.button(code)->click();
            return int(QDialog::Accepted);
        });
        TheHallWidgets()->ButtonLabel_SensorPM->click();
    };
    select({0, 1});
    press(16); // "На вынос"
    // Exactly one dialog, the touch menu itself, is expected for this press.
    ASSERT_EQ(dialogs->dialogs.size(), 1) << dialogs->dialogs.join(",").toStdString();
    // Takeaway puts mark 2 on both selected lines.
    EXPECT_EQ(lines()[0]->Prim, 2);
    EXPECT_EQ(lines()[1]->Prim, 2);
    press(3); // quantity: not offered for two rows
    // Code 3 is disabled for two rows, so the handler rejects and no quantity prompt appears.
    EXPECT_TRUE(dialogs->prompts.isEmpty());
    select({0});
    dialogs->inputs = {QString("4")};
    press(3);
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 4);
    select({0});
    dialogs->inputs = {QString("20")};
    press(8);
    EXPECT_EQ(order().Skidka, 20);
}

TEST_F(Adjust, TheCustomerDisplayShowsEachChangeAndNothingForARefusedOne) {
    RecordingGuestDisplay display;
    GuestDisplay* before = GuestDisplayService();
    InstallGuestDisplay(&display);
    TheSettings().NadbObsluz = true;
    TheSettings().IzmNadbObsluz = true;
    TheSettings().NadbRub = 0;
    addLine(*borsch, 1); // 150
    struct C {
        void (*act)();
        const char* typed;
        const char* shown;
    };
    // Borsch costs 150. Discount 10 is shown. Service at 10% is taken of the discounted 135,
    // giving 13.5. With quantity 2 the total is 300 × 0.9 + 13.5 = 283.5, shown next to the
    // undiscounted 300. A refused entry, or a line that disappears, shows nothing.
    const C cases[] = {
        {&SkidkMClick, "10", "Установлена||Скидка: |10"},
        {&SkidkMClick, "abc", nullptr},
        {&ObsluzhMClick, "20", "Установлено||Обслуживание: |20"},
        {&ObsluzhMClick, "10%", "Установлено||Обслуживание: |13.5"}, // of the sum after the discount
        {&Vvod_KolClick, "+1", "Борщ|Итого: |283.5|300"},
        {&Vvod_KolClick, "0", nullptr}, // the line went: nothing to show
        // A dish added to the emptied order, which started clean: 2 × 40,
        // without the discount and the charge the last guest had.
        {[] { AddDishToOrder(*TheModel().ListTip[1]->Bludi[0], true, nullptr, true, 2); }, "", "Чай|Итого: |80|80"},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.typed);
        // Cleared each round, so each case sees only what its own action sent.
        display.shown.clear();
        select({0});
        dialogs->inputs = {QString::fromUtf8(c.typed)};
        c.act();
        EXPECT_EQ(display.shown, c.shown ? QStringList{QString::fromUtf8(c.shown)} : QStringList());
    }
    // The previous display is put back because the local recorder is destroyed when the test ends.
    InstallGuestDisplay(before);
}

TEST_F(Adjust, TheGuestCountComesFromThePanelListEvenWhileTheOrderIsLocked) {
    TheSettings().NadbObsluz = true;
    // With NadbRub 2 the charge is per guest: 3 guests × 20 gives the 60 checked below.
    TheSettings().NadbRub = 2; // per guest
    TheSettings().NadbObsluzVel = 20;
    addLine(*borsch, 1);
    ShowTableOrder(true, true);
    QComboBox* guests = TheHallWidgets()->OfficeComboBox_Klient;
    ASSERT_GE(guests->count(), 3);
    // The order is marked locked and ZapBD set first. Choosing a guest count must still apply, and
    // it clears ZapBD.
    order().ZapBD = true;
    TheDialogExchange().ZakazLocked = true;
    guests->setCurrentIndex(2);
    emit guests->activated(2);
    EXPECT_EQ(order().Klient, 3);
    EXPECT_FALSE(order().ZapBD);
    EXPECT_DOUBLE_EQ(ComputeOrderViewTotals(order(), TheSettings()).service, 60);
    // The lock lives in the shared dialog exchange, so it is undone for later tests.
    TheDialogExchange().ZakazLocked = false;
}

// A guest count chosen without a service charge per guest redraws nothing,
// and reaches the state file all the same.
TEST_F(Adjust, AChosenGuestCountReachesTheStateFile) {
    addLine(*borsch, 1);
    ShowTableOrder(true, true);
    // Saved once first, so the later tick has a file to update.
    ASSERT_TRUE(SaveStateFileNow().ok());
    QComboBox* guests = TheHallWidgets()->OfficeComboBox_Klient;
    ASSERT_GE(guests->count(), 3);
    guests->setCurrentIndex(2);
    emit guests->activated(2);
    ASSERT_EQ(order().Klient, 3);
    tickStateFile();
    // Klient is set back to 1 before the load, so the 3 can only come from the file.
    order().Klient = 1;
    ASSERT_EQ(LoadStateFile(), FileLoadResult::Loaded);
    EXPECT_EQ(order().Klient, 3);
}

TEST_F(Adjust, ThePictureItemShowsTheDishOfTheSelectedLine) {
    QDir().mkpath(ThePaths().FotoDir);
    // Only tea gets a picture file, so borsch shows that a dish without a picture opens nothing.
    ASSERT_TRUE(SaveJpeg(ThePaths().FotoDirBS + "tea.jpg", {120, 80}));
    tea->Foto = "tea.jpg";
    addLine(*borsch, 1); // no picture
    addLine(*tea, 1);
    // An item off the menu with tea's name opens nothing, so the picture is found through the menu
    // dish and not by name.
    addLine(*tea, 1).ID = -1; // an item off the menu of the same name
    QAction* item = AForm1()->findChild<QAction*>("FotoBlMZ");
    ASSERT_TRUE(item);
    EXPECT_TRUE(PopupMenu3()->actions().contains(item));
    struct C {
        int row;
        bool shown;
    };
    // Row 1 runs last, so the dialog exchange checked after the loop holds the values of the only
    // case that opened AForm61.
    for (const C c : {C{0, false}, C{2, false}, C{1, true}}) {
        SCOPED_TRACE(c.row);
        dialogs->dialogs.clear();
        select({c.row});
        item->trigger();
        EXPECT_EQ(dialogs->dialogs, c.shown ? QStringList{"AForm61"} : QStringList());
    }
    EXPECT_EQ(TheDialogExchange().DialogText, "Чай");
    EXPECT_EQ(TheDialogExchange().DialogId, 21);
    EXPECT_EQ(TheDialogExchange().DialogMode, 1);
}

TEST_F(Adjust, TouchFunctionTwoAsksForABarcode) {
    // The touch menu button 2 checked below is expected to be enabled with IspStrih set.
    TheSettings().IspStrih = true;
    addLine(*borsch, 1);
    form->PageControl1->setCurrentIndex(TAForm1::PageHall);
    form->show();
    TheHallWidgets()->ButtonLabel_SensorPM->setEnabled(true);
    TheHallWidgets()->ButtonLabel_SensorPM->show();
    select({0});
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& menu = static_cast<TAForm19&>(d);
        EXPECT_TRUE(menu.button(2)->isEnabled());
        menu.button(2)->click();
        return int(QDialog::Accepted);
    });
    // A nullopt input cancels the barcode prompt, so the order keeps its one line.
    dialogs->inputs = {std::nullopt}; // the barcode prompt cancelled
    TheHallWidgets()->ButtonLabel_SensorPM->click();
    EXPECT_EQ(TheDialogExchange().TouchAction, 2);
    ASSERT_EQ(dialogs->prompts.size(), 1);
    // The same entry is the order view's menu item, in its place after the first.
    const QList<QAction*> items = PopupMenu3()->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items[1]->objectName(), "VvodStrihRuch");
    EXPECT_EQ(lines().size(), 1u);
}

} // namespace
