/*
 * Tests the numeric keypad dialog TAForm7 and the PIN pad TAForm8 by feeding them scripted button
 * clicks and key events, then reading the shared dialog exchange. Each table case resets the
 * exchange, sets KeypadMode and DialogValue, builds a fresh dialog, runs its steps through Drive,
 * and then compares four things: the display text, DialogOk, the dialog's own result and the
 * returned DialogValue. ScriptedDialogService records beeps and modal runs, and runs queued
 * handlers, so ShowNumericKeypad can be driven without a person.
 */
#include "shell/keypad_dialog.h"
#include "shell/pin_pad_dialog.h"
#include "shell/keyboard_common.h"

#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <cmath>

namespace {

// A key sequence: "b:Name" clicks the button of that objectName, "k:X" sends
// key X ("0".."9", ".", "Enter", "Esc", "Del", "Back"), "p:X" sends X from
// the numeric pad ("*", "/", "+", "-", "0".."9", ".").
void Drive(QDialog& dialog, const QStringList& steps) {
    // The first two characters of a step are its kind prefix, and mid(2) gives the rest, so
    // "b:Button_OK" yields the object name "Button_OK" and "p:5" yields "5".
    for (const QString& s : steps) {
        const QString what = s.mid(2);
        if (s.startsWith(u"b:")) {
            auto* b = dialog.findChild<QPushButton*>(what);
            // An ASSERT inside a void helper returns only from Drive, so a missing button skips
            // the remaining steps while the case's checks still run and fail with the step's name.
            ASSERT_NE(b, nullptr) << what.toStdString();
            b->click();
            continue;
        }
        // Steps with "p:" carry KeypadModifier and "k:" steps carry none, so the dialog can tell
        // numeric-pad keys from the main row.
        Qt::KeyboardModifiers mods = s.startsWith(u"p:") ? Qt::KeypadModifier : Qt::NoModifier;
        int key = 0;
        QString text;
        if (what == u"Enter")
            key = Qt::Key_Return;
        else if (what == u"Esc")
            key = Qt::Key_Escape;
        else if (what == u"Del")
            key = Qt::Key_Delete;
        else if (what == u"Back")
            key = Qt::Key_Backspace;
        else {
            // For a single character such as "5" or "*", the Qt key code equals its character code
            // (Qt::Key_5 is 0x35), so the first UTF-16 unit is the key and the whole string is the
            // event text.
            key = what.at(0).unicode(); // digits and signs share their character codes
            text = what;
        }
        QKeyEvent press(QEvent::KeyPress, key, mods, text);
        // sendEvent delivers synchronously, so the dialog's display and the exchange are already
        // updated when Drive returns.
        QApplication::sendEvent(&dialog, &press);
    }
}

// Every test starts from ResetProgramState so settings and exchange values from earlier tests do
// not leak in; dialogs_ lives for the whole test and collects its beeps and modal runs.
class KeypadTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    ScriptedDialogService dialogs_;
};

struct KeypadCase {
    const char* mode;
    double value;
    QStringList steps;
    const char* display; // the display after the steps
    bool ok;             // closed with OK
    // The expected DialogValue after the steps; where ok is false it is the value given, because
    // nothing was returned.
    double result;       // DialogValue when closed
};

// Worked rows: mode "k" with 3, then "+", "5" and OK shows "+5" and returns 3+5=8. With "-", "5"
// it computes 3-5=-2, which becomes 0. In mode "t" the result is ten times the display: "7"
// returns 70, "12.3" returns 123, and an empty display returns -10. Mode "o" shows two decimals,
// so 2 plus the Plus10 step shows "12.00".
TEST_F(KeypadTest, KeySequencesGiveTheirValues) {
    const KeypadCase cases[] = {
        {"k", 1.5, {"b:Button_Plus1"}, "2", false, 1.5}, // integer part of 2.5
        {"k", 3, {"b:Button_Plus", "b:Button_5", "b:Button_OK"}, "+5", true, 8},
        {"k", 3, {"b:Button_Minus", "b:Button_5", "b:Button_OK"}, "-5", true, 0}, // below 0 becomes 0
        {"k", 3, {"p:+", "p:5", "k:Enter"}, "+5", true, 8},
        {"k",
         3,
         {"b:Button_Plus", "b:Button_Minus", "b:Button_2", "k:Enter"},
         "+2",
         true,
         5},                                                       // one operation at a time
        {"k", 2, {"b:Button_Plus", "b:Button_OK"}, "+", true, -1}, // no operand: no number
        {"k", 4, {"b:Button_Plus", "b:Button_Del", "b:Button_3", "b:Button_OK"}, "3", true, 3},
        {"k", 0, {"b:Button_Point", "b:Button_5", "b:Button_OK"}, "0.5", true, 0.5},
        {"k", 5, {"b:Button_Del", "b:Button_7", "b:Button_OK"}, "7", true, 7},
        {"k", 25, {"k:Back", "k:Back", "k:3"}, "3", false, 25}, // emptied: "0", replaced next
        {"k", 25, {"k:Del", "k:3"}, "23", false, 25},
        {"k", 1, {"p:*", "p:/", "p:/"}, "0", false, 1},      // +10, -10, -10 held at 0
        {"k", 7, {"k:4", "k:2", "k:Enter"}, "42", true, 42}, // the first digit replaces
        {"k", 7, {"p:4", "p:.", "p:5", "k:Enter"}, "4.5", true, 4.5},
        {"s", 15.7, {}, "15", false, 15.7},
        {"s",
         15.7,
         {"b:Button_Plus1", "p:*", "b:Button_Point", "k:.", "b:Button_2", "b:Button_5", "b:Button_OK"},
         "25",
         true,
         25}, // steps and point off
        {"t", 0, {"b:Button_7", "b:Button_OK"}, "7", true, 70},
        {"t", 0, {"k:1", "k:2", "k:.", "k:3", "k:Enter"}, "12.3", true, 123},
        {"t", 0, {"b:Button_OK"}, "", true, -10},                            // nothing typed
        {"t", 0, {"b:Button_Plus10", "b:Button_Plus", "p:+"}, "", false, 0}, // steps, + and - off
        {"o", 10, {"b:Button_Plus", "b:Button_Minus", "p:+", "p:-"}, "10.00", false, 10},
        {"o", 2, {"b:Button_Plus10", "b:Button_OK"}, "12.00", true, 12},
        {"o", 2.5, {"b:Button_Minus10"}, "0.00", false, 2.5},
        {"id", 100, {"b:Button_Minus1", "b:Button_OK"}, "99.00", true, 99},
        {"k", 3, {"k:Esc"}, "3", false, 3}, // Escape does nothing
    };
    for (const KeypadCase& c : cases) {
        // The exchange is reset and KeypadMode and DialogValue are set before the keypad is built,
        // because the display and enabled keys are set up at construction; "s" with 15.7 and no
        // steps already shows "15".
        ResetExchange();
        TheDialogExchange().KeypadMode = QString::fromLatin1(c.mode);
        TheDialogExchange().DialogValue = c.value;
        TAForm7 keypad;
        Drive(keypad, c.steps);
        const std::string label = std::string(c.mode) + " " + c.steps.join(' ').toStdString();
        EXPECT_EQ(keypad.EditVCh->text(), QString::fromLatin1(c.display)) << label;
        EXPECT_EQ(TheDialogExchange().DialogOk, c.ok) << label;
        // DialogOk and the QDialog result are checked separately, so a close path that sets only
        // one of them fails.
        EXPECT_EQ(keypad.result() == QDialog::Accepted, c.ok) << label;
        EXPECT_DOUBLE_EQ(TheDialogExchange().DialogValue, c.result) << label;
    }
}

// Nine pressed n times.
QStringList Nines(int n) {
    // Builds n clicks on the nine button; the tables append further steps with <<, so Nines(20) <<
    // "b:Button_OK" is 21 steps.
    QStringList keys;
    for (int i = 0; i < n; ++i)
        keys << QStringLiteral("b:Button_9");
    return keys;
}

// Amount modes "o", "id" and "so" stop at ten integer digits: twenty nines show "9999999999".
// Quantity modes stop at six: nine nines show "999999", which "t" returns as 9999990. A step that
// would cross the bound is refused and the next one is taken: 9999999995 refuses +10 but takes +1,
// giving "9999999996.00". An operand is held so that value plus operand stays within bounds:
// 999990 takes "+9" but not a second 9.
TEST_F(KeypadTest, NumbersStopAtWhatAnAmountOrAQuantityCanBe) {
    const KeypadCase cases[] = {
        // Amounts keep ten digits before the point, with their kopecks.
        {"o", 0, Nines(20) << "b:Button_OK", "9999999999", true, 9999999999},
        {"id", 0,
         Nines(11) << "b:Button_Point"
                   << "b:Button_9"
                   << "b:Button_9"
                   << "b:Button_OK",
         "9999999999.99", true, 9999999999.99},
        {"so", 0, Nines(14) << "k:Enter", "9999999999", true, 9999999999},
        {"o", 9999999995, {"b:Button_Plus10", "b:Button_Plus1"}, "9999999996.00", false, 9999999995},
        // Quantities, percents and table numbers six.
        {"k", 1,
         Nines(9) << "b:Button_Point"
                  << "b:Button_9"
                  << "b:Button_OK",
         "999999.9", true, 999999.9},
        {"s", 0, Nines(9) << "b:Button_OK", "999999", true, 999999},
        {"t", 0, Nines(9) << "b:Button_OK", "999999", true, 9999990},
        {"k", 999995, {"p:*", "b:Button_Plus1"}, "999996", false, 999995},
        // Added to the value given, the operand stays within the bound too.
        {"k", 999990, {"b:Button_Plus", "b:Button_9", "b:Button_9", "b:Button_OK"}, "+9", true, 999999},
        // A value given beyond the bound is not taken back larger: the
        // keypad stays open.
        {"k", 2e6, {"b:Button_Minus", "b:Button_1", "b:Button_OK"}, "-1", false, 2e6},
    };
    for (const KeypadCase& c : cases) {
        ResetExchange();
        TheDialogExchange().KeypadMode = QString::fromLatin1(c.mode);
        TheDialogExchange().DialogValue = c.value;
        TAForm7 keypad;
        // Beeps are cleared after construction, so only beeps caused by the steps count; every
        // case includes at least one refused key, which must sound the warning.
        dialogs_.beeps.clear();
        Drive(keypad, c.steps);
        const std::string label = std::string(c.mode) + " " + c.steps.join(' ').toStdString();
        EXPECT_EQ(keypad.EditVCh->text(), QString::fromLatin1(c.display)) << label;
        EXPECT_EQ(TheDialogExchange().DialogOk, c.ok) << label;
        EXPECT_DOUBLE_EQ(TheDialogExchange().DialogValue, c.result) << label;
        // A key not taken sounds the warning.
        EXPECT_TRUE(dialogs_.beeps.contains(BeepKind::Warning)) << label;
    }
}

// Plus1, Minus10 and Del stand for the step keys, Plus for the plus and minus keys, and Point for
// the decimal point. Every mode also starts with the replace flag set, so the first digit replaces
// the shown value, and every mode has the same 476 x 526 size.
TEST_F(KeypadTest, ModeSetsTheEnabledKeys) {
    struct Case {
        const char* mode;
        bool steps, plusMinus, point;
    };
    const Case cases[] = {{"k", true, true, true},
                          {"s", false, false, false},
                          {"t", false, false, true},
                          {"o", true, false, true},
                          {"id", true, false, true}};
    for (const Case& c : cases) {
        TheDialogExchange().KeypadMode = QString::fromLatin1(c.mode);
        TAForm7 keypad;
        EXPECT_EQ(keypad.Button_Plus1->isEnabled(), c.steps) << c.mode;
        EXPECT_EQ(keypad.Button_Minus10->isEnabled(), c.steps) << c.mode;
        EXPECT_EQ(keypad.Button_Del->isEnabled(), c.steps) << c.mode;
        EXPECT_EQ(keypad.Button_Plus->isEnabled(), c.plusMinus) << c.mode;
        EXPECT_EQ(keypad.Button_Point->isEnabled(), c.point) << c.mode;
        EXPECT_TRUE(keypad.replaceFlag());
        EXPECT_EQ(keypad.size(), QSize(476, 526));
    }
}

TEST_F(KeypadTest, ShowNumericKeypadRunsModallyAndBeepsWithEveryDigit) {
    TheDialogExchange().KeypadMode = QStringLiteral("k");
    TheDialogExchange().DialogValue = 1;
    // The handler takes the place of the user in the modal run: it clicks 2, 3 and OK, giving 23
    // in place of the starting 1.
    dialogs_.dialogHandlers.push_back([](QDialog& d) {
        Drive(d, {"b:Button_2", "b:Button_3", "b:Button_OK"});
        return d.result();
    });
    ShowNumericKeypad();
    EXPECT_EQ(dialogs_.dialogs, QStringList{QStringLiteral("AForm7")});
    EXPECT_TRUE(TheDialogExchange().DialogOk);
    EXPECT_DOUBLE_EQ(TheDialogExchange().DialogValue, 23);
    EXPECT_EQ(dialogs_.beeps.size(), 3); // opening and two digits

    // Closed without OK (by the window system): nothing accepted.
    TheDialogExchange().DialogValue = 4;
    ShowNumericKeypad();
    EXPECT_FALSE(TheDialogExchange().DialogOk);
    EXPECT_DOUBLE_EQ(TheDialogExchange().DialogValue, 4);
}

// ProzKl percent maps to an alpha on a 0-255 scale at 2.5 per percent (100 gives 250, 50 gives
// 125), with a floor of 50 that is reached at 20 and held for 5 and 0. The pad's window opacity is
// alpha/255, for example 125/255 ≈ 0.49, checked within 0.01.
TEST_F(KeypadTest, OpacityFollowsTheSetting) {
    const struct {
        int percent;
        int alpha;
    } cases[] = {{100, 250}, {50, 125}, {20, 50}, {5, 50}, {0, 50}};
    for (const auto& c : cases) {
        TheSettings().ProzKl = quint8(c.percent);
        EXPECT_EQ(KeyboardAlpha(), c.alpha) << c.percent;
        TAForm8 pad;
        EXPECT_NEAR(pad.windowOpacity(), c.alpha / 255.0, 0.01) << c.percent;
    }
}

struct PinCase {
    const char* start;
    QStringList steps;
    bool entered;
    const char* pin;
};

// The start text seeds the box with its digits only ("a1b2" gives "12"), and the first digit typed
// replaces it ("999" then 1, 2, 3 gives "123"). Cancel and Escape leave PinCode empty.
TEST_F(KeypadTest, PinPadSequences) {
    const PinCase cases[] = {
        {"999", {"b:Button_1", "b:Button_2", "b:Button_3", "b:Button_Enter"}, true, "123"}, // first digit replaces
        {"999", {"b:Button_1", "b:Button_2", "b:Button_3", "b:Button_Cancel"}, false, ""},
        {"999", {"k:4", "k:0", "k:Enter"}, true, "40"},
        {"999", {"k:4", "k:Esc"}, false, ""},
        {"a1b2", {"b:Button_Enter"}, true, "12"}, // the start text, digits only
        {"", {"b:Button_Enter"}, true, ""},
    };
    for (const PinCase& c : cases) {
        ResetExchange();
        // PinCode is made non-empty before the pad is built and checked empty right after, so the
        // test proves construction clears it.
        TheDialogExchange().PinCode = QStringLiteral("stale");
        TheDialogExchange().DialogText2 = QString::fromLatin1(c.start);
        TAForm8 pad;
        EXPECT_TRUE(TheDialogExchange().PinCode.isEmpty());
        EXPECT_EQ(pad.EditVCh->echoMode(), QLineEdit::Password);
        Drive(pad, c.steps);
        const std::string label = c.steps.join(' ').toStdString();
        EXPECT_EQ(pad.result() == QDialog::Accepted, c.entered) << label;
        EXPECT_EQ(TheDialogExchange().PinCode, QString::fromLatin1(c.pin)) << label;
    }
}

// The window manager offers what the flags name: a caption and closing, but
// neither minimise nor maximise. Flags that name no window function at all
// leave the manager its full set, minimise and maximise among them.
TEST_F(KeypadTest, KeypadsOfferNeitherMinimiseNorMaximise) {
    TAForm7 keypad;
    TAForm8 pinPad;
    // The static_casts give the initializer list a single element type, QDialog*, so both dialogs
    // go through the same checks.
    for (QDialog* d : {static_cast<QDialog*>(&keypad), static_cast<QDialog*>(&pinPad)}) {
        SCOPED_TRACE(d->objectName().toStdString());
        const Qt::WindowFlags f = d->windowFlags();
        EXPECT_TRUE(f.testFlag(Qt::CustomizeWindowHint));
        EXPECT_TRUE(f.testFlag(Qt::WindowTitleHint));
        EXPECT_TRUE(f.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_FALSE(f.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(f.testFlag(Qt::WindowMaximizeButtonHint));
    }
}

} // namespace
