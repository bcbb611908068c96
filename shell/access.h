#pragma once
// Access to the guarded actions and modes: AccessDenied is the one check that
// every password-guarded action uses; the card reader poll of the main
// window. The worker log-in of the hall is the hall's (hall/waiter_login.h).
#include <QString>
#include <QtGlobal>

class QWidget;

// Forgets what the card-reader poll put into the barcode field.
void ResetCardPollState();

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
// (no match). A later match wins in that order. Pure: reads TheSettings() and the
// service code.
int WelcomeModeForCode(const QString& code);

// "Kavio 2.09" with " - " and the establishment name when there is one, as
// the application's title; the main window's caption is a blank and that.
void SetAppTitle();

// One poll of the main window's card reader: a card read goes into the
// barcode field (into the card-holder code field on the card-holder settings
// page); "no card" empties the barcode field only while it still holds what
// the reader put there.
void PollCardReader();
