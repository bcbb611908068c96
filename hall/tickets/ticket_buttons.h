#pragma once
// The order panel's service-check button ButtonLabel_ZakKuh ("Сервис Чек",
// also Ctrl+Shift+Z, ActionShift_Z) and the button ButtonLabel_DobZak
// ("Отправить Заказ"), built into the order panel's row.
class TAForm1;

// Once, when the hall builds its widgets.
void InstallTicketButtons(TAForm1& form);
// The service check of the current order while the button is shown in the
// hall: the network refresh paused and dish adding held off meanwhile, both
// restored on every way out (also when a printer fails).
void ButtonLabel_ZakKuhClick();
// One network refresh at once (network mode).
void ButtonLabel_DobZakClick();
