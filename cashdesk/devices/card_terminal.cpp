/*
 * Drives the bank-card terminal's driver object. An authorisation first runs the preparation step,
 * whose result BankTerminalResult judges, and then the authorisation itself; the terminal's
 * answers are logged against an order's database ID. A missing driver object becomes an
 * AutomationError from Terminal(). Each entry point catches it and shows the device-unreachable
 * message.
 */
#include "cashdesk/devices/card_terminal.h"

#include "cashdesk/devices/device_drivers.h"
#include "core/model/model.h"
#include "core/model/records.h"
#include "core/settings/settings.h"
#include "core/storage/eventlog.h"
#include "core/text/ui_text.h"
#include "shell/messages.h"

namespace {
AutomationObject& Terminal() {
    // Throws instead of returning null, so every caller's catch handles a missing driver too.
    if (!TheDeviceDrivers().PayCardDriver)
        throw AutomationError(QStringLiteral("AddIn.PayCARD"), QStringLiteral("The driver was not created."));
    return *TheDeviceDrivers().PayCardDriver;
}

QString Description(AutomationObject& d) {
    try {
        // Here ResultDescription is called as a method, whereas the register's code reads it as a
        // property.
        return d.call(QStringLiteral("ResultDescription")).toString();
    } catch (const AutomationError&) {
        return {};
    }
}
} // namespace

bool BankTerminalResult(int code, qint32 orderDbId) {
    QString description;
    try {
        description = Description(Terminal());
    } catch (const AutomationError&) {}
    bool failed = false;
    // The failure band is -9999 to -1 with -5 left out. So -5, any code of 0 or above and any code
    // below -9999 return false with no message; the answer is logged in every case.
    if (code >= -9999 && code <= -1 && code != -5) {
        ShowInfo(UiLine(1190) + QStringLiteral(": ") + description); // "Событие ПС"
        failed = true;
    }
    WriteLog(LogEvent::CardTerminalAnswer, LogTable::STOL, orderDbId, description);
    return failed;
}

bool AutorizacPC(bool sale, double amount, qint32 orderDbId) {
    try {
        AutomationObject& d = Terminal();
        d.put(QStringLiteral("OperationType"), sale ? 0 : 1);
        if (BankTerminalResult(d.callInt(QStringLiteral("PrepareOnLineAuthorization")), orderDbId))
            return false;
        d.put(QStringLiteral("Currency"), TheSettings().KodVal);
        d.put(QStringLiteral("Sum"), amount);
        const int code = d.callInt(QStringLiteral("OnLineAuthorization"));
        // The authorisation's answer is kept in the journal as well.
        WriteLog(LogEvent::CardTerminalAnswer, LogTable::STOL, orderDbId, Description(d));
        // Negative codes fail, except those from -10999 to -10000, which count as success along
        // with 0 and above.
        if (code < 0 && !(code >= -10999 && code <= -10000)) {
            ShowInfo(UiLine(1250)); // "Оплата не прошла"
            return false;
        }
        return true;
    } catch (const AutomationError&) {
        // 1191 is the UI line of the option that the message names when the driver was never made.
        ShowDeviceUnreachable(bool(TheDeviceDrivers().PayCardDriver), 1191);
        return false;
    }
}

bool AutorizacPC(bool sale, double amount) {
    const AListStol* order = TheModel().CurZakaz;
    // Without a current order the journal gets ID 0.
    return AutorizacPC(sale, amount, order ? order->IDZAK : 0);
}

void Button_PayCARDClick() {
    try {
        Terminal().call(QStringLiteral("ShowProperties"));
    } catch (const AutomationError&) {
        ShowDeviceUnreachable(bool(TheDeviceDrivers().PayCardDriver), 1191);
    }
}
