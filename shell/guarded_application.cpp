/*
 * Catches exceptions that leave the delivery of an event, logs them and shows their text, so the
 * event loop goes on.
 */
#include "shell/guarded_application.h"

#include "core/db/db_connection.h"
#include "core/log/logging.h"
#include "shell/messages.h"

#include <exception>

bool DeliverGuarded(const std::function<bool()>& deliver) {
    // DbError is caught first so that its detail is logged and its own text shown; other
    // std::exception types show what(); anything else is not caught here.
    try {
        return deliver();
    } catch (const DbError& e) {
        qCCritical(lcDb).noquote() << "Database error left a user action:" << e.detail();
        ShowInfo(DbErrorText(e), true);
    } catch (const std::exception& e) {
        qCCritical(lcShell).noquote() << "Error left a user action:" << e.what();
        ShowInfo(QString::fromUtf8(e.what()), true);
    }
    return false;
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}
