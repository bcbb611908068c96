#pragma once
// What the cash desk's dialogs do alike with the keyboard and the mouse.
class QAbstractButton;
class QEvent;
class QKeyEvent;
class QLineEdit;
class QObject;

// Enter clicks `ok`, unless the touch screen's on-screen keyboard is in use
// (IspSensor with EkranKL), where Enter belongs to the keyboard. True when
// the key was taken.
bool ClickOkOnEnter(QKeyEvent* event, QAbstractButton* ok);

// A double click on the date box `box` puts today's date there.
void TodayOnDoubleClick(QObject* watched, QEvent* event, QLineEdit* box);
