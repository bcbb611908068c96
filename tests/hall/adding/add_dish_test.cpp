/*
 * Checks how a dish joins the current table's order: stop-list remainders, merging with an
 * existing line, mandatory modifiers, the first line of an empty order, quantity and password
 * prompts, function keys, the state file and price changes. Tests call AddDishToOrder directly or
 * drive the menu widgets. The fixture's scripted dialog service stands in for message boxes,
 * prompts and dialogs: answers, inputs and handlers are queued before the call that needs them,
 * and shown messages and prompts are recorded for the checks. The Adding fixture turns the stop
 * list on and gives each dish a remainder of 100, so only tests that lower KolSL meet it.
 */
#include "hall/adding/menu_fixture.h"

#include "core/db/db_common.h"
#include "core/refresh/refresh_timer.h"
#include "core/storage/statefile.h"

#include "hall/dialogs/modifier_dialog.h"
#include "hall/adding/add_dish.h"
#include "hall/adding/function_keys.h"
#include "hall/tables/table_buttons.h"
#include "shell/modes.h"

#include <QComboBox>
#include <QListWidget>
#include <QToolButton>
#include <QMenu>
#include <QTimer>
#include <QTreeView>
#include <vector>

namespace {

// The modifier dialog's handler: applies row `row`, after an optional side effect.
std::function<int(QDialog&)> ApplyModifier(int row, std::function<void()> meanwhile = {}) {
    // The handler runs `meanwhile` while the dialog is open and before the row is chosen, so a
    // test can change state as something running during the dialog would. The dynamic_cast throws
    // if any other dialog arrives, so the test fails loudly instead of applying a row to the wrong
    // form.
    return [row, meanwhile](QDialog& dialog) {
        auto& form = dynamic_cast<TAForm11&>(dialog);
        if (meanwhile)
            meanwhile();
        form.selectRow(row);
        form.Button_Modif_VstavClick();
        return dialog.result();
    };
}

// Notes whether the network refresh timer runs while each message box is up.
class TimerWatchingDialogs : public ScriptedDialogService {
public:
    MsgAnswer message(const MessageRequest& request) override {
        // A missing timer counts as not running; the scripted service still gives the answer, so
        // the probe changes only what is recorded.
        QTimer* timer = RefreshTimer();
        runningDuring.push_back(timer && timer->isActive());
        return ScriptedDialogService::message(request);
    }
    std::vector<bool> runningDuring;
};

} // namespace

class Adding : public MenuFixture {
protected:
    // Gives borsch, solyanka and tea a remainder of 100, so no addition is stopped unless a test
    // lowers KolSL.
    void SetUp() override {
        MenuFixture::SetUp();
        TheSettings().IspStopList = true;
        TheSettings().StopListBl = 1;
        for (AListBl* dish : {borsch, solyanka, tea})
            dish->KolSL = 100;
    }
};

TEST_F(Adding, StopListCases) {
    struct Case {
        double remainder;
        double quantity;
        bool beskon;
        bool added;
        double remainderAfter;
        QString message;
    };
    // A whole quantity is taken from the remainder (5 - 2 = 3), and reaching 0 shows the finished
    // message. A quantity above the remainder is refused without a message, 0.5 leaves the
    // remainder alone, and Beskon skips the check.
    const Case cases[] = {
        {2, 3, false, false, 2, {}},                             // above the remainder: silent refusal
        {2, 2, false, true, 0, "Данное блюдо уже закончилось."}, // runs out
        {5, 0.5, false, true, 5, {}},                            // weighed: not counted
        {5, 2, false, true, 3, {}},
        {1, 4, true, true, 1, {}}, // unlimited: never stopped
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        // Lines and messages are cleared per case, so each case sees only its own effects.
        lines().clear();
        dialogs->messages.clear();
        borsch->KolSL = c.remainder;
        borsch->Beskon = c.beskon;
        AListStolB* line = AddDishToOrder(*borsch, true, nullptr, true, c.quantity);
        EXPECT_EQ(line != nullptr, c.added);
        EXPECT_EQ(lines().size(), c.added ? 1u : 0u);
        EXPECT_DOUBLE_EQ(borsch->KolSL, c.remainderAfter);
        EXPECT_EQ(messageTexts(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_F(Adding, NoRefreshCanRunWhileTheStopListBoxIsUp) {
    // An interval of 10000 keeps the timer from firing during the test, so any activity recorded
    // comes from its being started, not from a tick.
    TheSettings().DbMode = 2; // network mode: the sync rule runs the timer
    RefreshTimer()->setInterval(10000);
    showMenu();
    borsch->KolSL = 1;
    dialogs.reset();
    auto watch = std::make_unique<TimerWatchingDialogs>();
    // The raw pointer is taken before ownership moves into `dialogs`, which keeps the probe alive
    // to the end of the test.
    TimerWatchingDialogs* probe = watch.get();
    dialogs = std::move(watch);
    EXPECT_TRUE(AddSelectedDishPaused(false));
    EXPECT_EQ(messageTexts(), QStringList{"Данное блюдо уже закончилось."});
    ASSERT_EQ(probe->runningDuring.size(), 1u);
    EXPECT_FALSE(probe->runningDuring[0]);   // a refresh there could reload the menu under the addition
    EXPECT_TRUE(RefreshTimer()->isActive()); // restarted by the rule when the addition ended
}

TEST_F(Adding, RunningOutTakesTheDishOffTheMenuWithNulOtklBl) {
    // Running out with NulOtklBl also clears Blud_Isp and drops the dish from ListBlVid, leaving
    // solyanka the only visible dish of the two.
    TheSettings().NulOtklBl = true;
    showMenu();
    ASSERT_EQ(TheModel().ListBlVid.size(), 2u);
    borsch->KolSL = 2;
    ASSERT_TRUE(AddDishToOrder(*borsch, true, nullptr, true, 2));
    EXPECT_EQ(messageTexts(), QStringList{"Данное блюдо уже закончилось. И поэтому оно будет исключено из меню."});
    EXPECT_FALSE(borsch->Blud_Isp);
    EXPECT_EQ(TheModel().ListBlVid, std::vector<AListBl*>{solyanka});
    EXPECT_TRUE(TheModel().PoslChanged); // local mode: the data file keeps the remainder
}

TEST_F(Adding, RemainderShrunkDuringTheModifierDialogAddsNothing) {
    TheSettings().NulOtklBl = true;
    showMenu();
    addModifier(4, "Без сметаны");
    borsch->ObzModif = true;
    borsch->KolSL = 3;
    // The remainder is 3 when the addition starts and 1 once the handler has run, so asking for 2
    // must be refused after the dialog; the message gives the current amount and nothing is
    // subtracted.
    dialogs->dialogHandlers.push_back(ApplyModifier(0, [this] { borsch->KolSL = 1; }));
    EXPECT_EQ(AddDishToOrder(*borsch, true, nullptr, true, 2), nullptr);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(messageTexts(), QStringList{"Добавление блюда невозможна так, как его количество равно 1."});
    EXPECT_DOUBLE_EQ(borsch->KolSL, 1);
    EXPECT_FALSE(borsch->Blud_Isp);
}

TEST_F(Adding, MergingFollowsNotesModifiersAndTheSetting) {
    struct Case {
        const char* name;
        bool neSum;
        quint8 prim;
        QString modif;
        size_t lines;
    };
    // The second tea joins the first only if the first has no note, no modifier, and NeSumBlDoZk
    // is off. A join doubles Kol and resets DAT_OTM from the ready mark to 1, since the new
    // portion still has to be cooked.
    const Case cases[] = {
        {"plain", false, 0, {}, 1},
        {"note on the first", false, 1, {}, 2},
        {"modifier on the first", false, 0, "Острый", 2},
        {"setting against merging", true, 0, {}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines().clear();
        TheSettings().NeSumBlDoZk = c.neSum;
        AListStolB* first = AddDishToOrder(*tea, true, nullptr, true, 1);
        ASSERT_TRUE(first);
        first->Prim = c.prim;
        first->Modif = c.modif;
        first->DAT_OTM = 46000; // marked ready
        AListStolB* second = AddDishToOrder(*tea, true, nullptr, true, 1);
        ASSERT_TRUE(second);
        EXPECT_EQ(lines().size(), c.lines);
        if (c.lines == 1) {
            EXPECT_EQ(second, first);
            EXPECT_DOUBLE_EQ(first->Kol, 2);
            EXPECT_DOUBLE_EQ(first->DAT_OTM, 1); // more to cook: not ready any more
        }
    }
}

TEST_F(Adding, SplitNeverMergesCopiesTheModifierAndLeavesTheRemainder) {
    borsch->KolSL = 5;
    borsch->ObzModif = true;
    AListStolB source;
    InitOrderLine(source);
    source.Modif = "Без лука";
    source.IDModif = 9;
    // Called with false and a source line: two calls give two lines, the copy takes Modif and
    // IDModif from the source, and no dialog opens even though ObzModif is set.
    AddDishToOrder(*borsch, false, &source, true, 1);
    AListStolB* line = AddDishToOrder(*borsch, false, &source, true, 1);
    ASSERT_TRUE(line);
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_EQ(line->Modif, "Без лука");
    EXPECT_EQ(line->IDModif, 9);
    EXPECT_DOUBLE_EQ(borsch->KolSL, 5);
    EXPECT_TRUE(dialogs->dialogs.isEmpty()); // no modifier dialog for a split
}

TEST_F(Adding, MandatoryModifier) {
    addModifier(4, "Без сметаны");
    borsch->ObzModif = true;

    // Cancelled: nothing is added.
    EXPECT_EQ(AddDishToOrder(*borsch, true, nullptr, true, 1), nullptr);
    // No handler is queued, so the modifier dialog closes without a choice and nothing is added.
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(dialogs->dialogs, QStringList{"AForm11"});

    dialogs->dialogHandlers.push_back(ApplyModifier(0));
    AListStolB* line = AddDishToOrder(*borsch, true, nullptr, true, 1);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->Modif, "Без сметаны");
    EXPECT_EQ(line->IDModif, 4);

    // Network mode: a modifier the database does not know yet is refused.
    TheSettings().DbMode = 2;
    // The modifier with ID 0 stands for one the database has not saved; row 1 picks it, the
    // addition is refused with a message, and the earlier line stays the only one.
    addModifier(0, "Новый");
    dialogs->dialogHandlers.push_back(ApplyModifier(1));
    EXPECT_EQ(AddDishToOrder(*borsch, true, nullptr, true, 1), nullptr);
    EXPECT_EQ(lines().size(), 1u);
    ASSERT_FALSE(dialogs->messages.isEmpty());
    EXPECT_TRUE(dialogs->messages.last().text.contains("ещё не сохранён"));
}

TEST_F(Adding, FirstDishOfAnEmptyOrder) {
    TheSettings().IspDopStol = true;
    TheModel().NomCheta = 41;
    TheModel().CurStolK->Skidka = 15;
    order().ZapBD = true;
    order().BPChek = true;
    ASSERT_TRUE(AddDishToOrder(*tea, true, nullptr, true, 1));
    // The order number is NomCheta + 1 (41 gives 42), the table's discount 15 is copied into the
    // order, ZapBD and BPChek are cleared and DAT_IZM is set.
    EXPECT_EQ(order().NChek, 42);
    EXPECT_EQ(order().Skidka, 15);
    EXPECT_FALSE(order().ZapBD);
    EXPECT_FALSE(order().BPChek);
    EXPECT_GT(order().DAT_IZM, 0);
    EXPECT_DOUBLE_EQ(lines()[0]->Cena, 40);

    // The second dish keeps the number.
    ASSERT_TRUE(AddDishToOrder(*borsch, true, nullptr, true, 1));
    EXPECT_EQ(order().NChek, 42);
}

TEST_F(Adding, NewOrderTakesTheLoggedInWorkerNotTheLastCodeTyped) {
    TheSettings().IspCvOfPar = true;
    // Two waiters with distinct codes; the pin typed last belongs to worker 8 while worker 7 is
    // logged in, so the order must take 7.
    for (auto [id, name, code] : {std::tuple{7, "Анна", "111"}, std::tuple{8, "Борис", "222"}}) {
        auto ob = std::make_unique<AListOB>();
        ob->ID = id;
        ob->Naim_OB = name;
        ob->Parol = code;
        ob->Otvets = RoleWaiter;
        TheModel().ListOB.push_back(std::move(ob));
    }
    TheAccessState().WaiterLoggedOut = false;
    TheAccessState().LogWorkerId = 7;
    TheDialogExchange().PinCode = "222"; // Борис typed a code somewhere else
    ASSERT_TRUE(AddDishToOrder(*tea, true, nullptr, true, 1));
    EXPECT_EQ(order().ID_OB, 7);
    EXPECT_EQ(order().Naim_OB, "Анна");

    // Logged out: nobody is made the worker.
    lines().clear();
    // The worker is cleared by hand so the check below shows that a logged-out addition sets none.
    order().ID_OB = 0;
    order().Naim_OB.clear();
    TheAccessState().WaiterLoggedOut = true;
    ASSERT_TRUE(AddDishToOrder(*tea, true, nullptr, true, 1));
    EXPECT_EQ(order().ID_OB, 0);
}

TEST_F(Adding, SelectedDishWithQuantityPrompt) {
    showMenu();
    TheMenuWidgets()->ListBox2->setCurrentRow(1); // Солянка
    TheSettings().DobBlKol = true;

    // A cancelled prompt adds nothing, "2,5" adds 2.5 portions with the dish name as the caption,
    // and "abc" falls back to 1, giving 3.5 on the same line.
    dialogs->inputs.push_back(std::nullopt); // cancelled
    EXPECT_FALSE(AddSelectedDish(false));
    EXPECT_TRUE(lines().empty());

    dialogs->inputs.push_back(QString("2,5"));
    EXPECT_TRUE(AddSelectedDish(false));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->ID, 12);
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 2.5);
    EXPECT_EQ(dialogs->prompts.last(), "Солянка");

    dialogs->inputs.push_back(QString("abc")); // no number: taken as 1
    EXPECT_TRUE(AddSelectedDish(false));
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 3.5);

    TheDialogExchange().ZakazLocked = true;
    EXPECT_FALSE(AddSelectedDish(false));
    EXPECT_DOUBLE_EQ(lines()[0]->Kol, 3.5);
}

TEST_F(Adding, OrderPasswordGuardsAddingUnlessWorkersLogIn) {
    showMenu();
    TheSettings().IspParolZakaz = true;
    TheSettings().ParolZakaz = "4321";
    // A wrong password refuses the addition and the right one allows it. With IspDanBO and
    // IspCvOfPar both on, adding asks nothing, so the prompt count stays the same.
    dialogs->inputs.push_back(QString("1111"));
    EXPECT_FALSE(AddSelectedDish(false));
    dialogs->inputs.push_back(QString("4321"));
    EXPECT_TRUE(AddSelectedDish(false));
    TheSettings().IspDanBO = true;
    TheSettings().IspCvOfPar = true;
    const int asked = dialogs->prompts.size();
    EXPECT_TRUE(AddSelectedDish(false));
    EXPECT_EQ(dialogs->prompts.size(), asked);
}

TEST_F(Adding, FunctionKeys) {
    showMenu();
    // F5 with an empty slot does nothing.
    EXPECT_FALSE(AddKeyDish(5));
    EXPECT_TRUE(lines().empty());

    TheMenuWidgets()->ListBox2->setCurrentRow(0); // Борщ
    EXPECT_TRUE(BindDishToKey(5));
    // ListBlF is indexed by key number minus one, so F5 is slot 4.
    EXPECT_EQ(TheModel().ListBlF[4]->ID, 11);
    EXPECT_TRUE(KeySlotUsed(5));
    EXPECT_TRUE(AddKeyDish(5));
    ASSERT_EQ(lines().size(), 1u);
    EXPECT_EQ(lines()[0]->Naim, "Борщ");

    // Rebinding an used key asks first; No keeps it.
    TheMenuWidgets()->ListBox2->setCurrentRow(1);
    dialogs->answers.push_back(MsgAnswer::No);
    EXPECT_FALSE(BindDishToKey(5));
    EXPECT_EQ(TheModel().ListBlF[4]->ID, 11);
    EXPECT_TRUE(dialogs->messages.last().text.contains("Данная клавиша уже занята блюдом Борщ. Заменить?"));
    dialogs->answers.push_back(MsgAnswer::Yes);
    EXPECT_TRUE(BindDishToKey(5));
    EXPECT_EQ(TheModel().ListBlF[4]->ID, 12);

    // The pop-up ticks the used keys only.
    PopupMenuCLB22Popup(TheMenuWidgets()->PopupMenuCLB22);
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(TheMenuWidgets()->MM_F[n - 1]->isChecked(), n == 5) << n;

    // A dish that left the menu, outside the hall, or a locked order: nothing.
    TheSettings().WorkMode = 3;
    EXPECT_FALSE(AddKeyDish(5));
    TheSettings().WorkMode = 1;
    TheDialogExchange().ZakazLocked = true;
    EXPECT_FALSE(AddKeyDish(5));
    TheDialogExchange().ZakazLocked = false;
    TheModel().ListBlF[4]->ID = 999;
    EXPECT_FALSE(AddKeyDish(5));
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(Adding, DeliveryOrdersTakeNoDishesFromTheMenu) {
    showMenu();
    // ID_Dost marks the order as a delivery; a selected dish and a bound F1 are both refused.
    order().ID_Dost = 3;
    TheModel().ListBlF[0]->ID = 11;
    TheModel().ListBlF[0]->Naim = "Борщ";
    EXPECT_FALSE(AddSelectedDish(false));
    EXPECT_FALSE(AddKeyDish(1));
    EXPECT_TRUE(lines().empty());
}

// The order is created when its first line comes, in local mode too: the
// kitchen tickets and the kitchen screen read that time. Later lines keep it.
TEST_F(Adding, TheFirstLineGivesTheOrderItsCreationTime) {
    TheSettings().WorkMode = 1;
    showMenu();
    QListWidget* dishes = TheMenuWidgets()->ListBox2;
    ASSERT_GE(dishes->count(), 1);
    ASSERT_DOUBLE_EQ(order().DAT_SOZD, 0);
    // The creation time must fall between the server time just before the click and just after it.
    const TDateTime before = ServerNow();
    dishes->setCurrentRow(0);
    TheMenuWidgets()->ListBox2Check->click();
    ASSERT_EQ(lines().size(), 1u);
    const TDateTime created = order().DAT_SOZD;
    EXPECT_GE(created, before);
    EXPECT_LE(created, ServerNow());
    // A second dish is added from the last row and must leave DAT_SOZD unchanged.
    dishes->setCurrentRow(dishes->count() - 1);
    TheMenuWidgets()->ListBox2Check->click();
    EXPECT_DOUBLE_EQ(order().DAT_SOZD, created);
}

// The state file's timer writes what was added even when the waiter has
// gone on to another table before it ticked.
TEST_F(Adding, TheStateFileKeepsADishAddedJustBeforeAnotherTableWasChosen) {
    TheSettings().KolStolik = 4;
    CreateTableButtons();
    showMenu();
    // Table 2 has an order already.
    auto tea2 = std::make_unique<AListStolB>();
    // Table 2 (index 1) gets an order line directly, without going through the menu.
    OrderLineFromDish(*tea2, *tea);
    tea2->Kol = 1;
    TheModel().ListStolK[1]->PLStol[0]->PLStol.push_back(std::move(tea2));
    TheMenuWidgets()->ListBox2->setCurrentRow(0); // Борщ
    TheMenuWidgets()->ListBox2Check->click();
    ASSERT_EQ(lines().size(), 1u);
    TheHallWidgets()->TableButtonsN[1]->click();
    ASSERT_EQ(TheModel().CurStol, 1);
    // The state file is written only now, after the current table has changed, while the borsch
    // line sits in table 1's order.
    tickStateFile();

    // Table 1's lines are freed in memory, so borsch can only come back from the state file.
    FreeRecordList(TheModel().ListStolK[0]->PLStol[0]->PLStol);
    ASSERT_EQ(LoadStateFile(), FileLoadResult::Loaded);
    const StolBList& stored = TheModel().ListStolK[0]->PLStol[0]->PLStol;
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->Naim_nBl, "Борщ");
}

// A dish ordered again after its price changed is charged at the new price
// on a line of its own; the first portion keeps the price it was ordered at.
TEST_F(Adding, ADishAddedAfterItsPriceChangedGetsALineOfItsOwn) {
    showMenu();
    TheMenuWidgets()->ListBox2->setCurrentRow(0); // Борщ, 150
    TheMenuWidgets()->ListBox2Check->click();
    ASSERT_EQ(lines().size(), 1u);
    // The menu price changes after the first portion; the next click must start a second line at
    // 170 and leave line one at 150.
    borsch->Cena = 170;
    TheMenuWidgets()->ListBox2Check->click();
    ASSERT_EQ(lines().size(), 2u);
    EXPECT_DOUBLE_EQ(lines()[0]->Cena, 150);
    EXPECT_DOUBLE_EQ(lines()[1]->Cena, 170);
    TheMenuWidgets()->ListBox2Check->click();
    ASSERT_EQ(lines().size(), 2u) << "at the same price it joins its line";
    EXPECT_DOUBLE_EQ(lines()[1]->Kol, 2);
}
