/*
 * Provides an on-screen keyboard dialog that edits one line of text. TAForm18 holds an edit box,
 * an English checkbox and a TouchKeyboard whose TMyKeyboardButton keys are built from the row
 * tables kRows and kRowLayout. Each key click goes to TouchKeyboard::press, which either toggles
 * Shift or Caps and relabels the keys, or sends a synthetic key press and release to the edit box.
 * The dialog starts from the exchange's text and the saved geometry; Enter stores the sanitized
 * text and sets DialogOk. Any close saves the geometry and, unless English is shown, the native
 * layout for the next opening.
 */
#include "shell/screen_keyboard.h"

#include "core/base/program_state.h"
#include "core/db/db_common.h"
#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/dialog_service.h"
#include "shell/keyboard_common.h"
#include "shell/main_window.h"
#include "shell/messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <array>
#include <vector>
#include <cmath>

namespace {
// The layout the keyboard shows while English is not ticked. It is registered as program state, so
// a program reset puts it back to Russian.
quint16 g_nativeLayout = kLayoutRussian;
KAVIO_PROGRAM_STATE(g_nativeLayout, g_nativeLayout = kLayoutRussian);

// One row of character keys: the English virtual keys and, per layout, the
// characters without and with Shift (one per key).
struct CharRow {
    // The row's virtual keys in order; only the first count entries are used. Each layout string
    // is indexed the same way, one character per key.
    std::array<int, 13> keys;
    int count;
    const char16_t* us;
    const char16_t* usShift;
    const char16_t* ru;
    const char16_t* ruShift;
    const char16_t* ua;
    const char16_t* uaShift;
    const char16_t* by;
    const char16_t* byShift;
};

// Four character rows, top to bottom. Their order matches the first four rows of kRowLayout, whose
// -1 entries insert these keys.
const CharRow kRows[4] = {
    {{Qt::Key_QuoteLeft, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8,
      Qt::Key_9, Qt::Key_0, Qt::Key_Minus, Qt::Key_Equal},
     13,
     u"`1234567890-=",
     u"~!@#$%^&*()_+",
     u"ё1234567890-=",
     u"Ё!\"№;%:?*()_+",
     u"'1234567890-=",
     u"₴!\"№;%:?*()_+",
     u"ё1234567890-=",
     u"Ё!\"№;%:?*()_+"},
    {{Qt::Key_Q, Qt::Key_W, Qt::Key_E, Qt::Key_R, Qt::Key_T, Qt::Key_Y, Qt::Key_U, Qt::Key_I, Qt::Key_O, Qt::Key_P,
      Qt::Key_BracketLeft, Qt::Key_BracketRight, Qt::Key_Backslash},
     13,
     u"qwertyuiop[]\\",
     u"QWERTYUIOP{}|",
     u"йцукенгшщзхъ\\",
     u"ЙЦУКЕНГШЩЗХЪ/",
     u"йцукенгшщзхїґ",
     u"ЙЦУКЕНГШЩЗХЇҐ",
     u"йцукенгшўзх'\\",
     u"ЙЦУКЕНГШЎЗХ'/"},
    {{Qt::Key_A, Qt::Key_S, Qt::Key_D, Qt::Key_F, Qt::Key_G, Qt::Key_H, Qt::Key_J, Qt::Key_K, Qt::Key_L,
      Qt::Key_Semicolon, Qt::Key_Apostrophe},
     11,
     u"asdfghjkl;'",
     u"ASDFGHJKL:\"",
     u"фывапролджэ",
     u"ФЫВАПРОЛДЖЭ",
     u"фівапролджє",
     u"ФІВАПРОЛДЖЄ",
     u"фывапролджэ",
     u"ФЫВАПРОЛДЖЭ"},
    {{Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_B, Qt::Key_N, Qt::Key_M, Qt::Key_Comma, Qt::Key_Period,
      Qt::Key_Slash},
     10,
     u"zxcvbnm,./",
     u"ZXCVBNM<>?",
     u"ячсмитьбю.",
     u"ЯЧСМИТЬБЮ,",
     u"ячсмитьбю.",
     u"ЯЧСМИТЬБЮ,",
     u"ячсмітьбю.",
     u"ЯЧСМІТЬБЮ,"},
};

// Where a character key sits in kRows.
struct CharPos {
    // A row of -1 means the virtual key is not a character key.
    int row = -1;
    int index = -1;
};

CharPos FindChar(int virtualKey) {
    for (int r = 0; r < 4; ++r)
        for (int i = 0; i < kRows[r].count; ++i)
            if (kRows[r].keys[i] == virtualKey)
                return {r, i};
    return {};
}

// Precondition: p comes from a successful FindChar. Any layout other than US English, Ukrainian or
// Belarusian reads the Russian strings.
QChar CharOf(const CharPos& p, quint16 layout, bool shifted) {
    const CharRow& row = kRows[p.row];
    const char16_t* s = nullptr;
    switch (layout) {
    case kLayoutEnglishUS: s = shifted ? row.usShift : row.us; break;
    case kLayoutUkrainian: s = shifted ? row.uaShift : row.ua; break;
    case kLayoutBelarusian: s = shifted ? row.byShift : row.by; break;
    default: s = shifted ? row.ruShift : row.ru; break;
    }
    return QChar(s[p.index]);
}

// The captions of the virtual keys that have a name of their own.
QString VirtualKeyCaption(int virtualKey) {
    switch (virtualKey) {
    case Qt::Key_CapsLock: return QStringLiteral("Caps");
    case Qt::Key_Escape: return QStringLiteral("Esc");
    case Qt::Key_Delete: return QStringLiteral("Del");
    default: return {};
    }
}

// The special keys of each row (key, image, width in key units) around the
// character keys; -1 marks the place of the character keys.
struct SpecialKey {
    int key;
    int image;
    double width;
};
// Every row adds up to kRowUnits. Row 0 is 13 keys plus Backspace at 2; row 1 is Tab 1.5 plus 12
// keys plus the 1.5-wide backslash; row 2 is 1.75 + 11 + 2.25; row 3 is 2.25 + 10 + 2.75; row 4 is
// 1.5 + 8 + four arrows of 1.375. Row 4 must hold no -1, because kRows has only four rows.
const std::vector<SpecialKey> kRowLayout[5] = {
    {{-1, -1, 1}, {Qt::Key_Backspace, TMyKeyboardButton::ImgBackspace, 2}},
    {{Qt::Key_Tab, TMyKeyboardButton::ImgTab, 1.5}, {-1, -1, 1}},
    {{Qt::Key_CapsLock, -1, 1.75}, {-1, -1, 1}, {Qt::Key_Return, TMyKeyboardButton::ImgEnter, 2.25}},
    {{Qt::Key_Shift, TMyKeyboardButton::ImgShift, 2.25},
     {-1, -1, 1},
     {Qt::Key_Shift, TMyKeyboardButton::ImgShift, 2.75}},
    {{Qt::Key_Escape, -1, 1.5},
     {Qt::Key_Space, -1, 8},
     {Qt::Key_Left, TMyKeyboardButton::ImgLeft, 1.375},
     {Qt::Key_Up, TMyKeyboardButton::ImgUp, 1.375},
     {Qt::Key_Down, TMyKeyboardButton::ImgDown, 1.375},
     {Qt::Key_Right, TMyKeyboardButton::ImgRight, 1.375}},
};
constexpr double kRowUnits = 15;

// The width of a key in key units, given when the rows are built.
constexpr const char* kUnitsProperty = "keyUnits";
// A key without the property counts as one unit.
double KeyWidthUnits(const TMyKeyboardButton* key) {
    const QVariant units = key->property(kUnitsProperty);
    return units.isValid() ? units.toDouble() : 1;
}
} // namespace

// Returned by reference so the dialog can both read and overwrite the remembered layout.
quint16& NativeKeyboardLayout() { return g_nativeLayout; }

quint16 DesktopKeyboardLayout() {
    const QInputMethod* im = QGuiApplication::inputMethod();
    // With no input method the desktop counts as English, which makes InitNativeKeyboardLayout
    // fall back on the language setting.
    switch (im ? im->locale().language() : QLocale::English) {
    case QLocale::Russian: return kLayoutRussian;
    case QLocale::Ukrainian: return kLayoutUkrainian;
    case QLocale::Belarusian: return kLayoutBelarusian;
    default: return kLayoutEnglishUS;
    }
}

void InitNativeKeyboardLayout() {
    quint16 layout = DesktopKeyboardLayout();
    // An English desktop layout gives no native layout, so the language index picks one: 3 gives
    // Belarusian, 4 Ukrainian, any other value Russian.
    if (layout == kLayoutEnglishUS) {
        switch (TheSettings().LangIndex) {
        case 3: layout = kLayoutBelarusian; break;
        case 4: layout = kLayoutUkrainian; break;
        default: layout = kLayoutRussian; break;
        }
    }
    NativeKeyboardLayout() = layout;
}

int KeyFontSize(int captionLength) {
    const double area = double(TheSettings().EkranKlHeight) * double(TheSettings().EkranKlWidth);
    // The size scales with the keyboard's saved area, doubled for one-character captions, and
    // never drops below 15. For example, 700 by 350 gives 245000 × 0.00004 = 9.8, truncated to 9
    // and raised to 15. A 2000 by 1000 keyboard gives 80 for a single character and 40 for a
    // longer caption.
    const int size = static_cast<int>(std::trunc(area * (captionLength == 1 ? 0.00004 : 0.00002)));
    return std::max(size, 15);
}

// ---------------------------------------------------------------- the key

TMyKeyboardButton::TMyKeyboardButton(QWidget* parent, int virtualKey, int image)
    : QAbstractButton(parent), virtualKey_(virtualKey), image_(image) {
    // Keys take no focus, so a click leaves focus and caret in the edit box that receives the
    // keys.
    setFocusPolicy(Qt::NoFocus);
}

// Returns 0 for up, 1 for held down and 2 for latched (Shift or Caps on); paintEvent uses it as
// the index of the face colour.
int TMyKeyboardButton::keyState() const {
    if (isDown())
        return 1;
    return latched_ ? 2 : 0;
}

void TMyKeyboardButton::setLatched(bool latched) {
    if (latched_ == latched)
        return;
    latched_ = latched;
    update();
}

QString TMyKeyboardButton::PaintedText(int image, const QString& virtualKeyCaption, const QString& caption) {
    static const char16_t* const kImageTexts[] = {u"Tab", u"Shift", u"Enter", u"←", u"↑", u"↓", u"←", u"→", u"Enter"};
    // Keys with an image index from 0 to 8 get a fixed text. The others show their own virtual-key
    // caption when they have one, else the character set by relabel.
    if (image >= 0 && image <= 8)
        return QString::fromUtf16(kImageTexts[image]);
    QString text = virtualKeyCaption.isEmpty() ? caption : virtualKeyCaption;
    // A dead key shows its accent alone.
    if (!text.isEmpty() && (text.at(0).unicode() == 94 || text.at(0).unicode() == 168))
        text.truncate(1);
    return text;
}

QString TMyKeyboardButton::paintedText() const { return PaintedText(image_, VirtualKeyCaption(virtualKey_), text()); }

void TMyKeyboardButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    static const QColor kFaces[3] = {QColor(0xFF, 0xFF, 0xFF), QColor(0xA6, 0xCA, 0xF0), QColor(0x80, 0x80, 0x80)};
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.setBrush(kFaces[keyState()]);
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    const QString shown = paintedText();
    // Arial is used when the setting asks for it or no font name is stored; otherwise the stored
    // font is used.
    QFont f(TheSettings().IspFontUmolt || TheSettings().FonNamBl.Na.isEmpty() ? QStringLiteral("Arial")
                                                                              : TheSettings().FonNamBl.Na);
    f.setBold(true);
    f.setPointSize(KeyFontSize(shown.size()));
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(rect(), Qt::AlignCenter, shown);
}

// ---------------------------------------------------------------- the keyboard

TouchKeyboard::TouchKeyboard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TouchKeyboard1"));
    for (int r = 0; r < 5; ++r) {
        QList<TMyKeyboardButton*> row;
        for (const SpecialKey& s : kRowLayout[r]) {
            // A -1 places the character keys of the same row of kRows here. The backslash is 1.5
            // units wide so the second row fills its width.
            if (s.key == -1) {
                for (int i = 0; i < kRows[r].count; ++i) {
                    auto* k = new TMyKeyboardButton(this, kRows[r].keys[i]);
                    k->setProperty(kUnitsProperty, kRows[r].keys[i] == Qt::Key_Backslash ? 1.5 : 1.0);
                    row.append(k);
                }
            } else {
                auto* k = new TMyKeyboardButton(this, s.key, s.image);
                k->setProperty(kUnitsProperty, s.width);
                row.append(k);
            }
        }
        for (TMyKeyboardButton* k : row) {
            // Both Shift keys share Qt::Key_Shift, so key() finds only the first of them, while
            // relabel latches both.
            connect(k, &QAbstractButton::clicked, this, [this, k] { press(k); });
            keys_.append(k);
        }
        rows_.append(row);
    }
    relabel();
}

TMyKeyboardButton* TouchKeyboard::key(int virtualKey) const {
    for (TMyKeyboardButton* k : keys_)
        if (k->virtualKey() == virtualKey)
            return k;
    return nullptr;
}

void TouchKeyboard::setLayoutId(quint16 layout) {
    layout_ = layout;
    relabel();
}

void TouchKeyboard::relabel() {
    for (TMyKeyboardButton* k : keys_) {
        const CharPos pos = FindChar(k->virtualKey());
        if (pos.row >= 0) {
            const QChar plain = CharOf(pos, layout_, false);
            const bool letter = plain.isLetter();
            // Letters take the shifted form when exactly one of Shift and Caps is on; other
            // characters are shifted only by Shift. In the US layout, Caps alone makes q show Q
            // but leaves 1 as 1, and Shift with Caps gives q again.
            k->setText(QString(CharOf(pos, layout_, letter ? (shift_ != caps_) : shift_)));
        }
        if (k->virtualKey() == Qt::Key_Shift)
            k->setLatched(shift_);
        if (k->virtualKey() == Qt::Key_CapsLock)
            k->setLatched(caps_);
        k->update();
    }
}

void TouchKeyboard::sendKey(int qtKey, const QString& text) {
    // A key pressed without a target is dropped. Otherwise the press and release are delivered at
    // once, with no modifiers, since the case already lies in the text.
    if (target_ == nullptr)
        return;
    QKeyEvent press(QEvent::KeyPress, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target_, &press);
    QKeyEvent release(QEvent::KeyRelease, qtKey, Qt::NoModifier, text);
    QApplication::sendEvent(target_, &release);
}

void TouchKeyboard::press(TMyKeyboardButton* k) {
    const int vk = k->virtualKey();
    if (vk == Qt::Key_Shift) {
        shift_ = !shift_;
        relabel();
        return;
    }
    if (vk == Qt::Key_CapsLock) {
        caps_ = !caps_;
        relabel();
        return;
    }
    if (FindChar(vk).row >= 0) {
        const QString ch = k->text();
        // The key code is the upper-case character, or Key_unknown for an empty caption. Shift is
        // cleared after one character, while Caps stays on until pressed again.
        sendKey(ch.isEmpty() ? int(Qt::Key_unknown) : int(ch.at(0).toUpper().unicode()), ch);
        if (shift_) {
            shift_ = false;
            relabel();
        }
        return;
    }
    switch (vk) {
    case Qt::Key_Space: sendKey(Qt::Key_Space, QStringLiteral(" ")); break;
    case Qt::Key_Return: sendKey(Qt::Key_Return, QStringLiteral("\r")); break;
    case Qt::Key_Escape: sendKey(Qt::Key_Escape, QString(QChar(27))); break;
    case Qt::Key_Tab: sendKey(Qt::Key_Tab, QStringLiteral("\t")); break;
    default: sendKey(vk, QString()); break; // Backspace and the arrows
    }
}

void TouchKeyboard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(0x80, 0x80, 0x80));
    g.setColorAt(1, QColor(0xC0, 0xC0, 0xC0));
    p.fillRect(rect(), g);
}

void TouchKeyboard::resizeEvent(QResizeEvent*) { layoutKeys(); }

void TouchKeyboard::layoutKeys() {
    const int gap = 2;
    // Example: a width of 752 gives units of (752 − 2) / 15 = 50 pixels, so Backspace is 100 wide.
    // Each key gives up the gap on its right and below, and x accumulates as a double so rounding
    // does not pile up along a row.
    const double unit = (width() - gap) / kRowUnits;
    const int rowHeight = (height() - gap) / 5;
    for (int r = 0; r < rows_.size(); ++r) {
        double x = gap;
        for (TMyKeyboardButton* k : rows_[r]) {
            const double w = KeyWidthUnits(k) * unit;
            k->setGeometry(int(x), gap + r * rowHeight, std::max(1, int(w) - gap), std::max(1, rowHeight - gap));
            x += w;
        }
    }
}

// ---------------------------------------------------------------- the dialog

TAForm18::TAForm18(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AForm18"));
    setMinimumSize(700, 350);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    CheckBox_Angl = new QCheckBox(QStringLiteral("Английская"), Panel1);
    CheckBox_Angl->setObjectName(QStringLiteral("CheckBox_Angl"));
    CheckBox_Angl->setFocusPolicy(Qt::NoFocus);
    TouchKeyboard1 = new TouchKeyboard(this);
    TouchKeyboard1->setTarget(Edit1);
    TouchKeyboard1->setLayoutId(NativeKeyboardLayout());

    connect(CheckBox_Angl, &QCheckBox::toggled, this, &TAForm18::englishToggled);
    connect(Edit1, &QLineEdit::returnPressed, this, &TAForm18::enterPressed);

    // DialogOk is cleared first so that closing without Enter leaves it false. The edit box starts
    // from the exchange's KeyboardText.
    TheDialogExchange().DialogOk = false;
    setWindowTitle(UiLine(1005)); // "Экранная клавиатура"
    Edit1->setText(TheDialogExchange().KeyboardText);
    ApplyKeyboardOpacity(this);
    const Settings& s = TheSettings();
    // Uses the saved place and size, never smaller than 700 by 350, the same floor as the minimum
    // size.
    setGeometry(s.EkranKlLeft, s.EkranKlTop, std::max(s.EkranKlWidth, 700), std::max(s.EkranKlHeight, 350));
    layoutTopPanel();
}

void TAForm18::layoutTopPanel() {
    // The top panel takes a seventh of the height. A height of 350 gives a 50-pixel panel, a
    // 12-point font, and a 25-high edit box and checkbox placed 12 from the top, with the keyboard
    // filling the 300 below.
    const int panelHeight = static_cast<int>(height() / 7.0);
    Panel1->setGeometry(0, 0, width(), panelHeight);
    QFont f = Edit1->font();
    f.setPointSize(std::max(1, static_cast<int>(panelHeight * 0.25)));
    Edit1->setFont(f);
    const int boxHeight = static_cast<int>(panelHeight / 2.0);
    const int boxTop = static_cast<int>((panelHeight - boxHeight) / 2.0);
    Edit1->setGeometry(8, boxTop, std::max(1, width() - 225), boxHeight);
    CheckBox_Angl->setGeometry(width() - 205, boxTop, 195, boxHeight);
    TouchKeyboard1->setGeometry(0, panelHeight, width(), height() - panelHeight);
}

void TAForm18::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    layoutTopPanel();
}

void TAForm18::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Edit1->setFocus();
    // The caret at the end: the first key typed adds to the text, never
    // replaces it. The dialog's own first focus (which selects all) comes
    // after this event, hence the deferral.
    QTimer::singleShot(0, Edit1, [edit = Edit1] {
        edit->deselect();
        edit->end(false);
    });
    ClickBeep();
}

void TAForm18::englishToggled(bool on) {
    // Unticking returns to the remembered native layout, and focus and caret go back to the end of
    // the edit box.
    TouchKeyboard1->setLayoutId(on ? kLayoutEnglishUS : NativeKeyboardLayout());
    Edit1->setFocus();
    Edit1->end(false);
}

void TAForm18::enterPressed() {
    // Only Enter in the edit box stores the text and marks the dialog as confirmed.
    TheDialogExchange().KeyboardText = SanitizeSqlText(Edit1->text());
    TheDialogExchange().DialogOk = true;
    accept();
}

// Runs on every close, accepted or not. The geometry is saved into the settings, and a native
// layout chosen here is remembered, while an English one is not.
void TAForm18::done(int result) {
    Settings& s = TheSettings();
    const QRect g = geometry();
    s.EkranKlTop = g.top();
    s.EkranKlLeft = g.left();
    s.EkranKlHeight = g.height();
    s.EkranKlWidth = g.width();
    if (TouchKeyboard1->layoutId() != kLayoutEnglishUS)
        NativeKeyboardLayout() = TouchKeyboard1->layoutId();
    ClickBeep();
    QDialog::done(result);
}

void ShowTouchKeyboard() {
    // Shown modally through the dialog service, parented to the main window. The outcome is left
    // in the dialog exchange's KeyboardText and DialogOk.
    TAForm18 dialog(AForm1());
    Dialogs().exec(dialog);
}
