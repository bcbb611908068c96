/*
 * Builds the numeric keypad and runs its arithmetic. The mode letter read at opening chooses the
 * caption, the enabled keys, the first display text and the bound. Digit, point, step and
 * operation keys edit the display text: replace_ makes the first digit overwrite the given value,
 * and pending_ remembers a started + or -. OK turns the display into DialogValue, adding to or
 * subtracting from the given value while an operation is pending, and keeps the keypad open when
 * the result passes the bound.
 */
#include "shell/keypad_dialog.h"

#include "core/model/exchange.h"
#include "core/text/numbers.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/keyboard_common.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Caption line and which keys are on, by the keypad's mode letters.
struct KeypadModeInfo {
    const char* mode;
    int captionLine;
    bool steps;     // "+1", "-1", "+10", "-10" and Del
    bool plusMinus; // "+" and "-"
    bool point;
};
// A mode letter missing from this table, such as "so", gets the first row (quantity) through
// ModeInfo, so it shows that row's caption and keys.
constexpr KeypadModeInfo kModes[] = {
    {"k", 258, true, true, true},    // quantity
    {"s", 61, false, false, false},  // discount percent
    {"t", 521, false, false, true},  // table number
    {"o", 413, true, false, true},   // service charge
    {"id", 1027, true, false, true}, // cash withdrawal
};

const KeypadModeInfo& ModeInfo(const QString& mode) {
    for (const KeypadModeInfo& m : kModes)
        if (mode == QLatin1String(m.mode))
            return m;
    // Any mode not found falls back to the quantity row; LimitOf still treats "so" as an amount.
    return kModes[0];
}

bool IsMoneyMode(const QString& mode) { return mode == u"o" || mode == u"id"; }

// The bound of the number a mode takes: amounts of money ("so" is the
// payment's and the dish price's amount on the quantity keys) or anything
// counted.
double LimitOf(const QString& mode) {
    return IsMoneyMode(mode) || mode == u"so" ? kTypedAmountLimit : kTypedQuantityLimit;
}

// The magnitude of the number a display holds so far: its sign, a second
// point and what follows it are left out; 0 while it holds no digit.
double DisplayMagnitude(QString shown) {
    // Example: "+12.5.3" loses its sign and everything from the second point on, leaving "12.5",
    // which gives 12.5; a lone "+" leaves nothing to parse and gives 0.
    if (shown.startsWith(QLatin1Char('+')) || shown.startsWith(QLatin1Char('-')))
        shown.remove(0, 1);
    const qsizetype point = shown.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        const qsizetype second = shown.indexOf(QLatin1Char('.'), point + 1);
        if (second >= 0)
            shown.truncate(second);
    }
    bool ok = false;
    const double v = shown.toDouble(&ok);
    return ok ? v : 0;
}
} // namespace

TAForm7::TAForm7(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm7"));
    setWindowFlags(KeypadWindowFlags());
    setFixedSize(476, 526);

    EditVCh = MakePadDisplay(this, Qt::AlignRight | Qt::AlignVCenter);

    for (int d = 0; d <= 9; ++d) {
        const QByteArray name = "Button_" + QByteArray::number(d);
        QPushButton* b = makeButton(QString::number(d), name.constData());
        connect(b, &QPushButton::clicked, this, [this, d] { digit(d); });
        digitButtons.append(b);
    }
    Button_Point = makeButton(QStringLiteral("."), "Button_Point");
    Button_Plus1 = makeButton(QStringLiteral("+1"), "Button_Plus1");
    Button_Minus1 = makeButton(QStringLiteral("-1"), "Button_Minus1");
    Button_Plus10 = makeButton(QStringLiteral("+10"), "Button_Plus10");
    Button_Minus10 = makeButton(QStringLiteral("-10"), "Button_Minus10");
    Button_Plus = makeButton(QStringLiteral("+"), "Button_Plus");
    Button_Minus = makeButton(QStringLiteral("-"), "Button_Minus");
    Button_Del = makeButton(QStringLiteral("Del"), "Button_Del");
    Button_OK = makeButton(QStringLiteral("OK"), "Button_OK");
    connect(Button_Point, &QPushButton::clicked, this, [this] { point(); });
    connect(Button_Plus1, &QPushButton::clicked, this, [this] { step(1); });
    connect(Button_Minus1, &QPushButton::clicked, this, [this] { step(-1); });
    connect(Button_Plus10, &QPushButton::clicked, this, [this] { step(10); });
    connect(Button_Minus10, &QPushButton::clicked, this, [this] { step(-10); });
    connect(Button_Plus, &QPushButton::clicked, this, [this] { operation(PendingOp::Add); });
    connect(Button_Minus, &QPushButton::clicked, this, [this] { operation(PendingOp::Subtract); });
    connect(Button_Del, &QPushButton::clicked, this, [this] { deleteLast(); });
    connect(Button_OK, &QPushButton::clicked, this, [this] { accept(); });

    // 7 8 9 +10 / 4 5 6 -10 / 1 2 3 +1 / 0 . Del -1 / + - OK
    auto* grid = new QGridLayout;
    grid->setSpacing(4);
    const int rows[3][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            grid->addWidget(digitButtons[rows[r][c]], r, c);
    grid->addWidget(Button_Plus10, 0, 3);
    grid->addWidget(Button_Minus10, 1, 3);
    grid->addWidget(Button_Plus1, 2, 3);
    grid->addWidget(digitButtons[0], 3, 0);
    grid->addWidget(Button_Point, 3, 1);
    grid->addWidget(Button_Del, 3, 2);
    grid->addWidget(Button_Minus1, 3, 3);
    grid->addWidget(Button_Plus, 4, 0);
    grid->addWidget(Button_Minus, 4, 1);
    grid->addWidget(Button_OK, 4, 2, 1, 2);
    // Each column gets the same stretch, so the four key columns share the width evenly and OK
    // spans the last two.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnStretch(c, 1);
    auto* column = new QVBoxLayout(this);
    column->addWidget(EditVCh);
    column->addLayout(grid, 1);

    // Opening.
    DialogExchange& d = TheDialogExchange();
    // Cleared first: DialogOk becomes true only when accept gets past its bound check.
    d.DialogOk = false;
    mode_ = d.KeypadMode;
    const KeypadModeInfo& info = ModeInfo(mode_);
    setWindowTitle(UiLine(info.captionLine));
    for (QPushButton* b : {Button_Plus1, Button_Minus1, Button_Plus10, Button_Minus10, Button_Del})
        b->setEnabled(info.steps);
    Button_Plus->setEnabled(info.plusMinus);
    Button_Minus->setEnabled(info.plusMinus);
    Button_Point->setEnabled(info.point);
    // First display text by mode: a discount percent truncated to a whole number (12.9 shows 12),
    // a blank table number, money rounded, anything else as a quantity. replace_ starts true, so
    // the first digit overwrites this text.
    if (mode_ == u"s")
        EditVCh->setText(QString::number(static_cast<qint64>(std::trunc(d.DialogValue))));
    else if (mode_ == u"t")
        EditVCh->clear();
    else if (IsMoneyMode(mode_))
        EditVCh->setText(RoundMoneyDotText(d.DialogValue));
    else
        EditVCh->setText(QtyTextOf(d.DialogValue));
    ApplyKeyboardOpacity(this);
    CentreOnMainWindow(this);
    ClickBeep();
}

QPushButton* TAForm7::makeButton(const QString& text, const char* name) {
    return MakePadButton(this, text, QString::fromLatin1(name));
}

bool TAForm7::withinLimit(const QString& shown) const {
    double v = DisplayMagnitude(shown);
    // With + pending the result is the given value plus the operand, so the given value counts
    // toward the bound; with - only the typed operand is checked.
    if (pending_ == PendingOp::Add)
        v += TheDialogExchange().DialogValue;
    // Infinite and NaN values are refused, and so is the bound itself, since the test is strictly
    // below it.
    return std::isfinite(v) && v < LimitOf(mode_);
}

void TAForm7::refuseKey() {
    if (TheSettings().IspolZvuk)
        Dialogs().beep(BeepKind::Warning);
}

void TAForm7::digit(int d) {
    // A digit that would make the number larger than an amount or a quantity
    // can be is not taken.
    if (!withinLimit(replace_ ? QString::number(d) : EditVCh->text() + QString::number(d))) {
        refuseKey();
        return;
    }
    // The check above used the same candidate text this call writes: the digit alone while
    // replace_ is set, otherwise the display with the digit appended.
    TypeKeypadDigit(EditVCh, replace_, d);
}

void TAForm7::point() {
    // Points typed on a keyboard come here too, so the mode's point setting is tested here and not
    // only through the button.
    if (!Button_Point->isEnabled())
        return;
    // "0" becomes "0." whether or not replace_ is set, so a given zero keeps its leading zero. The
    // point has no bound check; DisplayMagnitude stops at a second point.
    if (EditVCh->text() == u"0") {
        EditVCh->setText(QStringLiteral("0."));
        replace_ = false;
        return;
    }
    if (replace_) {
        EditVCh->setText(QStringLiteral("."));
        replace_ = false;
    } else {
        EditVCh->setText(EditVCh->text() + QLatin1Char('.'));
    }
}

void TAForm7::step(double delta) {
    // Example: display "2.7" with +1 gives 3.7, which shows as 3 outside the money modes; -10 from
    // 4 gives 0, never a negative number.
    double v = ParseFloatLenient(EditVCh->text()) + delta;
    if (v < 0)
        v = 0;
    // The bound is checked on the stepped value written with three decimals, before any money
    // rounding or truncation.
    if (!withinLimit(QString::number(v, 'f', 3))) {
        refuseKey();
        return;
    }
    if (IsMoneyMode(mode_))
        EditVCh->setText(RoundMoneyDotText(v));
    else
        EditVCh->setText(QString::number(static_cast<qint64>(std::trunc(v))));
}

void TAForm7::operation(PendingOp op) {
    // One operation per opening: a second + or - is ignored until deleting empties the display.
    if (pending_ != PendingOp::None)
        return;
    // The display holds only the sign. replace_ is cleared so the digits that follow are appended
    // after it, and accept reads them back through shown.mid(1).
    EditVCh->setText(op == PendingOp::Add ? QStringLiteral("+") : QStringLiteral("-"));
    pending_ = op;
    replace_ = false;
}

void TAForm7::deleteLast() {
    // The Del button: deleting the last character, the sign included, leaves an empty display and
    // drops the pending operation. Example: "+5" gives "+", then "" with no operation.
    QString t = EditVCh->text().trimmed();
    t.chop(1);
    EditVCh->setText(t);
    replace_ = false;
    if (t.isEmpty()) {
        replace_ = true;
        pending_ = PendingOp::None;
    }
}

void TAForm7::deleteKey() {
    // Delete and Backspace on a keyboard: like deleteLast, but the text is not trimmed, and an
    // emptied display shows "0", which the next digit replaces.
    QString t = EditVCh->text();
    t.chop(1);
    replace_ = false;
    if (t.isEmpty()) {
        t = QStringLiteral("0");
        replace_ = true;
        pending_ = PendingOp::None;
    }
    EditVCh->setText(t);
}

void TAForm7::accept() {
    DialogExchange& d = TheDialogExchange();
    const QString shown = EditVCh->text();
    const double given = d.DialogValue;
    if (mode_ == u"t") {
        // Table numbers are stored as ten times the typed value, truncated: "12.3" gives 123, and
        // "12.34" also gives 123.
        d.DialogValue = std::trunc(ParseFloatLenient(shown) * 10);
    } else if (pending_ != PendingOp::None) {
        // An operation without an operand gives "no number" (-1), so that the
        // caller sees it instead of a value quietly changed by one.
        const double operand = ParseFloatLenient(shown.mid(1));
        if (operand < 0) {
            d.DialogValue = -1;
        } else {
            // Example: a given 5 with "-7" gives -2, which is stored as 0; with "+3" it gives 8.
            double v = pending_ == PendingOp::Add ? d.DialogValue + operand : d.DialogValue - operand;
            d.DialogValue = v < 0 ? 0 : v;
        }
    } else {
        d.DialogValue = ParseFloatLenient(shown);
    }
    // Only an operation on a value given to the keypad can still pass the
    // bound here: the keypad stays open for another number.
    const double taken = mode_ == u"t" ? d.DialogValue / 10 : d.DialogValue;
    // A table number is compared at its typed size (123 back to 12.3). A refused result restores
    // the given value, so a later OK or + still starts from it, and the keypad stays open.
    if (!(taken < LimitOf(mode_))) {
        d.DialogValue = given;
        refuseKey();
        return;
    }
    d.DialogOk = true;
    QDialog::accept();
}

void TAForm7::reject() {}

void TAForm7::keyPressEvent(QKeyEvent* event) {
    // The keypad modifier separates the number block's *, /, + and - from the same characters
    // elsewhere, which are not handled here; the number block's comma also acts as the point.
    const bool pad = event->modifiers() & Qt::KeypadModifier;
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        digit(key - Qt::Key_0);
    } else if (key == Qt::Key_Period || (pad && key == Qt::Key_Comma)) {
        point();
    } else if (pad && key == Qt::Key_Asterisk) {
        // Keys mirror the buttons only while the matching button is enabled, because step and
        // operation do not check the mode themselves.
        if (Button_Plus10->isEnabled())
            step(10);
    } else if (pad && key == Qt::Key_Slash) {
        if (Button_Minus10->isEnabled())
            step(-10);
    } else if (pad && key == Qt::Key_Plus) {
        if (Button_Plus->isEnabled())
            operation(PendingOp::Add);
    } else if (pad && key == Qt::Key_Minus) {
        if (Button_Minus->isEnabled())
            operation(PendingOp::Subtract);
    } else if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        deleteKey();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        accept();
    } else if (key == Qt::Key_Escape) {
        // The keypad closes only with OK.
    } else {
        // Keys not handled here go to QDialog's own handling, and this handler does not mark them
        // accepted.
        QDialog::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ShowNumericKeypad() {
    // Parented to the main window, which may be null; the dialog lives on the stack, and exec
    // returns once accept closes it.
    TAForm7 dialog(AForm1());
    Dialogs().exec(dialog);
}
