#pragma once
// Access to the guarded actions and modes, and the worker log-in of the hall:
// AccessDenied is the one check that every password-guarded action uses; the
// hall's log-in and log-out by personal password or staff card; the card
// reader poll of the main window.
#include <QString>
#include <QtGlobal>

class QWidget;

struct AccessState {
    bool WaiterLoggedOut = false;   // no worker logged in to the hall
    qint32 LogWorkerId = 0;         // the worker written with the log-in and log-out events
};

AccessState& AS();
void ResetAccessState();

// Asks for a code as every access check does: the PIN pad in touch-screen
// mode; otherwise, after the click beep, the staff-card dialog (IspPaswPK) or
// the password prompt (only its digits are kept). PinCode holds the result,
// which is also returned (empty when cancelled).
QString AskAccessCode();

// True when the action is refused. With the flag off nothing is asked and the
// action is allowed; otherwise a code is asked and must equal one of the two
// codes (the stored codes compared in capitals; an empty code never matches,
// so with both codes empty every attempt is refused).
bool AccessDenied(bool on, const QString& code1, const QString& code2);

// The access step of entering the settings: with `checkAccess` and IspParolN
// on, ParolN, ParolN2 or this installation's service code opens them. True
// when refused.
bool SettingsAccessDenied(bool checkAccess);

// The mode chosen on the welcome page when the three mode passwords are on:
// -1 nothing (empty code), 0 back office, 3 cash desk, 4 settings, 1 the hall
// (no match). A later match wins in that order. Pure: reads S() and the
// service code.
int WelcomeModeForCode(const QString& code);

// "Kavio 2.09" with " - " and the establishment name when there is one, as
// the application's title; the main window's caption is a blank and that.
void SetAppTitle();

// The order controls of the hall panel, enabled or disabled.
void EnableOrderControls(bool on);

// Logs a worker in (when none is logged in) or out; with `logOutEvent` the
// log-out writes event 94.
void AccessLogin(bool logOutEvent);

// The log-in/log-out button and the automatic log-out timer: the refresh
// timer is paused around AccessLogin(true).
void ButtonLabel_DostupClick();

// One poll of the main window's card reader: a card read goes into the
// barcode field (into the card-holder code field on the card-holder settings
// page); "no card" empties the barcode field only while it still holds what
// the reader put there.
void PollCardReader();

// Password check boxes of the settings pages: each enables its password
// fields while checked. Connect wires them by name below `root`; Apply runs
// every handler once with the boxes as they are (the page fill).
void ConnectPasswordCheckBoxes(QWidget* root);
void ApplyPasswordCheckBoxes(QWidget* root);
