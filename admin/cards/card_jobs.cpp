#include "admin/cards/card_jobs.h"

#include "admin/cards/card_db.h"
#include "admin/cards/card_rules.h"
#include "admin/settings/settings_page.h"
#include "core/db/db_common.h"
#include "core/db/reference_db.h"
#include "core/model/model.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/mail/mail_sender.h"

#include <QDate>
#include <exception>

namespace {

const QDate kEpoch(1899, 12, 30);

QDate DayOf(TDateTime t) { return kEpoch.addDays(WholeDay(t)); }

int DayOfYearOf(const QDate& d) { return DayOfYear(d.month(), d.day()); }

void Guarded(const char* what, void (*job)()) {
    try {
        job();
    } catch (const std::exception& e) {
        qWarning("%s failed: %s", what, e.what());
    } catch (...) {
        qWarning("%s failed", what);
    }
}

} // namespace

bool MailingInternetCheck() {
    const QString address = InternetCheckAddress();
    return address.isEmpty() || InternetCheckAt(address);
}

bool NewsDue(const AListKlSkid& h, TDateTime now) {
    return now > double(h.DatRas) + 3 && h.Email.size() > 7 && IsSingleMailAddress(h.Email);
}

bool ResetCardSumsIfDue(TDateTime now) {
    const Settings& s = TheSettings();
    if (!s.IspDK || !s.SkidDK || !s.SbosAutoNarDK)
        return false;
    const QDate today = DayOf(now);
    const QDate last = DayOf(s.SbosNarDat);
    // "год": a new year since the last reset; "месяц": a new month (also the
    // same month of another year).
    const bool newYear = today.year() != last.year();
    const bool due = s.SbosNarDK ? newYear : newYear || today.month() != last.month();
    if (!due)
        return false;
    ResetCardSums(now);
    if (IsNetworkMode()) {
        // Every workstation keeps its own time of the last reset: the first
        // one of a period resets the rows, a later one only those nobody
        // changed since the period began, and each reads them back.
        const QDate start = s.SbosNarDK ? QDate(today.year(), 1, 1) : QDate(today.year(), today.month(), 1);
        WriteCardChange([start] {
            StoreCardSumsReset(double(kEpoch.daysTo(start)));
            LoadCardClients();
        });
    }
    MarkSettingsChanged();
    TheModel().PoslChanged = true;
    return true;
}

int SendBirthdayGreetings(TDateTime now) {
    const Settings& s = TheSettings();
    const bool onTheDay = s.RassilTekstDR.size() > 30;
    const bool weekAfter = s.RassilTekstDR7.size() > 30;
    if (!onTheDay && !weekAfter)
        return 0;
    if (!MailingInternetCheck())
        return 0;
    const qint32 d = WholeDay(now);
    const int t = DayOfYearOf(DayOf(now));
    int sent = 0;
    for (auto& holder : TheModel().ListKlSkid) {
        AListKlSkid& h = *holder;
        if (h.Email.size() <= 5 || h.DR <= 10000 || !IsSingleMailAddress(h.Email))
            continue;
        const int b = DayOfYearOf(kEpoch.addDays(h.DR));
        const bool rested = d >= h.DatRas + 3;
        QString body;
        if (b == t && rested && onTheDay)
            body = s.RassilTekstDR;
        else if ((b + 7 == t || (t < 7 && b > 358)) && rested && weekAfter)
            body = s.RassilTekstDR7;
        if (body.isEmpty())
            continue;
        if (!SendMail(UiLine(879), body, h.Email)) // "Поздравляем с Днём Рождения"
            break;
        h.DatRas = d;
        h.Izm = true;
        ++sent;
        WriteCardChange([&h] { StoreCardHolderMailDay(h); });
        MarkSettingsChanged();
        TheModel().PoslChanged = true;
    }
    return sent;
}

void RunCardJobsOfTheDay() {
    Guarded("The reset of the card sums", [] { ResetCardSumsIfDue(ServerNow()); });
    Guarded("The birthday greetings", [] { SendBirthdayGreetings(ServerNow()); });
}
