/*
 * A touch-screen password pad: the ten digit buttons and the keyboard's digit keys both go through
 * digit(), which types into a masked box. ENTER stores the box's digits in the exchange's PinCode.
 * CANCEL, Escape or any other close leaves PinCode empty. ShowPinPad runs the pad modally over the
 * main window.
 */
#include "shell/pin_pad_dialog.h"

#include "core/model/exchange.h"
#include "core/text/card_codes.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/keyboard_common.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TAForm8::TAForm8(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm8"));
    setWindowFlags(KeypadWindowFlags());
    setFixedSize(338, 503);

    EditVCh = MakePadDisplay(this, Qt::AlignCenter);
    EditVCh->setEchoMode(QLineEdit::Password);

    for (int d = 0; d <= 9; ++d) {
        QPushButton* b = MakePadButton(this, QString::number(d), QStringLiteral("Button_%1").arg(d));
        connect(b, &QPushButton::clicked, this, [this, d] { digit(d); });
        digitButtons.append(b);
    }
    Button_Enter = MakePadButton(this, QStringLiteral("ENTER"), QStringLiteral("Button_Enter"));
    Button_Cancel = MakePadButton(this, QStringLiteral("CANCEL"), QStringLiteral("Button_Cancel"));
    connect(Button_Enter, &QPushButton::clicked, this, &TAForm8::accept);
    connect(Button_Cancel, &QPushButton::clicked, this, &TAForm8::reject);

    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    // Keypad layout: row (9-d)/3, column (d-1)%3, so 7 lands at row 0 column 0, 9 at row 0 column
    // 2 and 1 at row 2 column 0. 0 sits under 8, CANCEL takes the left cell of the last row and
    // ENTER the two right ones.
    for (int d = 1; d <= 9; ++d)
        grid->addWidget(digitButtons[d], (9 - d) / 3, (d - 1) % 3);
    grid->addWidget(digitButtons[0], 3, 1);
    grid->addWidget(Button_Cancel, 4, 0, 1, 1);
    grid->addWidget(Button_Enter, 4, 1, 1, 2);
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(EditVCh);
    column->addLayout(grid, 1);

    setWindowTitle(UiLine(UiLineId::EnterPassword) + QStringLiteral("  "));
    // PinCode is emptied before the pad shows, so no earlier code survives a pad that does not end
    // with ENTER.
    TheDialogExchange().PinCode.clear();
    EditVCh->setText(TheDialogExchange().DialogText2);
    ApplyKeyboardOpacity(this);
    CentreOnMainWindow(this);
    ClickBeep();
}

void TAForm8::digit(int d) { TypeKeypadDigit(EditVCh, replace_, d); }

void TAForm8::accept() {
    TheDialogExchange().PinCode = DigitsOnly(EditVCh->text());
    QDialog::accept();
}

void TAForm8::reject() {
    ClickBeep();
    TheDialogExchange().PinCode.clear();
    QDialog::reject();
}

void TAForm8::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Digit keys, Return, keypad Enter and Escape take the same paths as the buttons, Escape with
    // the cancel beep. Only these are marked accepted; every other key goes on to QDialog.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        digit(key - Qt::Key_0);
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        accept();
    } else if (key == Qt::Key_Escape) {
        reject();
    } else {
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool ShowPinPad() {
    TAForm8 dialog(AForm1());
    const bool entered = Dialogs().exec(dialog) == QDialog::Accepted;
    // Any result but Accepted, however the dialog closed, leaves PinCode empty.
    if (!entered)
        TheDialogExchange().PinCode.clear();
    return entered;
}
