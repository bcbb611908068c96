/*
 * Defines each category the header declares; Q_LOGGING_CATEGORY gives each a function returning
 * one static QLoggingCategory with that name.
 */
#include "core/log/logging.h"

Q_LOGGING_CATEGORY(lcStorage, "kavio.storage")
Q_LOGGING_CATEGORY(lcDb, "kavio.db")
Q_LOGGING_CATEGORY(lcSync, "kavio.sync")
Q_LOGGING_CATEGORY(lcPlatform, "kavio.platform")
Q_LOGGING_CATEGORY(lcShell, "kavio.shell")
Q_LOGGING_CATEGORY(lcHall, "kavio.hall")
Q_LOGGING_CATEGORY(lcKitchen, "kavio.kitchen")
Q_LOGGING_CATEGORY(lcCashdesk, "kavio.cashdesk")
Q_LOGGING_CATEGORY(lcAdmin, "kavio.admin")
