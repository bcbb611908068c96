// Table and modifier numbers typed on the hall screen: key sequences with
// their timing, posted as the keyboard sends them, on a clock the test moves.
#include "hall/entry/entry_fixture.h"

#include <vector>

namespace {
// One step of a sequence: a key (a digit as its character, or a key code),
// and the milliseconds that pass before it.
struct Step {
    int key; // Qt key code, or '0'..'9' for a digit
    // Steps come 10 ms apart unless a case says otherwise; 0 puts a key at the same millisecond as
    // the key before it.
    int afterMs = 10;
    // Adds KeypadModifier to a digit, or to a key code such as Qt::Key_Plus.
    bool keypad = false;
};
// It is negative, so it cannot clash with a digit or with a Qt key code.
constexpr int kEnd = -1; // the window's timer fires

struct TableCase {
    const char* name;
    int tables; // KolStolik
    std::vector<Step> keys;
    int expectedTable; // CurStol afterwards (0 = the start table: nothing chosen)
};
} // namespace

class NumberKeys : public EntryFixture {
protected:
    // The clock moves before each step. kEnd calls Timer2Timer directly instead of waiting for
    // Timer2 to fire, which keeps each case's timing exact.
    void run(const std::vector<Step>& keys) {
        for (const Step& s : keys) {
            clock.advance(s.afterMs);
            if (s.key == kEnd) {
                Timer2Timer();
            } else if (s.key >= '0' && s.key <= '9') {
                digit(char(s.key), s.keypad);
            } else {
                press(s.key, s.keypad ? Qt::KeypadModifier : Qt::NoModifier);
            }
        }
    }
};

TEST_F(NumberKeys, TableNumbers) {
    // The expected CurStol is the typed number less one: 12 gives 11, and 7 gives 6. A fourth
    // digit is dropped, so "1234" ends as 123 and gives 122; with 100 tables, though, 123 lies
    // beyond the tables and nothing is chosen, just as 25 is refused with 20 tables. In "digit
    // after the window", '3' comes 100 ms after Ctrl and '4' comes 1550 ms after it, so only 3
    // counts and the result is 2. A PageUp inside the window keeps "1" and then adds '4', which
    // gives 14 and so 13.
    const TableCase cases[] = {
        {"Ctrl 1 2 Enter", 150, {{Qt::Key_Control}, {'1'}, {'2'}, {Qt::Key_Return}}, 11},
        {"Ctrl 1 2 3 4, window ends", 150, {{Qt::Key_Control}, {'1'}, {'2'}, {'3'}, {'4'}, {kEnd, 1500}}, 122},
        {"Ctrl 1 2 3 4 with 100 tables", 100, {{Qt::Key_Control}, {'1'}, {'2'}, {'3'}, {'4'}, {kEnd, 1500}}, 0},
        {"Ctrl 0 Enter", 150, {{Qt::Key_Control}, {'0'}, {Qt::Key_Return}}, 0},
        {"PgUp 7 Enter", 150, {{Qt::Key_PageUp}, {'7'}, {Qt::Key_Return}}, 6},
        {"PgDn keypad 4 5", 150, {{Qt::Key_PageDown}, {'4', 10, true}, {'5', 10, true}, {kEnd, 1500}}, 44},
        {"keypad + 9 Enter", 150, {{Qt::Key_Plus, 10, true}, {'9'}, {Qt::Key_Return}}, 8},
        {"main keyboard + starts nothing", 150, {{Qt::Key_Plus}, {'9'}, {Qt::Key_Return}}, 0},
        {"digits without a start key", 150, {{'5'}, {Qt::Key_Return}}, 0},
        {"digit at the same millisecond dropped",
         150,
         {{Qt::Key_Control}, {'1'}, {'1', 0}, {'2'}, {Qt::Key_Return}},
         11},
        {"digit after the window", 150, {{Qt::Key_Control}, {'3', 100}, {'4', 1450}, {Qt::Key_Return}}, 2},
        {"table beyond the shown tables", 20, {{Qt::Key_Control}, {'2'}, {'5'}, {Qt::Key_Return}}, 0},
        {"second start key inside the window",
         150,
         {{Qt::Key_Control}, {'1'}, {Qt::Key_PageUp}, {'4'}, {Qt::Key_Return}},
         13},
    };
    for (const TableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the buttons for its table count, returns to the first table, clears
        // the entry state and stops the timer, so nothing carries over from the case before.
        TheSettings().KolStolik = c.tables;
        CreateTableButtons();
        SelectTableByIndex(0);
        ResetNumberEntryState();
        form->Timer2->stop();
        run(c.keys);
        EXPECT_EQ(TheModel().CurStol, c.expectedTable);
        // However an entry ends, by Enter or by the timer, it leaves no timer running, nothing
        // pending and an empty buffer.
        EXPECT_FALSE(form->Timer2->isActive());
        EXPECT_FALSE(TheNumberEntryState().TableEntryPending);
        EXPECT_TRUE(TheNumberEntryState().TableNumberBuffer.isEmpty());
    }
}

// Ctrl starts Timer2 with the entry window. Digits only fill the buffer, so the time left never
// grows, and the buffer holds at most three digits.
TEST_F(NumberKeys, StartKeyRunsTheWindowWhichDigitsDoNotExtend) {
    run({{Qt::Key_Control}});
    ASSERT_TRUE(form->Timer2->isActive());
    EXPECT_EQ(form->Timer2->interval(), kNumberEntryWindowMs);
    EXPECT_TRUE(TheNumberEntryState().TableEntryPending);
    const int left = form->Timer2->remainingTime();
    run({{'1'}, {'2'}});
    EXPECT_LE(form->Timer2->remainingTime(), left);
    EXPECT_EQ(TheNumberEntryState().TableNumberBuffer, "12");
    // A fourth digit is dropped.
    run({{'3'}, {'4'}});
    EXPECT_EQ(TheNumberEntryState().TableNumberBuffer, "123");
}

TEST_F(NumberKeys, KeysOutsideTheHallOrWithADialogOpenDoNothing) {
    SelectTableByIndex(0);
    // WorkMode 0 takes the window out of the hall, and the same keys then start no entry.
    TheSettings().WorkMode = 0;
    run({{Qt::Key_Control}, {'5'}, {Qt::Key_Return}});
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_EQ(TheModel().CurStol, 0);

    TheSettings().WorkMode = 1;
    // With a modal dialog open, the keys go to the dialog's field: the digit is typed there and no
    // table entry begins.
    QDialog other(form.get());
    auto* edit = new QLineEdit(&other);
    other.setModal(true);
    other.show();
    receiver = edit;
    run({{Qt::Key_Control}, {'5'}, {Qt::Key_Return}});
    EXPECT_FALSE(form->Timer2->isActive());
    EXPECT_EQ(TheModel().CurStol, 0);
    EXPECT_EQ(edit->text(), "5"); // the dialog's own field got its digit
}

TEST_F(NumberKeys, TableOfADisabledButtonIsNotChosen) {
    // Button index 4 is table 5, the one that Ctrl 5 Enter would choose. Because the button is
    // disabled, CurStol stays at the start table.
    TheHallWidgets()->TableButtonsN[4]->setEnabled(false);
    run({{Qt::Key_Control}, {'5'}, {Qt::Key_Return}});
    EXPECT_EQ(TheModel().CurStol, 0);
}

class ModifierKeys : public NumberKeys {
protected:
    void SetUp() override {
        NumberKeys::SetUp();
        // Modifiers are numbered by their place in ListModif: 1 is ID 7, 2 is ID 8 and 3 is ID 9.
        addModifier(7, "Без лука");
        addModifier(8, "Острый");
        addModifier(9, "С собой");
        first = &addLine("Суп");
        second = &addLine("Салат");
        // Fills the order view, so row 0 shows the first line and row 1 the second.
        ShowTableOrder(false, true);
    }
    // Clears the selection, then selects each listed row whole; an empty list leaves nothing
    // selected.
    void selectRows(std::initializer_list<int> rows) {
        QTreeView* view = TheHallWidgets()->ListView3;
        view->selectionModel()->clearSelection();
        for (int r : rows)
            view->selectionModel()->select(view->model()->index(r, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    AListStolB* first = nullptr;
    AListStolB* second = nullptr;
};

TEST_F(ModifierKeys, ModifierNumbers) {
    struct Case {
        const char* name;
        std::vector<Step> keys;
        std::initializer_list<int> rows;
        QString first, second;
        qint32 firstId;
    };
    // Shift 3 puts modifier 3 (ID 9) on both selected lines. Shift 4 is past the three modifiers
    // and Shift 0 names none, so neither changes anything, and no number does anything when no row
    // is selected.
    const Case cases[] = {
        {"Shift 3, window ends", {{Qt::Key_Shift}, {'3'}, {kEnd, 1500}}, {0, 1}, "С собой", "С собой", 9},
        {"Shift 2 Enter on one line", {{Qt::Key_Shift}, {'2'}, {Qt::Key_Return}}, {1}, "", "Острый", 0},
        {"Shift 4: no such modifier", {{Qt::Key_Shift}, {'4'}, {kEnd, 1500}}, {0, 1}, "", "", 0},
        {"Shift 0", {{Qt::Key_Shift}, {'0'}, {Qt::Key_Return}}, {0}, "", "", 0},
        {"no line selected", {{Qt::Key_Shift}, {'1'}, {Qt::Key_Return}}, {}, "", "", 0},
        {"keypad digit", {{Qt::Key_Shift}, {'1', 10, true}, {Qt::Key_Return}}, {0}, "Без лука", "", 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from lines without modifiers and with the view filled again.
        first->Modif.clear();
        first->IDModif = 0;
        second->Modif.clear();
        second->IDModif = 0;
        ShowTableOrder(false, true);
        selectRows(c.rows);
        // ZapBD is set before the keys: a line that gets a modifier must clear it, and an order
        // left untouched must keep it.
        order().ZapBD = true;
        run(c.keys);
        EXPECT_EQ(first->Modif, c.first);
        EXPECT_EQ(second->Modif, c.second);
        EXPECT_EQ(first->IDModif, c.firstId);
        const bool changed = !c.first.isEmpty() || !c.second.isEmpty();
        EXPECT_EQ(order().ZapBD, !changed);
    }
}

TEST_F(ModifierKeys, RefusedWhileLockedOrUnsavedInNetworkMode) {
    selectRows({0});
    TheDialogExchange().ZakazLocked = true;
    // While ZakazLocked is set, the number is refused and the line gets no modifier.
    ApplyModifierNumber("1");
    EXPECT_TRUE(first->Modif.isEmpty());
    TheDialogExchange().ZakazLocked = false;

    // A modifier the database does not know yet cannot go on a line there.
    TheModel().ListModif[0]->ID = 0;
    // DbMode 2 with a server host set. The mode goes back to 0 right after the call, so the later
    // steps run without it.
    TheSettings().DbMode = 2;
    TheSettings().ServerHost = "127.0.0.1";
    ApplyModifierNumber("1,9");
    TheSettings().DbMode = 0;
    EXPECT_TRUE(first->Modif.isEmpty());
    // Exactly one message is shown, and it is the refusal.
    ASSERT_EQ(messageTexts().size(), 1);
    EXPECT_TRUE(messageTexts()[0].startsWith("Модификатор не может быть присвоен"));

    // The order password is asked unless workers log in themselves.
    TheModel().ListModif[0]->ID = 7;
    TheSettings().IspParolZakaz = true;
    TheSettings().ParolZakaz = "4321";
    // dialogs->inputs answers the password prompt: a wrong password leaves the line as it was, and
    // the right one, 4321, puts modifier 1 on it.
    dialogs->inputs.push_back(QString("1111"));
    ApplyModifierNumber("1");
    EXPECT_TRUE(first->Modif.isEmpty());
    dialogs->inputs.push_back(QString("4321"));
    ApplyModifierNumber("1");
    EXPECT_EQ(first->Modif, "Без лука");
}
