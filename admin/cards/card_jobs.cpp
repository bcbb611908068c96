#include "admin/cards/card_jobs.h"

#include "core/base/program_state.h"
#include "admin/cards/card_db.h"
#include "admin/cards/card_rules.h"
#include "admin/settings/settings_page.h"
#include "core/db/db_common.h"
#include "core/db/reference_db.h"
#include "core/model/model.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "core/storage/datafile.h"
#include "core/text/ui_line_ids.h"
#include "platform/desktop/notices.h"
#include "platform/mail/mail_sender.h"
#include "shell/main_window.h"

#include <QLabel>

#include <QCoreApplication>
#include <QDate>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace {

const QDate kJobsEpoch(1899, 12, 30);

QDate DayOf(TDateTime t) { return kJobsEpoch.addDays(WholeDay(t)); }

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
            StoreCardSumsReset(double(kJobsEpoch.daysTo(start)));
            LoadCardClients();
        });
    }
    MarkSettingsChanged();
    TheModel().PoslChanged = true;
    return true;
}

namespace {

// One greeting due: the holder (by its place in the list and its address,
// checked again when the mail is done) and the text.
struct DueGreeting {
    AListKlSkid* holder;
    qint32 id;
    QString email;
    QString body;
};

std::vector<DueGreeting> DueGreetings(TDateTime now) {
    const Settings& s = TheSettings();
    const bool onTheDay = s.RassilTekstDR.size() > 30;
    const bool weekAfter = s.RassilTekstDR7.size() > 30;
    std::vector<DueGreeting> due;
    if (!onTheDay && !weekAfter)
        return due;
    const qint32 d = WholeDay(now);
    const int t = DayOfYearOf(DayOf(now));
    for (auto& holder : TheModel().ListKlSkid) {
        AListKlSkid& h = *holder;
        if (h.Email.size() <= 5 || h.DR <= 10000 || !IsSingleMailAddress(h.Email))
            continue;
        const int b = DayOfYearOf(kJobsEpoch.addDays(h.DR));
        const bool rested = d >= h.DatRas + 3;
        QString body;
        if (b == t && rested && onTheDay)
            body = s.RassilTekstDR;
        else if ((b + 7 == t || (t < 7 && b > 358)) && rested && weekAfter)
            body = s.RassilTekstDR7;
        if (!body.isEmpty())
            due.push_back({&h, h.ID, h.Email, body});
    }
    return due;
}

// The holder's mail day after its greeting went.
void MarkGreeted(AListKlSkid& h, qint32 day) {
    h.DatRas = day;
    h.Izm = true;
    WriteCardChange([&h] { StoreCardHolderMailDay(h); });
    MarkSettingsChanged();
    TheModel().PoslChanged = true;
}

// The holder of a greeting, if it is still in the list with that address.
AListKlSkid* StillThere(const DueGreeting& g) {
    for (auto& holder : TheModel().ListKlSkid)
        if (holder.get() == g.holder && holder->ID == g.id && holder->Email == g.email)
            return holder.get();
    return nullptr;
}

// The run under way at start.
struct GreetingRun {
    std::atomic<bool> cancel{false};
    std::thread worker;
};
std::unique_ptr<GreetingRun>& TheRun() {
    static std::unique_ptr<GreetingRun> run;
    return run;
}
KAVIO_PROGRAM_STATE_BY(run, StopBirthdayGreetings);
// Counts the runs, so that what a stopped run still posts is dropped.
int g_runNumber = 0;
KAVIO_PROGRAM_STATE_KEPT(g_runNumber, "unique within the process: a stopped run's posts are told by it");

// Hands `step` to the UI thread, unless the run `number` was stopped meanwhile.
void OnUiThread(int number, std::function<void()> step) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    QMetaObject::invokeMethod(
        app,
        [number, step = std::move(step)] {
            if (number == g_runNumber && TheRun())
                step();
        },
        Qt::QueuedConnection);
}

// The greetings of the start could not go (no answer to the internet check,
// or a mail refused): said in the status bar and the log, and in the notice.
void TellGreetingsNotSent(const QString& why) {
    qWarning("The birthday greetings were not sent: %s", qUtf8Printable(why));
    const QString text = UiLine(UiLineId::NoInternetOrMail);
    if (TAForm1* w = AForm1(); w && w->StatusPanel1)
        w->StatusPanel1->setText(text);
    ShowPlatformNotice(text, true);
}

} // namespace

int SendBirthdayGreetings(TDateTime now) {
    const std::vector<DueGreeting> due = DueGreetings(now);
    if (due.empty() || !MailingInternetCheck())
        return 0;
    const qint32 d = WholeDay(now);
    int sent = 0;
    for (const DueGreeting& g : due) {
        if (!SendMail(UiLine(879), g.body, g.email)) // "Поздравляем с Днём Рождения"
            break;
        MarkGreeted(*g.holder, d);
        ++sent;
    }
    return sent;
}

void StartBirthdayGreetings(TDateTime now) {
    StopBirthdayGreetings();
    const std::vector<DueGreeting> due = DueGreetings(now);
    if (due.empty())
        return;
    // Everything the worker needs is read here, on the UI thread.
    std::vector<std::optional<MailMessage>> mails;
    for (const DueGreeting& g : due)
        mails.push_back(ProgramMail(UiLine(879), g.body, g.email)); // "Поздравляем с Днём Рождения"
    const MailServer server = MailServerFromSettings();
    const QString checkAddress = InternetCheckAddress();
    const qint32 day = WholeDay(now);
    const int number = ++g_runNumber;
    TheRun() = std::make_unique<GreetingRun>();
    GreetingRun* run = TheRun().get();
    run->worker = std::thread([run, number, due, mails = std::move(mails), server, checkAddress, day] {
        MailServer watched = server;
        watched.cancel = &run->cancel;
        bool anySent = false;
        auto finish = [number, &anySent] {
            OnUiThread(number, [sent = anySent] {
                // The worker has posted its last step: it ends now.
                if (TheRun()->worker.joinable())
                    TheRun()->worker.join();
                TheRun().reset();
                if (sent)
                    SaveDataFile(false);
            });
        };
        if (!checkAddress.isEmpty() && !InternetCheckHere(checkAddress, 20, &run->cancel)) {
            if (!run->cancel)
                OnUiThread(number,
                           [checkAddress] { TellGreetingsNotSent(QStringLiteral("no answer from ") + checkAddress); });
            return finish();
        }
        for (size_t i = 0; i < due.size() && !run->cancel; ++i) {
            MailResult r;
            if (mails[i])
                r = SendMailMessageHere(watched, *mails[i]);
            else
                r.error = QStringLiteral("invalid recipient address");
            if (r.cancelled || run->cancel)
                break;
            if (!r.ok) {
                OnUiThread(number, [error = r.error] { TellGreetingsNotSent(error); });
                break;
            }
            anySent = true;
            OnUiThread(number, [g = due[i], day] {
                if (AListKlSkid* h = StillThere(g))
                    MarkGreeted(*h, day);
            });
        }
        finish();
    });
}

bool BirthdayGreetingsRunning() { return TheRun() != nullptr; }

void StopBirthdayGreetings() {
    std::unique_ptr<GreetingRun>& run = TheRun();
    if (!run)
        return;
    run->cancel = true;
    if (run->worker.joinable())
        run->worker.join();
    run.reset();
    ++g_runNumber;
}

void RunCardJobsOfTheDay() {
    Guarded("The reset of the card sums", [] { ResetCardSumsIfDue(ServerNow()); });
}
