// Pictures of the three dialogs for a person to look at: set KEYBOARD_SHOT
// to a folder and the test writes keypad.png, pinpad.png and keyboard.png.
#include "shell/keypad_dialog.h"
#include "shell/pin_pad_dialog.h"
#include "shell/screen_keyboard.h"

#include "core/model/exchange.h"
#include "core/settings/settings.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <cstdlib>

TEST(KeyboardScreenshot, Dialogs) {
    const char* out = std::getenv("KEYBOARD_SHOT");
    if (!out) GTEST_SKIP();
    ResetSettings();
    ResetExchange();
    const QDir dir(QString::fromLocal8Bit(out));
    D().KeypadMode = QStringLiteral("k");
    D().DialogValue = 2.5;
    TAForm7 keypad;
    keypad.show();
    QApplication::processEvents();
    EXPECT_TRUE(keypad.grab().save(dir.filePath("keypad.png")));
    D().DialogText2 = QStringLiteral("1234");
    TAForm8 pad;
    pad.show();
    QApplication::processEvents();
    EXPECT_TRUE(pad.grab().save(dir.filePath("pinpad.png")));
    S().EkranKlWidth = 1000;
    S().EkranKlHeight = 420;
    D().KeyboardText = QStringLiteral("Столик у окна");
    TAForm18 kb;
    kb.show();
    QApplication::processEvents();
    EXPECT_TRUE(kb.grab().save(dir.filePath("keyboard.png")));
    kb.reject();
    ResetSettings();
}
