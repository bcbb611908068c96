#pragma once
// The order panel's worker box OfficeComboBoxOB: choosing a worker puts him
// into the current order (with its change stamp and the log), and a cashier
// chosen while cashiers may not edit orders locks the order controls.
class QComboBox;

// Connects the box of the main window's hall (once per box).
void ConnectWorkerBox();

// A worker chosen in the box (`index` its item); only with IspDanBO on and
// IspCvOfPar off.
void OfficeComboBoxOBChange(int index);
// The list closed: the order is shown again (changed).
void OfficeComboBoxOBCloseUp();
// The cashier lock: the order view's pop-up menu, ZakazLocked and the dish
// lists of the hall.
void SetCashierLock(bool locked);
