/*
 * Runs the payment-method dialog for a sale or a refund, splitting the total due, taken from the
 * shared dialog exchange, into cash and cashless amounts and showing the change. Typing in an
 * amount field that was last clicked fills the other field with the remainder and updates the
 * change. F11 and F12 put the whole total on one side. Pay or Enter checks the split, writes cash,
 * change and contact back to the exchange, and runs card-terminal authorization when enabled. Only
 * a successful pay sets the fiscal flag and DialogOk. FormShow presets the fields once, on first
 * show.
 */
#include "cashdesk/payment/payment_dialog.h"

#include "cashdesk/devices/card_terminal.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/settings/money.h"
#include "core/settings/settings.h"
#include "core/text/numbers.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/access.h"
#include "shell/keypad_dialog.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"
#include "shell/main_window.h"
#include "shell/messages.h"
#include "shell/touch_input.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

namespace {

// Amount fields are right-aligned at 16pt; the read-only ones only display values computed
// elsewhere.
QLineEdit* MakeEdit(const char* name, bool readOnly, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = e->font();
    f.setPointSize(16);
    e->setFont(f);
    e->setMinimumHeight(36);
    return e;
}

QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// Buttons never take focus or act as default, so focus stays in the edits and Enter reaches the
// dialog's Enter action.
QPushButton* MakeButton(const QString& text, const char* name, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(44);
    return b;
}

// The number of an amount field, or nullopt when it holds none.
std::optional<double> FieldNumber(const QLineEdit* field) {
    // A negative parse result counts as no number, so a negative amount is never accepted as a
    // payment.
    const double x = ParseFloatLenient(field->text());
    if (x < 0)
        return std::nullopt;
    return x;
}

// An empty or negative field counts as zero; anything else is rounded to money.
double FieldAmount(const QLineEdit* field) { return RoundMoney(FieldNumber(field).value_or(0)); }

} // namespace

// The split matches when cashless is not above the total and cash minus change plus cashless
// equals the total within half a cent. With due 100, cash 150, change 70 and cashless 20, the sum
// is 150-70+20=100, so it matches; cashless 100.01 fails at once.
bool PaymentSplitMatches(double due, double cash, double change, double cashless) {
    if (cashless > due + 0.005)
        return false;
    return std::fabs(cash - change + cashless - due) <= 0.005;
}

// Resets the exchange outcome first: DialogOk false, fiscal printing on and no contact. Closing
// the dialog without paying therefore leaves these defaults.
TAForm14::TAForm14(QWidget* parent) : QDialog(parent) {
    const Settings& s = TheSettings();
    DialogExchange& d = TheDialogExchange();
    setObjectName(QStringLiteral("AForm14"));
    setWindowTitle(QStringLiteral("Способ оплаты"));
    d.DialogOk = false;
    d.PechFiskal = true;
    d.ChekKontakt.clear();

    Edit_Summa = MakeEdit("Edit_Summa", true, this);
    Edit_Summa->setText(RoundMoneyText(d.OplSumma));
    Label_Nal = MakeLabel(QStringLiteral("Наличные"), "Label_Nal", this);
    Edit_Nal = MakeEdit("Edit_Nal", false, this);
    Label_Elektr = MakeLabel(QStringLiteral("Безналичные"), "Label_Elektr", this);
    Edit_Elektr = MakeEdit("Edit_Elektr", false, this);
    Label_Sdach = MakeLabel(QStringLiteral("Сдача"), "Label_Sdach", this);
    Edit_Sdach = MakeEdit("Edit_Sdach", true, this);
    Label_TelEmail = MakeLabel(QStringLiteral("Телефон / E-mail"), "Label_TelEmail", this);
    // The customer's phone or e-mail goes to the register: editable while one
    // is used, with the on-screen keyboard on touch screens.
    Edit_TelEmail = MakeEdit("Edit_TelEmail", !s.IspFisReg, this);
    Edit_TelEmail->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Edit_TelEmail->setMaxLength(64);
    AttachTouchKeyboard(Edit_TelEmail);
    Check_PechFisReg = new QCheckBox(QStringLiteral("Фискальный"), this);
    Check_PechFisReg->setObjectName(QStringLiteral("Check_PechFisReg"));
    Check_PechFisReg->setChecked(true);
    Check_PechFisReg->setFocusPolicy(Qt::NoFocus);
    Button_Nal = MakeButton(QStringLiteral("F11"), "Button_Nal", this);
    Button_Elektr = MakeButton(QStringLiteral("F12"), "Button_Elektr", this);
    Button_Opl = MakeButton(QStringLiteral("Оплатить"), "Button_Opl", this);
    Button_Opl->setMinimumHeight(56);

    // With IspFontUmolt the Pay button uses the application font at 14pt; otherwise it takes the
    // FonItogo family, when one is set, and size, never below 8pt.
    QFont payFont = QApplication::font();
    if (s.IspFontUmolt) {
        payFont.setPointSize(14);
    } else {
        const TFon& fon = s.FonItogo;
        if (!fon.Na.trimmed().isEmpty())
            payFont.setFamily(fon.Na.trimmed());
        payFont.setPointSize(std::max(8, int(fon.Si)));
    }
    payFont.setBold(true);
    Button_Opl->setFont(payFont);

    auto* grid = new QGridLayout(this);
    grid->setVerticalSpacing(10);
    grid->addWidget(Edit_Summa, 0, 0, 1, 3);
    grid->addWidget(Label_Nal, 1, 0);
    grid->addWidget(Edit_Nal, 1, 1);
    grid->addWidget(Button_Nal, 1, 2);
    grid->addWidget(Label_Elektr, 2, 0);
    grid->addWidget(Edit_Elektr, 2, 1);
    grid->addWidget(Button_Elektr, 2, 2);
    grid->addWidget(Label_Sdach, 3, 0);
    grid->addWidget(Edit_Sdach, 3, 1);
    grid->addWidget(Label_TelEmail, 4, 0);
    grid->addWidget(Edit_TelEmail, 4, 1, 1, 2);
    grid->addWidget(Check_PechFisReg, 5, 0, 1, 3);
    grid->addWidget(Button_Opl, 6, 0, 1, 3);
    grid->setColumnStretch(1, 1);

    // The contact row shows only with a fiscal register, and the fiscal checkbox only when
    // ignoring the register is also allowed; the dialog is 75 pixels taller for these rows.
    Label_TelEmail->setVisible(s.IspFisReg);
    Edit_TelEmail->setVisible(s.IspFisReg);
    Check_PechFisReg->setVisible(s.IspFisReg && s.RazrIgnorFisReg);
    setFixedSize(430, s.IspFisReg ? 490 : 415);

    ActionEnter = new QAction(this);
    ActionEnter->setObjectName(QStringLiteral("ActionEnter"));
    ActionEnter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    ActionF11 = new QAction(this);
    ActionF11->setObjectName(QStringLiteral("ActionF11"));
    ActionF11->setShortcut(QKeySequence(Qt::Key_F11));
    ActionF12 = new QAction(this);
    ActionF12->setObjectName(QStringLiteral("ActionF12"));
    ActionF12->setShortcut(QKeySequence(Qt::Key_F12));
    addActions({ActionEnter, ActionF11, ActionF12});

    connect(Button_Nal, &QPushButton::clicked, this, [this] { Button_NalClick(); });
    connect(ActionF11, &QAction::triggered, this, [this] { Button_NalClick(); });
    connect(Button_Elektr, &QPushButton::clicked, this, [this] { Button_ElektrClick(); });
    connect(ActionF12, &QAction::triggered, this, [this] { Button_ElektrClick(); });
    connect(Button_Opl, &QPushButton::clicked, this, [this] { Button_OplClick(); });
    connect(ActionEnter, &QAction::triggered, this, [this] { Button_OplClick(); });
    connect(Edit_Nal, &QLineEdit::textChanged, this, [this] { Edit_NalChange(); });
    connect(Edit_Elektr, &QLineEdit::textChanged, this, [this] { Edit_ElektrChange(); });
    connect(Check_PechFisReg, &QCheckBox::clicked, this, [this] { Check_PechFisRegClick(); });
    // The filter sees mouse presses on both amount fields, marking the field active and, on touch
    // screens, opening the keypad.
    Edit_Nal->installEventFilter(this);
    Edit_Elektr->installEventFilter(this);

    // Captions at their lengths; after an overlong line the rest keep their texts.
    TheDialogExchange().LangError = 0;
    struct Caption {
        int line, max;
        std::function<void(const QString&)> set;
    };
    const Caption captions[] = {
        {854, 30, [this](const QString& t) { setWindowTitle(t); }},
        {855, 20, [this](const QString& t) { Label_Nal->setText(t); }},
        {856, 20, [this](const QString& t) { Label_Elektr->setText(t); }},
        {976, 30, [this](const QString& t) { Label_Sdach->setText(t); }},
        {446, 30, [this](const QString& t) { Label_TelEmail->setText(t + QStringLiteral(" / E-mail")); }},
        {1389, 30, [this](const QString& t) { Check_PechFisReg->setText(t); }},
        {857, 20, [this](const QString& t) { Button_Opl->setText(t); }},
    };
    for (const Caption& c : captions) {
        // An empty text keeps the built-in caption rather than blanking the widget.
        const QString text = GetLangLineChecked(c.line, c.max);
        if (TheDialogExchange().LangError != 0)
            break;
        if (!text.isEmpty())
            c.set(text);
    }
    // The checkbox starts checked, so the tick starts lime.
    paintFiscalTick();
}

void TAForm14::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The shown_ guard makes FormShow run on the first show only, so showing the dialog again does
    // not reset amounts the cashier entered.
    if (!shown_) {
        shown_ = true;
        FormShow();
    }
}

void TAForm14::FormShow() {
    if (refund_) {
        const DialogExchange& d = TheDialogExchange();
        // A refund seeds cash from the exchange, clamped to between zero and the total, with the
        // rest cashless. With total 50 and OplNalich 80, cash is 50 and cashless 0. Focus moves to
        // cash only when it holds at least a cent.
        const double cash = std::clamp(RoundMoney(d.OplNalich), 0.0, d.OplSumma);
        Edit_Nal->setText(RoundMoneyText(cash));
        Edit_Elektr->setText(RoundMoneyText(RoundMoney(d.OplSumma - cash)));
        if (cash >= 0.01)
            Edit_Nal->setFocus();
        return;
    }
    const QString all = RoundMoneyText(TheDialogExchange().OplSumma);
    const QString zero = RoundMoneyText(0);
    // A sale opens with the whole total on the side chosen last time: cash when SposOplNal is 1,
    // cashless otherwise.
    if (TheSettings().SposOplNal == 1) {
        Edit_Nal->setText(all);
        Edit_Elektr->setText(zero);
        Edit_Nal->setFocus();
    } else {
        Edit_Elektr->setText(all);
        Edit_Nal->setText(zero);
    }
}

void TAForm14::Button_NalClick() {
    Edit_Nal->setText(RoundMoneyText(TheDialogExchange().OplSumma));
    Edit_Elektr->setText(RoundMoneyText(0));
    // The choice is stored in the settings so the next dialog opens with the same side preset.
    TheSettings().SposOplNal = 1;
    ClickBeep();
}

void TAForm14::Button_ElektrClick() {
    Edit_Elektr->setText(RoundMoneyText(TheDialogExchange().OplSumma));
    Edit_Nal->setText(RoundMoneyText(0));
    TheSettings().SposOplNal = 0;
    ClickBeep();
}

void TAForm14::Edit_NalClick() { fieldClicked(Edit_Nal, 1); }
void TAForm14::Edit_ElektrClick() { fieldClicked(Edit_Elektr, 2); }

// Records which field the cashier is editing, so only its own edits recompute the other field. On
// touch screens it also opens the numeric keypad prefilled with the field's amount.
void TAForm14::fieldClicked(QLineEdit* field, int which) {
    active_ = which;
    if (!TheSettings().IspSensor)
        return;
    DialogExchange& d = TheDialogExchange();
    d.KeypadMode = QStringLiteral("so");
    d.DialogValue = FieldNumber(field).value_or(0);
    ShowNumericKeypad();
    // The keypad's OK must not count as acceptance of the payment, so DialogOk is cleared after it
    // closes.
    d.DialogOk = false;
    // The keypad gives -1 for no number ("+" and OK, an emptied display):
    // the field keeps its amount rather than show a negative one, which the
    // split would read as a payment.
    if (d.DialogValue < 0)
        return;
    field->setText(RoundMoneyText(d.DialogValue));
}

bool TAForm14::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        if (watched == Edit_Nal)
            Edit_NalClick();
        else if (watched == Edit_Elektr)
            Edit_ElektrClick();
    }
    // The event is passed on, so the field still gets the click and its cursor.
    return QDialog::eventFilter(watched, event);
}

// The remainder is the total minus the changed amount. With total 100 and cash 40 typed in the
// active cash field, cashless becomes 60 and change is empty. Cash 130 gives a remainder of -30:
// cashless is cleared and change shows 30. Blocking the other field's signals stops its handler
// from recomputing this field in turn.
void TAForm14::amountChanged(QLineEdit* changed, QLineEdit* other, int which) {
    const double a = FieldAmount(changed);
    const double d = TheDialogExchange().OplSumma - a;
    if (active_ == which) {
        const QSignalBlocker block(other);
        other->setText(d <= 0 ? QString() : RoundMoneyText(d));
    }
    Edit_Sdach->setText(d < 0 ? RoundMoneyText(-d) : QString());
}

void TAForm14::Edit_NalChange() { amountChanged(Edit_Nal, Edit_Elektr, 1); }
void TAForm14::Edit_ElektrChange() { amountChanged(Edit_Elektr, Edit_Nal, 2); }

void TAForm14::Button_OplClick() {
    // Nothing happens while both fields lack a number.
    if (!FieldNumber(Edit_Nal) && !FieldNumber(Edit_Elektr))
        return;
    DialogExchange& d = TheDialogExchange();
    const double cash = std::max(0.0, FieldAmount(Edit_Nal));
    // Change is read from its display field, that is, the value amountChanged last computed.
    const double change = std::max(0.0, FieldAmount(Edit_Sdach));
    const double cashless = std::max(0.0, FieldAmount(Edit_Elektr));
    // An excess cashless amount gets its own message before the general split check.
    if (cashless > d.OplSumma + 0.005) {
        ShowInfo(ProgramText(ProgramTextId::CashlessOverTotal), true);
        return;
    }
    if (!PaymentSplitMatches(d.OplSumma, cash, change, cashless)) {
        ShowInfo(ProgramText(ProgramTextId::PaymentSplitWrong), true);
        return;
    }
    // The contact is passed through SanitizeSqlText before it is stored in the exchange.
    d.ChekKontakt = SanitizeSqlText(Edit_TelEmail->text());
    d.OplNalich = cash;
    d.OplSdacha = change;
    // In a refund the callback may refuse, which rejects the dialog; OplNalich and OplSdacha are
    // already written by then.
    if (refund_ && refundAccepted_ && !refundAccepted_()) {
        reject();
        return;
    }
    // With card payment enabled and a cashless part of at least a cent, the terminal is asked to
    // authorize a payment, or a return when refunding. A failure keeps the dialog open.
    if (TheSettings().IspPayCARD && cashless >= 0.01 && !AutorizacPC(!refund_, cashless))
        return;
    d.PechFiskal = Check_PechFisReg->isChecked();
    d.DialogOk = true;
    accept();
}

void TAForm14::Check_PechFisRegClick() {
    // Turning fiscal printing off needs an access check; when access is denied the box is checked
    // again.
    if (!Check_PechFisReg->isChecked()) {
        const Settings& s = TheSettings();
        if (AccessDenied(s.IspIgnorFisReg, s.IgnorFisReg, s.IgnorFisReg2))
            Check_PechFisReg->setChecked(true);
    }
    paintFiscalTick();
}

void TAForm14::paintFiscalTick() {
    // The tick glows lime while the receipt is to be printed, red when not.
    const QString colour = Check_PechFisReg->isChecked() ? QStringLiteral("#32CD32") : QStringLiteral("#FF0000");
    Check_PechFisReg->setStyleSheet(
        QStringLiteral("QCheckBox { color: %1; font-weight: bold; font-size: 16pt; }").arg(colour));
}

// Runs the dialog modally over the main window; the outcome is read from the dialog exchange
// afterwards.
void ShowPaymentDialog() {
    TAForm14 dialog(AForm1());
    Dialogs().exec(dialog);
}

// Same as a sale, but in refund mode, with a callback that can still refuse the refund after the
// split is accepted.
void ShowRefundPaymentDialog(std::function<bool()> accepted) {
    TAForm14 dialog(AForm1());
    dialog.setRefund(true, std::move(accepted));
    Dialogs().exec(dialog);
}
