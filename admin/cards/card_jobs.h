#pragma once
// The card-holder jobs of the day, run once at start: the reset of the
// accumulated sums on the chosen period and the birthday greetings by
// e-mail; and what the news mailing shares with them (the internet check and
// who is due).
#include "core/base/types.h"

struct AListKlSkid;

// The internet check before mailings: the address of the workstation's
// configuration (InternetCheckAddress); without one there is no check and
// the mail server's own answer tells. True when the mails may go.
bool MailingInternetCheck();

// The news is due for a holder when now is later than its last mail day + 3
// and its e-mail (more than 7 characters) is one plain address.
bool NewsDue(const AListKlSkid& holder, TDateTime now);

// With cards in use, the accumulative discount and the automatic reset on:
// "год" compares the day of the year of now with that of the last reset,
// "месяц" the month numbers; when they differ every holder's discount and
// purchases become 0 and the reset time is now. True when it reset.
bool ResetCardSumsIfDue(TDateTime now);

// The greetings on the birthday (RassilTekstDR) and a week after it
// (RassilTekstDR7), each text only when longer than 30 characters, to every
// holder with an e-mail and a birthday who was not mailed in the last 3
// days. A failed mail ends the step. The count of mails sent.
int SendBirthdayGreetings(TDateTime now);

// The same greetings at start, without holding the program: the holders due
// are chosen here (UI thread), the internet check and the mails run on a
// worker thread one after the other, and each mail sent marks its holder on
// the UI thread (its mail day, the settings changed, the data file written
// when the run ends). A failed mail shows UI line 877 and ends the run; a
// failed internet check ends it silently. Nothing starts when nobody is due.
void StartBirthdayGreetings(TDateTime now);
// Whether such a run is under way.
bool BirthdayGreetingsRunning();
// Stops a run under way at once and waits for its thread (at close; tests).
void StopBirthdayGreetings();

// The jobs of the start: the reset of the sums, its errors caught (the start
// goes on). The greetings follow when the window is shown.
void RunCardJobsOfTheDay();
