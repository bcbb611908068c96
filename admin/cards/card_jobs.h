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

// Both, in that order, each with its errors caught (the start goes on).
void RunCardJobsOfTheDay();
