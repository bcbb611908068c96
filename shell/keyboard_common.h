#pragma once
// What the keypad, the PIN pad and the on-screen keyboard share.
#include <QtGlobal>

class QLineEdit;
class QWidget;

// The window alpha of the keyboards: trunc(ProzKl x 2.5) of 255, so 100
// percent gives 250. ProzKl is held to 20..100 first.
int KeyboardAlpha();
void ApplyKeyboardOpacity(QWidget* dialog);

// Centres a dialog on the main window (on the screen when there is none).
void CentreOnMainWindow(QWidget* dialog);

// A digit key of the keypad or the PIN pad: the first key after opening
// replaces the shown text, later ones append; every key clicks.
void TypeKeypadDigit(QLineEdit* edit, bool& replace, int digit);
