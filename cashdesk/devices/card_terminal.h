#pragma once
// The bank-card terminal ("AddIn.PayCARD"): authorising the cashless part of
// a payment, or the card part of a refund.
#include <QtGlobal>

class QWidget;

// Authorises `amount` on the terminal: a sale when `sale` is true, a refund
// (OperationType 1) otherwise, so a refund is never charged as a sale.
// True when it went through. Event 86 logs the terminal's answers with the
// order's database ID.
bool AutorizacPC(bool sale, double amount, qint32 orderDbId);
// The same for the current order (its IDZAK).
bool AutorizacPC(bool sale, double amount);

// The preparation's result: true when it failed (the error was shown).
bool BankTerminalResult(int code, qint32 orderDbId);

// "Настройка драйвера" of the terminal: the driver's own settings dialog.
void Button_PayCARDClick();
