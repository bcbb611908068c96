#pragma once
// The foot of a data dialog: its OK and Cancel buttons in a row, and the
// Enter key that confirms it.
#include <QString>

class QHBoxLayout;
class QKeyEvent;
class QPushButton;
class QWidget;

// A named dialog button that never becomes the default one, so that Enter
// reaches the dialog's own key handling instead of clicking the focused button.
QPushButton* DialogButton(const QString& text, QWidget* parent, const char* name);

// A stretch, then the two buttons, pushed to the right.
QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel);

// Enter or Return while the on-screen keyboard is not in use (there Enter
// belongs to the keyboard, not to the dialog).
bool EnterConfirms(const QKeyEvent* event);
