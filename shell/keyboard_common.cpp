/*
 * Helpers shared by the pads: keyboard opacity from the settings, centring on the main window,
 * digit entry driven by a replace flag, and the look of pad keys and the display.
 */
#include "shell/keyboard_common.h"

#include "core/settings/settings.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>

int KeyboardAlpha() {
    // Example: ProzKl 50 gives 125; 10 is raised to 20 and gives 50; 100 gives 250.
    const int percent = std::clamp<int>(TheSettings().ProzKl, 20, 100);
    return static_cast<int>(percent * 2.5);
}

void ApplyKeyboardOpacity(QWidget* dialog) { dialog->setWindowOpacity(KeyboardAlpha() / 255.0); }

void CentreOnMainWindow(QWidget* dialog) {
    QRect area;
    // The main window's frame is used when there is one, otherwise the primary screen's free area;
    // with neither, or with an empty area, the dialog is not moved.
    if (TAForm1* main = AForm1())
        area = main->frameGeometry();
    else if (QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    QRect r(QPoint(0, 0), dialog->size());
    r.moveCenter(area.center());
    dialog->move(r.topLeft());
}

void TypeKeypadDigit(QLineEdit* edit, bool& replace, int digit) {
    const QString digitText = QString::number(digit);
    if (replace) {
        edit->setText(digitText);
        // Only the first digit replaces the text; the caller's flag is cleared, so later digits
        // are appended.
        replace = false;
    } else {
        edit->setText(edit->text() + digitText);
    }
    ClickBeep();
}

Qt::WindowFlags KeypadWindowFlags() {
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

QPushButton* MakePadButton(QWidget* parent, const QString& text, const QString& name) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Pad keys take no focus and never become default, so key presses reach the dialog's own
    // handler and Enter does not click the key touched last.
    b->setFocusPolicy(Qt::NoFocus);
    b->setAutoDefault(false);
    b->setMinimumHeight(70);
    QFont f = b->font();
    f.setPointSize(20);
    f.setBold(true);
    b->setFont(f);
    return b;
}

QLineEdit* MakePadDisplay(QWidget* parent, Qt::Alignment alignment) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("EditVCh"));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setAlignment(alignment);
    QFont big = edit->font();
    big.setPointSize(28);
    edit->setFont(big);
    return edit;
}
