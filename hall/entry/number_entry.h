#pragma once
// Number entry by keys on the hall screen: a table number typed after a start
// key (Ctrl, PgUp, PgDn or the keypad's +) and a modifier number typed after
// Shift. The number must be complete within 1.5 seconds of the start key;
// Enter or the end of that window finishes it.
//
// The keys are seen by an application-level key filter (NumberKeyFilter)
// while the hall is the work mode and the main window has the input. The
// filter never takes a key away from its widget, except the digits that it
// collects for the barcode field (see barcode_entry.h).
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtGlobal>

class QKeyEvent;

// The time of day in milliseconds on the workstation clock (the rule "a digit
// at the same millisecond as the previous one is dropped" and the 1.5-second
// window read it).
qint64 EntryNow();

// The window of a number entry, in milliseconds.
inline constexpr int kNumberEntryWindowMs = 1500;
// Digits a number keeps.
inline constexpr int kNumberEntryDigits = 3;

struct NumberEntryState {
    QString TableNumberBuffer;
    QString ModifierNumberBuffer;
    bool TableEntryPending = false;
    bool ModifierEntryPending = false;
    qint64 LastTableDigitTime = -1;
    qint64 LastModifierDigitTime = -1;
    qint64 EntryStartTime = -1; // when the start key of the pending entry came
};

NumberEntryState& TheNumberEntryState();
void ResetNumberEntryState();

// The keys the hall looks at, independent of the toolkit's key codes.
enum class HallKey { Other, Ctrl, PageUp, PageDown, KeypadPlus, Shift, Digit, Enter };
HallKey ClassifyHallKey(const QKeyEvent& event);

// One key of the hall (BusinessSkinForm1ShortCut): starts, extends or ends a
// number entry. `digit` is the digit's character for HallKey::Digit.
void HallNumberKey(HallKey key, QChar digit = {});

// Timer2's handler: finishes the pending entries and stops the timer.
void Timer2Timer();
// Ends a table-number entry: selects table n (1..KolStolik) and shows it.
void EnterTableNumber();
// Puts modifier n of ListModif (n the integer part of `text`) on the selected
// lines of the current order.
void ApplyModifierNumber(const QString& text);

// The application-level key filter of the hall (installed once on the
// application by InstallHallEntry).
class NumberKeyFilter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const QEvent* lastEvent_ = nullptr;
    QPointer<QObject> lastReceiver_;
    int lastKey_ = 0;
    quint64 lastTimestamp_ = 0;
};

// True when a key event for `receiver` is hall input: the hall is the work
// mode, no modal dialog or pop-up is open and the receiver is in the main
// window.
bool IsHallKeyReceiver(QObject* receiver);
