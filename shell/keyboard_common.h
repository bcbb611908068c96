#pragma once
// What the keypad, the PIN pad and the on-screen keyboard share.
#include <QtGlobal>
#include <Qt>

class QLineEdit;
class QPushButton;
class QString;
class QWidget;

// The window alpha of the keyboards: trunc(ProzKl x 2.5) of 255, so 100
// percent gives 250. ProzKl is held to 20..100 first.
int KeyboardAlpha();
void ApplyKeyboardOpacity(QWidget* dialog);

// The window of the keypad and the PIN pad: a caption and no minimise or
// maximise button. Qt hands the window manager every window function
// (minimise and maximise among them) when the flags name none, so the close
// function is named: the dialogs decide what closing does.
Qt::WindowFlags KeypadWindowFlags();

// Centres a dialog on the main window (on the screen when there is none).
void CentreOnMainWindow(QWidget* dialog);

// A digit key of the keypad or the PIN pad: the first key after opening
// replaces the shown text, later ones append; every key clicks.
void TypeKeypadDigit(QLineEdit* edit, bool& replace, int digit);

// A key of the keypad or the PIN pad: large bold text, no focus, never the
// default button.
QPushButton* MakePadButton(QWidget* parent, const QString& text, const QString& name);

// The read-only display line EditVCh at the top of the keypad and the PIN pad.
QLineEdit* MakePadDisplay(QWidget* parent, Qt::Alignment alignment);
