#pragma once
// The on-screen keyboard (TAForm18) for free text on touch screens: a text box
// Edit1 over a touch keyboard whose keys type into the box. It reads
// KeyboardText and returns DialogOk and KeyboardText (see ShowTouchKeyboard).
#include <QAbstractButton>
#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLineEdit;

// The keyboard layouts the keys can show: US English or the workstation's own
// (Russian, Ukrainian or Belarusian, by the layout identifier).
inline constexpr quint16 kLayoutEnglishUS = 1033;
inline constexpr quint16 kLayoutRussian = 1049;
inline constexpr quint16 kLayoutUkrainian = 1058;
inline constexpr quint16 kLayoutBelarusian = 1059;

// The workstation's own keyboard layout, restored when "Английская" is
// unticked (set at the first show of the main window, remembered by the
// keyboard when it closes with another layout than US English).
quint16& NativeKeyboardLayout();

// The layout identifier of the desktop's input language (1033 for US English
// and for a language without a layout of its own here).
quint16 DesktopKeyboardLayout();
// The first show of the main window: the desktop's layout; when that is US
// English, the layout of the UI language (Belarusian for LangIndex 3,
// Ukrainian for 4, else Russian).
void InitNativeKeyboardLayout();

// The font size of a key: trunc(EkranKlHeight x EkranKlWidth x 0.00004) for a
// one-character caption, x 0.00002 otherwise, at least 15.
int KeyFontSize(int captionLength);

// One key of the touch keyboard, painted by the system's own rules.
class TMyKeyboardButton : public QAbstractButton {
    Q_OBJECT
public:
    // Image kinds of the special keys (-1: none, the key shows its caption).
    enum Image { ImgTab = 0, ImgShift, ImgEnter, ImgBackspace, ImgUp, ImgDown, ImgLeft, ImgRight, ImgEnter2 };

    TMyKeyboardButton(QWidget* parent, int virtualKey, int image = -1);

    int virtualKey() const { return virtualKey_; }
    int image() const { return image_; }
    // 0 up, 1 pressed, 2 latched (Shift, Caps Lock)
    int keyState() const;
    void setLatched(bool latched);
    bool latched() const { return latched_; }

    // The text painted on the key: by its image, else the caption of its
    // virtual key, else its own caption; a dead key ("^", "¨") shows that
    // one character.
    QString paintedText() const;
    static QString PaintedText(int image, const QString& virtualKeyCaption, const QString& caption);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int virtualKey_;
    int image_;
    bool latched_ = false;
};

// The touch keyboard: layout "Standard", grey-to-silver background. Its keys
// send key strokes to the target widget.
class TouchKeyboard : public QWidget {
    Q_OBJECT
public:
    explicit TouchKeyboard(QWidget* parent = nullptr);

    void setTarget(QWidget* target) { target_ = target; }
    // Shows the letters of a layout (kLayoutEnglishUS or a native one).
    void setLayoutId(quint16 layout);
    quint16 layoutId() const { return layout_; }

    // The key of a virtual key (Qt::Key_... ; letters by their English key).
    TMyKeyboardButton* key(int virtualKey) const;
    const QList<TMyKeyboardButton*>& keys() const { return keys_; }
    bool shiftOn() const { return shift_; }
    bool capsOn() const { return caps_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void press(TMyKeyboardButton* key);
    void sendKey(int qtKey, const QString& text);
    void relabel();
    void layoutKeys();

    QWidget* target_ = nullptr;
    quint16 layout_ = kLayoutRussian;
    bool shift_ = false;
    bool caps_ = false;
    QList<TMyKeyboardButton*> keys_;
    QList<QList<TMyKeyboardButton*>> rows_;
};

class TAForm18 : public QDialog {
    Q_OBJECT
public:
    explicit TAForm18(QWidget* parent = nullptr);

    QWidget* Panel1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QCheckBox* CheckBox_Angl = nullptr; // "Английская"
    TouchKeyboard* TouchKeyboard1 = nullptr;

    // Closing in any way remembers the window's place and size.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutTopPanel();
    void englishToggled(bool on);
    void enterPressed();
};

// Shows the keyboard modally. In: KeyboardText. Out: DialogOk (true when
// closed with Enter) and KeyboardText (cleaned for storing).
void ShowTouchKeyboard();
