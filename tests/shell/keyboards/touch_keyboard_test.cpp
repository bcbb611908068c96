/*
 * Tests the on-screen keyboard dialog TAForm18 with its TouchKeyboard of TMyKeyboardButton keys,
 * the attaching of that keyboard and of the PIN pad to line edits, and the choice of native
 * layout. Tap finds keys by Qt key code and clicks them. Results are read from the dialog's box
 * Edit1 and from the shared exchange fields KeyboardText, DialogOk and PinCode. Settings supply
 * the window geometry, touch mode and network mode. ScriptedDialogService runs queued handlers in
 * place of modal dialogs, so clicks into attached boxes can be checked without a person.
 */
#include "shell/screen_keyboard.h"
#include "shell/touch_input.h"

#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "support/reset_state.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

class TouchKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override { ResetProgramState(); }
    ScriptedDialogService dialogs_;
};

// Clicks the keys of a sequence: a character stands for the key of that
// English character; "<Shift>", "<Caps>", "<Back>", "<Left>", "<Space>" and
// "<Enter>" for the special keys.
void Tap(TouchKeyboard& kb, const QStringList& keys) {
    // Named special keys map to Qt key codes, and "<Esc>" is included too. Any other string uses
    // its first character upper-cased, because Qt letter codes equal the uppercase ASCII codes, so
    // "q" becomes 'Q', which is Qt::Key_Q, and "'" becomes Qt::Key_Apostrophe.
    static const QHash<QString, int> special = {{"<Shift>", Qt::Key_Shift},    {"<Caps>", Qt::Key_CapsLock},
                                                {"<Back>", Qt::Key_Backspace}, {"<Left>", Qt::Key_Left},
                                                {"<Space>", Qt::Key_Space},    {"<Enter>", Qt::Key_Return},
                                                {"<Esc>", Qt::Key_Escape}};
    for (const QString& k : keys) {
        const int vk = special.contains(k) ? special.value(k) : k.at(0).toUpper().unicode();
        TMyKeyboardButton* key = kb.key(vk);
        // key() gives null for a code with no button on the keyboard; the ASSERT then ends Tap,
        // and the case's text check reports the rest.
        ASSERT_NE(key, nullptr) << k.toStdString();
        key->click();
    }
}

// Shift is held for one key, while Caps stays on until it is pressed again and leaves digits to
// Shift. Trace of the editing row: "a","b" gives "ab", Back gives "a", "c" gives "ac" with the
// caret at 2, two Lefts move it to 0, and "x" inserts there to give "xac".
TEST_F(TouchKeyboardTest, KeysTypeIntoTheBoxInTheChosenLayout) {
    struct Case {
        bool english;
        quint16 native;
        QStringList keys;
        const char* text;
    };
    const Case cases[] = {
        {false, kLayoutRussian, {"q", "w", "e"}, "йцу"},
        {true, kLayoutRussian, {"q", "w", "e"}, "qwe"},
        {false, kLayoutRussian, {"<Shift>", "q", "w"}, "Йц"}, // Shift holds for one key
        {false, kLayoutRussian, {"<Caps>", "q", "w", "<Caps>", "e"}, "ЙЦу"},
        {true, kLayoutRussian, {"<Caps>", "1", "<Shift>", "1", "a"}, "1!A"}, // Caps leaves digits alone
        {false, kLayoutUkrainian, {"s", "'"}, "іє"},
        {false, kLayoutBelarusian, {"o", "]", "<Shift>", "b"}, "ў'І"},
        {true, kLayoutRussian, {"a", "b", "<Back>", "c", "<Left>", "<Left>", "x"}, "xac"},
        {true, kLayoutRussian, {"a", "<Space>", "b"}, "a b"},
    };
    for (const Case& c : cases) {
        ResetProgramState();
        // The native layout is set before TAForm18 is built because the keyboard takes its layout
        // at construction; the English check box then switches to English.
        NativeKeyboardLayout() = c.native;
        TAForm18 kb;
        kb.CheckBox_Angl->setChecked(c.english);
        Tap(*kb.TouchKeyboard1, c.keys);
        EXPECT_EQ(kb.Edit1->text(), QString::fromUtf8(c.text)) << c.keys.join(' ').toStdString();
    }
}

// Accepting trims surrounding spaces and drops apostrophes: "  O'Brien's  " becomes "OBriens".
// Enter pressed in Edit1 accepts just like the touch Enter key, and "Стол 5" keeps its inner
// space.
TEST_F(TouchKeyboardTest, EnterAcceptsTheCleanedTextAndEscapeDoesNot) {
    struct Case {
        const char* start;
        bool viaTouchEnter;
        bool escape;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        {"  O'Brien's  ", true, false, true, "OBriens"},
        {"Стол 5", false, false, true, "Стол 5"},
        {"kept", false, true, false, "kept"},
    };
    for (const Case& c : cases) {
        ResetProgramState();
        TheDialogExchange().KeyboardText = QString::fromUtf8(c.start);
        TAForm18 kb;
        // Construction copies KeyboardText into the box and leaves DialogOk false until the dialog
        // is accepted.
        EXPECT_EQ(kb.Edit1->text(), QString::fromUtf8(c.start));
        EXPECT_FALSE(TheDialogExchange().DialogOk);
        if (c.escape) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(kb.Edit1, &esc); // goes on to the window
            TheDialogExchange().KeyboardText = QString::fromUtf8(c.start);
        } else if (c.viaTouchEnter) {
            Tap(*kb.TouchKeyboard1, {"<Enter>"});
        } else {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(kb.Edit1, &enter);
        }
        EXPECT_EQ(TheDialogExchange().DialogOk, c.ok) << c.start;
        EXPECT_EQ(kb.result() == QDialog::Accepted, c.ok) << c.start;
        EXPECT_EQ(TheDialogExchange().KeyboardText, QString::fromUtf8(c.text)) << c.start;
    }
}

TEST_F(TouchKeyboardTest, NetworkModeAlsoDropsExclamationMarks) {
    // With DbMode 2 the cleaning also removes "!", so "Hi! it's" becomes "Hi its".
    TheSettings().DbMode = 2;
    TheDialogExchange().KeyboardText = QStringLiteral("Hi! it's");
    TAForm18 kb;
    Tap(*kb.TouchKeyboard1, {"<Enter>"});
    EXPECT_EQ(TheDialogExchange().KeyboardText, QStringLiteral("Hi its"));
}

TEST_F(TouchKeyboardTest, WindowTakesAndRemembersItsPlace) {
    TheSettings().EkranKlLeft = 40;
    TheSettings().EkranKlTop = 30;
    TheSettings().EkranKlWidth = 1000;
    TheSettings().EkranKlHeight = 700;
    TAForm18 kb;
    EXPECT_EQ(kb.geometry(), QRect(40, 30, 1000, 700));
    // Top panel: height 700 / 7, the box half of it, centred, 225 narrower.
    EXPECT_EQ(kb.Panel1->height(), 100);
    EXPECT_EQ(kb.Edit1->height(), 50);
    EXPECT_EQ(kb.Edit1->y(), 25);
    EXPECT_EQ(kb.Edit1->width(), 775);
    EXPECT_EQ(kb.Edit1->font().pointSize(), 25);

    kb.show(); // a hidden window gets its resize events only when shown
    kb.setGeometry(60, 50, 800, 400);
    QApplication::sendPostedEvents();
    // After the resize: 400/7 gives 57 by integer division, and 800-225 gives 575.
    EXPECT_EQ(kb.Panel1->height(), 57);
    EXPECT_EQ(kb.Edit1->width(), 575);
    // Rejecting still writes the window's current position and size back to the EkranKl settings,
    // so the moved geometry is kept.
    kb.reject();
    EXPECT_EQ(TheSettings().EkranKlLeft, 60);
    EXPECT_EQ(TheSettings().EkranKlTop, 50);
    EXPECT_EQ(TheSettings().EkranKlWidth, 800);
    EXPECT_EQ(TheSettings().EkranKlHeight, 400);

    // Never smaller than 700 x 350.
    TheSettings().EkranKlWidth = 100;
    TheSettings().EkranKlHeight = 100;
    TAForm18 small;
    EXPECT_GE(small.width(), 700);
    EXPECT_GE(small.height(), 350);
}

TEST_F(TouchKeyboardTest, KeyFontSizeAndPaintedText) {
    const struct {
        int height, width, length, size;
    } sizes[] = {{700, 1000, 1, 28}, {700, 1000, 3, 15}, {300, 600, 1, 15}, {1000, 1500, 5, 30}};
    for (const auto& c : sizes) {
        TheSettings().EkranKlHeight = c.height;
        TheSettings().EkranKlWidth = c.width;
        EXPECT_EQ(KeyFontSize(c.length), c.size) << c.height << "x" << c.width << " " << c.length;
    }
    const struct {
        int image;
        const char* vkCaption;
        const char* caption;
        const char* shown;
    } texts[] = {
        {0, "", "", "Tab"},
        {1, "", "x", "Shift"},
        {2, "", "", "Enter"},
        {3, "", "", "←"},
        {4, "", "", "↑"},
        {5, "", "", "↓"},
        {6, "", "", "←"},
        {7, "", "", "→"},
        {8, "", "", "Enter"},
        {-1, "Caps", "c", "Caps"},
        {-1, "", "q", "q"},
        {-1, "", "^e", "^"},
        {-1, "",
         "\xC2\xA8"
         "a",
         "\xC2\xA8"},
    };
    // Images 0 to 8 show fixed names or arrows whatever the captions. With no image, a non-empty
    // vkCaption wins, otherwise the caption's first character is shown, so "^e" paints "^".
    for (const auto& t : texts)
        EXPECT_EQ(TMyKeyboardButton::PaintedText(t.image, QString::fromUtf8(t.vkCaption), QString::fromUtf8(t.caption)),
                  QString::fromUtf8(t.shown))
            << t.image << " " << t.caption;

    // Shift and Caps Lock are painted latched while on, a key pressed while down.
    TAForm18 kb;
    TMyKeyboardButton* shift = kb.TouchKeyboard1->key(Qt::Key_Shift);
    // keyState is 0 at rest, 2 for Shift latched by a click, and 1 for a key held down.
    EXPECT_EQ(shift->keyState(), 0);
    shift->click();
    EXPECT_EQ(shift->keyState(), 2);
    TMyKeyboardButton* q = kb.TouchKeyboard1->key(Qt::Key_Q);
    q->setDown(true);
    EXPECT_EQ(q->keyState(), 1);
    // The image is at least 20 x 20 so render has a surface even if the key has no laid-out size
    // yet.
    QImage img(q->size().expandedTo(QSize(20, 20)), QImage::Format_ARGB32);
    q->render(&img); // paints without a crash in every state
}

TEST_F(TouchKeyboardTest, EnglishBoxKeepsTheCaretAtTheEndAndClosingRemembersTheNativeLayout) {
    NativeKeyboardLayout() = kLayoutUkrainian;
    TheDialogExchange().KeyboardText = QStringLiteral("abc");
    TAForm18 kb;
    EXPECT_EQ(kb.TouchKeyboard1->layoutId(), kLayoutUkrainian);
    kb.Edit1->setCursorPosition(0);
    kb.CheckBox_Angl->setChecked(true);
    EXPECT_EQ(kb.TouchKeyboard1->layoutId(), kLayoutEnglishUS);
    // Turning English on moves the caret from 0 to the end of "abc" and switches the layout;
    // turning it off returns to the native Ukrainian layout.
    EXPECT_EQ(kb.Edit1->cursorPosition(), 3);
    kb.CheckBox_Angl->setChecked(false);
    EXPECT_EQ(kb.TouchKeyboard1->layoutId(), kLayoutUkrainian);
    kb.CheckBox_Angl->setChecked(true);
    kb.reject();
    EXPECT_EQ(NativeKeyboardLayout(), kLayoutUkrainian); // US English is never remembered
}

// A window with a text box and a password box, shown (offscreen).
struct BoxWindow {
    QWidget window;
    QLineEdit* text;
    QLineEdit* password;
    // The widgets are parented to window, which owns and deletes them; it is shown so that
    // mapToGlobal and mouse delivery work. The object names are set explicitly on each box.
    BoxWindow() {
        auto* l = new QVBoxLayout(&window);
        text = new QLineEdit(QStringLiteral("old"), &window);
        text->setObjectName(QStringLiteral("Edit_NadZ"));
        password = new QLineEdit(QStringLiteral("555"), &window);
        password->setObjectName(QStringLiteral("PasEdit_ParolA"));
        l->addWidget(text);
        l->addWidget(password);
        window.show();
    }
};

void ClickInto(QLineEdit* box) {
    const QPointF p(5, 5);
    // A left press followed by a release at local point (5,5); the release reports no buttons
    // still held, as a real click does.
    QMouseEvent press(QEvent::MouseButtonPress, p, box->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, box->mapToGlobal(p), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(box, &release);
}

// A dialog opens only when IspSensor and EkranKL are both on and the box is enabled. The handlers
// are queued in click order: the first serves the keyboard for the text box, clearing "old" with
// three Backs and typing a Shift letter; the second types 4, 2 and Enter on the PIN pad, replacing
// "555" with "42".
TEST_F(TouchKeyboardTest, ClickIntoAttachedBoxesOpensTheirDialogsOnlyInTouchMode) {
    struct Case {
        bool sensor, keyboard, enabled;
        bool opens;
    };
    const Case cases[] = {
        {true, true, true, true}, {false, true, true, false}, {true, false, true, false}, {true, true, false, false}};
    for (const Case& c : cases) {
        TheSettings().IspSensor = c.sensor;
        TheSettings().EkranKL = c.keyboard;
        BoxWindow w;
        AttachTouchKeyboard(w.text);
        AttachPinPad(w.password);
        w.text->setEnabled(c.enabled);
        w.password->setEnabled(c.enabled);
        // Records and handlers are cleared each case so a handler left unused by a closed case
        // cannot serve the next one.
        dialogs_.dialogs.clear();
        dialogs_.dialogHandlers.clear();
        dialogs_.dialogHandlers.push_back([](QDialog& d) {
            auto& kb = static_cast<TAForm18&>(d);
            EXPECT_EQ(kb.Edit1->text(), QStringLiteral("old"));
            Tap(*kb.TouchKeyboard1, {"<Back>", "<Back>", "<Back>", "<Shift>", "n", "<Enter>"});
            return d.result();
        });
        dialogs_.dialogHandlers.push_back([](QDialog& d) {
            d.findChild<QPushButton*>(QStringLiteral("Button_4"))->click();
            d.findChild<QPushButton*>(QStringLiteral("Button_2"))->click();
            d.findChild<QPushButton*>(QStringLiteral("Button_Enter"))->click();
            return d.result();
        });
        ClickInto(w.text);
        ClickInto(w.password);
        if (c.opens) {
            EXPECT_EQ(dialogs_.dialogs, (QStringList{QStringLiteral("AForm18"), QStringLiteral("AForm8")}));
            EXPECT_EQ(w.text->text(), QStringLiteral("Т")); // Russian capital from the N key
            EXPECT_EQ(w.password->text(), QStringLiteral("42"));
        } else {
            EXPECT_TRUE(dialogs_.dialogs.isEmpty());
            EXPECT_EQ(w.text->text(), QStringLiteral("old"));
            EXPECT_EQ(w.password->text(), QStringLiteral("555"));
        }
    }
}

TEST_F(TouchKeyboardTest, CancelledDialogsLeaveTheBoxes) {
    TheSettings().IspSensor = true;
    TheSettings().EkranKL = true;
    BoxWindow w;
    dialogs_.dialogHandlers.push_back([](QDialog& d) {
        Tap(*static_cast<TAForm18&>(d).TouchKeyboard1, {"x", "<Esc>"});
        return d.result();
    });
    dialogs_.dialogHandlers.push_back([](QDialog& d) {
        for (const char* b : {"Button_1", "Button_2", "Button_3", "Button_Cancel"})
            d.findChild<QPushButton*>(QString::fromLatin1(b))->click();
        return d.result();
    });
    // These are called directly without attaching. Escape after typing "x" and Cancel after three
    // digits must leave both boxes untouched and PinCode empty.
    EditWithTouchKeyboard(w.text);
    PasswordWithPinPad(w.password);
    EXPECT_EQ(dialogs_.dialogs.size(), 2);
    EXPECT_FALSE(TheDialogExchange().DialogOk);
    EXPECT_EQ(w.text->text(), QStringLiteral("old"));
    EXPECT_TRUE(TheDialogExchange().PinCode.isEmpty());
    EXPECT_EQ(w.password->text(), QStringLiteral("555"));
}

} // namespace

namespace {
TEST(NativeKeyboardLayoutTest, FollowsTheUiLanguageWhenTheDesktopTypesEnglish) {
    // Runs only when the desktop types US English. The UI language index then picks the native
    // layout (0 and 11 Russian, 3 Belarusian, 4 Ukrainian), and the closing reset keeps the chosen
    // layout out of later tests.
    ResetProgramState();
    if (DesktopKeyboardLayout() != kLayoutEnglishUS)
        GTEST_SKIP() << "the desktop types another language";
    const struct {
        quint8 lang;
        quint16 layout;
    } cases[] = {{0, kLayoutRussian}, {3, kLayoutBelarusian}, {4, kLayoutUkrainian}, {11, kLayoutRussian}};
    for (const auto& c : cases) {
        TheSettings().LangIndex = c.lang;
        InitNativeKeyboardLayout();
        EXPECT_EQ(NativeKeyboardLayout(), c.layout) << int(c.lang);
    }
    ResetProgramState();
}
} // namespace
