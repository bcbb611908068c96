/*
 * Small helpers for the foot of a dialog: named buttons that never become the default, an OK and
 * Cancel row pushed to the right, and the test for an Enter key that confirms.
 */
#include "shell/dialog_buttons.h"

#include "shell/named_widget.h"
#include "shell/touch_input.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

QPushButton* DialogButton(const QString& text, QWidget* parent, const char* name) {
    auto* b = Named(new QPushButton(text, parent), name);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* OkCancelRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

bool EnterConfirms(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !ScreenKeyboardInUse();
}
