#pragma once
// Edit boxes on touch screens: with touch-screen mode (IspSensor) and the
// keyboard option (EkranKL) on, a tap into a text box opens the on-screen
// keyboard and a tap into a password box the PIN pad, each with the box's
// text, and the box takes the result.
class QLineEdit;

// True with touch-screen mode and the keyboard option both on: text is typed
// on the on-screen keyboard, and its Enter is not a dialog's.
bool ScreenKeyboardInUse();

// True when the box may open a keyboard: both options on, box visible and enabled.
bool TouchEntryWanted(const QLineEdit* box);

// KeyboardText := the box's text, the on-screen keyboard, and on DialogOk the
// box takes KeyboardText.
void EditWithTouchKeyboard(QLineEdit* box);
// DialogText2 := the box's text, the PIN pad; ENTER gives the box PinCode,
// CANCEL leaves it as it was.
void PasswordWithPinPad(QLineEdit* box);

// Makes a click into the box run EditWithTouchKeyboard / PasswordWithPinPad.
void AttachTouchKeyboard(QLineEdit* box);
void AttachPinPad(QLineEdit* box);
