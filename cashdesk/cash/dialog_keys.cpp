/*
 * Keyboard and mouse helpers that the cash desk's dialogs call from their own key handlers and
 * event filters.
 */
#include "cashdesk/cash/dialog_keys.h"

#include "core/db/db_common.h"
#include "core/text/dates.h"
#include "shell/dialog_buttons.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>

bool ClickOkOnEnter(QKeyEvent* event, QAbstractButton* ok) {
    if (!EnterConfirms(event))
        return false;
    ok->click();
    // Accepting the event keeps the key from going on to the parent widget.
    event->accept();
    return true;
}

void TodayOnDoubleClick(QObject* watched, QEvent* event, QLineEdit* box) {
    if (watched == box && event->type() == QEvent::MouseButtonDblClick)
        box->setText(FormatDateDMY(ServerNow()));
}
