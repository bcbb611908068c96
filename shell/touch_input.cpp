/*
 * Touch entry for edit boxes works by attaching an event filter to each box. A left-button release
 * opens the on-screen keyboard or the PIN pad, provided touch entry is wanted at that moment. Text
 * passes to and from the dialog through TheDialogExchange fields. The result is written back only
 * when the dialog succeeded and the box still exists. A property marks an attached box, so
 * attaching again adds no second filter.
 */
#include "shell/touch_input.h"

#include "core/model/exchange.h"
#include "core/settings/settings.h"
#include "shell/pin_pad_dialog.h"
#include "shell/screen_keyboard.h"

#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>

namespace {
enum class TouchKind { Keyboard, PinPad };

// Opens the matching dialog on a left click into the box.
class TouchClickFilter : public QObject {
public:
    // Parented to the box, so the filter is deleted together with it.
    TouchClickFilter(QLineEdit* box, TouchKind kind) : QObject(box), box_(box), kind_(kind) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == box_ && event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && TouchEntryWanted(box_)) {
            QPointer<QLineEdit> box = box_;
            if (kind_ == TouchKind::Keyboard)
                EditWithTouchKeyboard(box);
            else
                PasswordWithPinPad(box);
            // The release is consumed only when the dialog's run destroyed the box; otherwise the
            // box still receives it.
            return box.isNull();
        }
        return false;
    }

private:
    QLineEdit* box_;
    TouchKind kind_;
};

// A box is attached once, however often the attaching runs (a screen built
// later runs it again over the whole window).
constexpr char kAttachedProperty[] = "kavioTouchInput";

void Attach(QLineEdit* box, TouchKind kind) {
    // Any valid value counts as attached, so a box attached as one kind is never attached again as
    // the other.
    if (box == nullptr || box->property(kAttachedProperty).isValid())
        return;
    box->setProperty(kAttachedProperty, int(kind));
    box->installEventFilter(new TouchClickFilter(box, kind));
}

} // namespace

bool ScreenKeyboardInUse() { return TheSettings().IspSensor && TheSettings().EkranKL; }

bool TouchEntryWanted(const QLineEdit* box) {
    return box != nullptr && ScreenKeyboardInUse() && box->isVisible() && box->isEnabled();
}

void EditWithTouchKeyboard(QLineEdit* box) {
    if (!TouchEntryWanted(box))
        return;
    // The dialog runs modally and may delete the box meanwhile; the guard turns null if it does.
    QPointer<QLineEdit> guard = box;
    TheDialogExchange().KeyboardText = box->text();
    ShowTouchKeyboard();
    // The text returns only when the dialog ended with DialogOk, and only into a box that still
    // exists.
    if (TheDialogExchange().DialogOk && guard)
        guard->setText(TheDialogExchange().KeyboardText);
}

void PasswordWithPinPad(QLineEdit* box) {
    if (!TouchEntryWanted(box))
        return;
    QPointer<QLineEdit> guard = box;
    TheDialogExchange().DialogText2 = box->text();
    // ShowPinPad's result decides: a cancelled pad leaves the box's text untouched.
    if (ShowPinPad() && guard)
        guard->setText(TheDialogExchange().PinCode);
}

void AttachTouchKeyboard(QLineEdit* box) { Attach(box, TouchKind::Keyboard); }
void AttachPinPad(QLineEdit* box) { Attach(box, TouchKind::PinPad); }
