#pragma once
// The worker log-in of the hall: log-in and log-out by personal password or
// staff card, which tables the worker may take, the cashier who may only pay,
// and the order controls that follow whether somebody is logged in.
#include <QtGlobal>

struct AccessState {
    bool WaiterLoggedOut = false; // no worker logged in to the hall
    qint32 LogWorkerId = 0;       // the worker written with the log-in and log-out events
};

AccessState& TheAccessState();
// Also forgets what the card-reader poll put into the barcode field.
void ResetAccessState();

// The order controls of the hall panel, enabled or disabled.
void EnableOrderControls(bool on);

// Logs a worker in (when none is logged in) or out; with `logOutEvent` the
// log-out writes event 94.
void AccessLogin(bool logOutEvent);

// The log-in/log-out button and the automatic log-out timer: the refresh
// timer is paused around AccessLogin(true).
void ButtonLabel_DostupClick();
// The automatic log-out timer fired: logs the worker out as the button does;
// with nobody logged in it only stops (it never opens the log-in prompt).
void AutoLogOutTimer();
