/*
 * Tests the hall's smaller dialogs on the MenuFixture window: the dish removal reason, the
 * modifier list, the touch-screen functions menu, and captions taken from the language table.
 * Dialogs run through the scripted dialog service. Each queued handler answers the next dialog
 * shown, and queued message answers reply to confirmations. Results come back in TheDialogExchange
 * and the model's lists, which the tests read after each call. The touch-menu state is also
 * computed directly by ComputeTouchMenu from a context and the settings, with no window.
 */
#include "hall/adding/menu_fixture.h"

#include "hall/dialogs/modifier_dialog.h"
#include "hall/dialogs/removal_reason_dialog.h"
#include "hall/orderview/order_view.h"
#include "hall/dialogs/touch_menu_dialog.h"

#include <QAction>
#include <QLabel>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>

namespace {
// Appends a removal reason to the model list that the removal dialog fills its combo box from.
void AddReason(qint32 id, const QString& text) {
    auto r = std::make_unique<AListPrimUdalBl>();
    r->ID = id;
    r->Prim = text;
    TheModel().ListPrimUdalBl.push_back(std::move(r));
}
// Modifier texts in list order, used to check sorting and moves.
QStringList ModifierTexts() {
    QStringList out;
    for (const auto& m : TheModel().ListModif)
        out << m->Modif;
    return out;
}
} // namespace

class Dialogs_ : public MenuFixture {};

TEST_F(Dialogs_, RemovalReasonReusedCaseInsensitivelyOrAppended) {
    AddReason(3, "Ошибка официанта");
    // Builds a handler for the next dialog. It checks that the dialog starts with every reason and
    // the not-written-off choice, then types the text, sets the choice and presses OK.
    auto answer = [](const QString& text, bool spis) {
        return [text, spis](QDialog& dialog) {
            auto& f = dynamic_cast<TAForm10&>(dialog);
            EXPECT_EQ(f.ComboBox1->count(), int(TheModel().ListPrimUdalBl.size()));
            EXPECT_TRUE(f.RadioBox_NeSpis->isChecked());
            f.ComboBox1->setEditText(text);
            f.RadioBox_Spis->setChecked(spis);
            f.Button_OK->click();
            return dialog.result();
        };
    };
    // Once trimmed and compared without case, the padded text matches reason 3. Its ID is returned
    // and nothing is appended, and DialogValue2 1 marks the written-off choice.
    dialogs->dialogHandlers.push_back(answer("  ошибка ОФИЦИАНТА ", true));
    ASSERT_TRUE(ShowDishRemovalDialog());
    EXPECT_EQ(TheDialogExchange().DialogText, "ошибка ОФИЦИАНТА");
    EXPECT_EQ(TheDialogExchange().DialogId, 3);
    EXPECT_EQ(TheDialogExchange().DialogValue2, 1);
    EXPECT_EQ(TheModel().ListPrimUdalBl.size(), 1u);

    // An unknown reason is appended with ID 0, and DialogId stays 0.
    dialogs->dialogHandlers.push_back(answer("Гость передумал", false));
    ASSERT_TRUE(ShowDishRemovalDialog());
    EXPECT_EQ(TheDialogExchange().DialogId, 0);
    EXPECT_EQ(TheDialogExchange().DialogValue2, 0);
    ASSERT_EQ(TheModel().ListPrimUdalBl.size(), 2u);
    EXPECT_EQ(TheModel().ListPrimUdalBl[1]->Prim, "Гость передумал");
    EXPECT_EQ(TheModel().ListPrimUdalBl[1]->ID, 0);

    // Cancel: DialogOk false and the outputs cleared at the start.
    EXPECT_FALSE(ShowDishRemovalDialog());
    EXPECT_TRUE(TheDialogExchange().DialogText.isEmpty());
    EXPECT_EQ(TheDialogExchange().DialogId, 0);
}

TEST_F(Dialogs_, ModifierListRules) {
    addModifier(5, "Острый");
    addModifier(2, "без лука");
    addModifier(9, "Аль денте");
    // With three modifiers the last row is 2, so 7 is held down to 2.
    TheMenuState().ModifIndex = 7; // beyond the last: held to the last row
    TAForm11 f;
    EXPECT_EQ(f.selectedRow(), 2);
    EXPECT_EQ(f.ListViewMModel->rowCount(), 3);
    // Column 1 holds the text, and row 1 is the second modifier added.
    EXPECT_EQ(f.ListViewMModel->data(f.ListViewMModel->index(1, 1), Qt::DisplayRole).toString(), "без лука");

    // An exact duplicate is refused with the message; a new one is appended with ID 0 and selected.
    f.Edit_Modif->setText("Острый");
    f.Button_Modif_DobavClick();
    EXPECT_EQ(messageTexts(), QStringList{"Такой модификатор уже существует"});
    EXPECT_EQ(TheModel().ListModif.size(), 3u);
    // The surrounding spaces and the apostrophe are dropped, leaving "Средний!".
    f.Edit_Modif->setText(" Средний'! ");
    f.Button_Modif_DobavClick();
    ASSERT_EQ(TheModel().ListModif.size(), 4u);
    EXPECT_EQ(TheModel().ListModif[3]->Modif, "Средний!"); // local mode keeps "!"
    EXPECT_EQ(TheModel().ListModif[3]->ID, 0);
    EXPECT_EQ(f.selectedRow(), 3);
    EXPECT_TRUE(TheModel().PoslChanged);

    // Sorting by text ignores case; the same column again reverses; the selection follows.
    f.selectRow(0); // Острый
    // Sorted by text without case: Аль денте, без лука, Острый, Средний!. The selected Острый
    // moves from row 0 to row 2.
    f.ListViewMColumnClick(1);
    EXPECT_EQ(ModifierTexts(), (QStringList{"Аль денте", "без лука", "Острый", "Средний!"}));
    EXPECT_EQ(f.selectedRow(), 2);
    f.ListViewMColumnClick(1);
    EXPECT_EQ(ModifierTexts(), (QStringList{"Средний!", "Острый", "без лука", "Аль денте"}));
    // Column 0 orders here by ID ascending: Средний! 0, без лука 2, Острый 5, Аль денте 9.
    f.ListViewMColumnClick(0);
    EXPECT_EQ(ModifierTexts(), (QStringList{"Средний!", "без лука", "Острый", "Аль денте"}));

    // Drag and drop: onto a row, or below the last to the end.
    EXPECT_EQ(MoveModifier(0, 2), 2);
    EXPECT_EQ(ModifierTexts(), (QStringList{"без лука", "Острый", "Средний!", "Аль денте"}));
    EXPECT_EQ(MoveModifier(0, 99), 3);
    EXPECT_EQ(ModifierTexts().last(), "без лука");

    // Delete asks; No keeps, Yes removes and selects the same row.
    f.selectRow(1);
    // The first click uses the queued No. The second click finds no queued answer, and the test
    // expects the modifier to be gone.
    dialogs->answers.push_back(MsgAnswer::No);
    f.Button_Modif_UdalClick();
    EXPECT_EQ(TheModel().ListModif.size(), 4u);
    EXPECT_EQ(dialogs->messages.last().text.trimmed(), "Удалить модификатор Средний! из списка?");
    f.Button_Modif_UdalClick();
    EXPECT_EQ(TheModel().ListModif.size(), 3u);
    EXPECT_EQ(f.selectedRow(), 1);
}

TEST_F(Dialogs_, ModifierApplyOrEsc) {
    addModifier(5, "Острый");
    addModifier(2, "Без лука");
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm11&>(d);
        // Clicking row 1 copies its text into the edit box before Vstav applies it.
        f.ListViewMClick(1);
        EXPECT_EQ(f.Edit_Modif->text(), "Без лука");
        f.Button_Modif_VstavClick();
        return d.result();
    });
    EXPECT_TRUE(ShowModifiersDialog());
    EXPECT_EQ(TheDialogExchange().DialogText2, "Без лука");
    // DialogId is the chosen modifier's ID 2, and ModifIndex keeps row 1 for the next opening.
    EXPECT_EQ(TheDialogExchange().DialogId, 2);
    EXPECT_EQ(TheMenuState().ModifIndex, 1);

    // The outputs are cleared by hand, so the checks below show that the rejected dialog wrote
    // nothing.
    TheDialogExchange().DialogText2.clear();
    TheDialogExchange().DialogId = 0;
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        d.reject(); // Esc
        return d.result();
    });
    EXPECT_FALSE(ShowModifiersDialog());
    EXPECT_TRUE(TheDialogExchange().DialogText2.isEmpty());
    EXPECT_EQ(TheDialogExchange().DialogId, 0);
}

// A plain TEST with no fixture, so it resets the settings itself at the start and at the end.
TEST(TouchMenu, EnablingByTheSelection) {
    ResetSettings();
    const Settings& s = TheSettings();
    // Button indexes into the enabled and visible arrays and into TouchButtonNames.
    enum {
        DobavOtdel = 1,
        VvodKol = 3,
        Udal = 4,
        Razdel = 5,
        Skidk = 8,
        PerenesBl = 10,
        PerenesZakaz = 11,
        UdalZakaz = 12,
        AddModif = 14,
        Prigot = 15,
        Podano = 17,
        Foto = 19,
        PrimStol = 20
    };
    struct Case {
        const char* name;
        TouchMenuContext c;
        std::vector<int> enabled;
        std::vector<int> disabled;
    };
    // The contexts are built by position, and each case name tells what its context changes. Only
    // the buttons listed are checked in each case.
    const Case cases[] = {
        {"nothing selected",
         {0, false, false, true, false},
         {DobavOtdel, Skidk, PerenesZakaz, UdalZakaz, PrimStol},
         {VvodKol, Udal, PerenesBl, AddModif, Podano, Foto}},
        {"one line", {1, false, false, true, false}, {VvodKol, Udal, PerenesBl, AddModif, Skidk, Foto, UdalZakaz}, {}},
        {"special row", {1, true, false, true, false}, {Skidk, Razdel}, {VvodKol, Udal, Prigot}},
        {"delivery", {1, false, true, true, false}, {Skidk}, {VvodKol, Udal, Podano}},
        {"empty order", {0, false, false, false, false}, {Skidk}, {PerenesZakaz, UdalZakaz}},
        {"two rows",
         {2, false, false, true, false},
         {Udal, Razdel, PerenesBl, AddModif, Prigot, Podano},
         {VvodKol, Skidk, DobavOtdel, PerenesZakaz, UdalZakaz, Foto, PrimStol}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TouchMenuState st = ComputeTouchMenu(c.c, s);
        for (int code : c.enabled)
            EXPECT_TRUE(st.enabled[size_t(code)]) << TouchButtonNames[size_t(code)];
        for (int code : c.disabled)
            EXPECT_FALSE(st.enabled[size_t(code)]) << TouchButtonNames[size_t(code)];
    }

    // Visibility by the settings and the storage mode.
    Settings& w = TheSettings();
    // With ZaprDobOtdel and SoobKyh on, button 22 still depends on the storage mode: hidden for a
    // local context, shown once the context's network flag is set.
    w.ZaprDobOtdel = true;
    w.SoobKyh = true;
    TouchMenuState st = ComputeTouchMenu({}, w);
    EXPECT_FALSE(st.visible[1]);  // Dobav_Otdel
    EXPECT_FALSE(st.visible[2]);  // VvodStrihRuch without IspStrih
    EXPECT_FALSE(st.visible[9]);  // ObsluzhM
    EXPECT_FALSE(st.visible[22]); // OtprSoobKyh in local mode
    TouchMenuContext net;
    net.network = true;
    st = ComputeTouchMenu(net, w);
    EXPECT_TRUE(st.visible[22]);
    EXPECT_FALSE(st.visible[23]); // OtprSoobBuhg without SoobBuhg
    ResetSettings();
}

TEST_F(Dialogs_, TouchMenuChoiceRunsThePopupItem) {
    // The button and the action are children of the form, which deletes them. They get the object
    // names the touch menu is matched against.
    auto* button = new QPushButton("Доп. функции", form.get());
    button->setObjectName("ButtonLabel_SensorPM");
    auto* item = new QAction(form.get());
    item->setObjectName("Dobav_Modif");
    int triggered = 0;
    QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
    TheSettings().IspSensor = true; // the order panel shows the button in touch-screen mode
    // Qt reports a widget as visible only when its parents are shown too, so the form is shown
    // before the button.
    form->show();
    button->show();

    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm19&>(d);
        EXPECT_FALSE(f.button(14)->isEnabled()); // no line selected: Add_Modif off
        f.button(0)->click();                    // Vihod
        return d.result();
    });
    ASSERT_TRUE(button->isVisible());
    ButtonLabel_SensorPMClick();
    EXPECT_EQ(dialogs->dialogs.size(), 1);
    // Vihod closes the menu with action 0 and triggers nothing.
    EXPECT_EQ(TheDialogExchange().TouchAction, 0);
    EXPECT_EQ(triggered, 0);

    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm19&>(d);
        // With no line selected, button 14 starts disabled, so the handler enables it in order to
        // click it.
        f.button(14)->setEnabled(true);
        EXPECT_TRUE(f.button(14)->isEnabled());
        f.button(14)->click();
        EXPECT_EQ(TheDialogExchange().TouchAction, 14);
        return d.result();
    });
    ButtonLabel_SensorPMClick();
    EXPECT_EQ(TheDialogExchange().TouchAction, 14);
    // Choice 14 triggers the action named Dobav_Modif exactly once.
    EXPECT_EQ(triggered, 1);

    // A hidden button opens nothing.
    button->hide();
    // The dialog count is saved before the click to show that a hidden button opens nothing.
    const int runs = dialogs->dialogs.size();
    ButtonLabel_SensorPMClick();
    EXPECT_EQ(dialogs->dialogs.size(), runs);
}

TEST_F(Dialogs_, TouchMenuButtonsWithoutTheirPopupItemAreDisabled) {
    // "Добавить чек" has its pop-up item; "Примечание к столику" has none.
    for (const char* name : {"Dobav_Chek", "Prim_Stol"})
        delete form->findChild<QAction*>(name);
    // The loop removes any actions the form already has under both names; deleting a null pointer
    // does nothing. Only Dobav_Chek then gets a fresh action.
    auto* item = new QAction(form.get());
    item->setObjectName("Dobav_Chek");
    TheSettings().IspSensor = true;
    dialogs->dialogHandlers.push_back([](QDialog& d) {
        auto& f = dynamic_cast<TAForm19&>(d);
        EXPECT_TRUE(f.button(7)->isEnabled());   // Dobav_Chek
        EXPECT_FALSE(f.button(20)->isEnabled()); // Prim_Stol
        EXPECT_TRUE(f.button(0)->isEnabled());   // Vihod needs no item
        // The handler presses nothing and returns Rejected as the dialog result.
        return int(QDialog::Rejected);
    });
    ShowTouchFunctionsMenu();
    // The service logged exactly one dialog, under the name AForm19.
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm19"});
}

TEST_F(Dialogs_, CaptionsFromTheLanguageStopAtALineTooLong) {
    // Built-in table 0 is loaded, and the size check keeps the indexes used below inside it.
    TheLangState().Memo1 = BuiltInLangTable(0);
    ASSERT_GT(TheLangState().Memo1.size(), 1073);
    {
        TAForm11 f;
        EXPECT_EQ(f.windowTitle(), TheLangState().Memo1[838]);
        EXPECT_EQ(f.LabelModif->text(), TheLangState().Memo1[840]);
        // The add button's caption gets a leading space before its language line.
        EXPECT_EQ(f.Button_Modif_Dobav->text(), " " + TheLangState().Memo1[203]);
        EXPECT_EQ(f.ListViewMModel->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
                  TheLangState().Memo1[838]);
    }
    // Button_OK may hold 12 characters: from there on the design captions stay.
    TheLangState().Memo1[261] = "Подтвердить удаление";
    // "Подтвердить удаление" is 20 characters, over the 12 allowed, so Button_OK and the captions
    // after it keep their design text. RadioBox_NeSpis is set before it and still takes its
    // language line.
    TAForm10 f;
    EXPECT_EQ(f.RadioBox_NeSpis->text(), TheLangState().Memo1[471]);
    EXPECT_EQ(f.Button_OK->text(), "OK");
    EXPECT_EQ(f.Button_Cansel->text(), "Отмена");
    EXPECT_EQ(TheDialogExchange().LangError, 5);
}
