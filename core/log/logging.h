#pragma once
// One logging category per component, so a site can switch each on or off
// with QT_LOGGING_RULES (for example "kavio.db.debug=true").
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcStorage)  // kavio.storage: data, state and history files, event log
Q_DECLARE_LOGGING_CATEGORY(lcDb)       // kavio.db: the shared database
Q_DECLARE_LOGGING_CATEGORY(lcSync)     // kavio.sync: the refresh between workstations
Q_DECLARE_LOGGING_CATEGORY(lcPlatform) // kavio.platform: dialogs, printing, devices, mail
Q_DECLARE_LOGGING_CATEGORY(lcShell)    // kavio.shell: start-up, modes, access, languages
Q_DECLARE_LOGGING_CATEGORY(lcHall)     // kavio.hall: tables, orders, menu
Q_DECLARE_LOGGING_CATEGORY(lcKitchen)  // kavio.kitchen: the kitchen screen
Q_DECLARE_LOGGING_CATEGORY(lcCashdesk) // kavio.cashdesk: payment, checks, the day close
Q_DECLARE_LOGGING_CATEGORY(lcAdmin)    // kavio.admin: settings and administration
