// The card-holder jobs of the start: the automatic reset of the accumulated
// sums by month or by year, and the birthday greetings on the day
// and a week after, against the loopback TLS SMTP server.
#include "../mailing/mailing_fixture.h"
#include "core/text/ui_line_ids.h"

#include "admin/cards/card_jobs.h"
#include "admin/cards/card_rules.h"
#include "core/base/types.h"

#include "core/storage/datafile.h"
#include "platform/desktop/off_ui_thread.h"
#include "platform/mail/mail_sender.h"
#include "shell/main_window.h"
#include "support/silent_server.h"

#include <QApplication>
#include <QLabel>
#include <QDateTime>
#include <QElapsedTimer>

namespace {

TDateTime At(int y, int m, int d, int h = 12) { return ToDateTime(QDateTime(QDate(y, m, d), QTime(h, 0))); }

class CardJobs : public MailingTest {};

TEST_F(CardJobs, TheResetRunsWhenANewMonthOrANewYearBegan) {
    struct Case {
        const char* what;
        bool yearly;
        TDateTime last, now;
        bool reset;
    };
    const Case cases[] = {
        {"monthly, the same month", false, At(2026, 3, 1), At(2026, 3, 31), false},
        {"monthly, the next month", false, At(2026, 3, 31), At(2026, 4, 1), true},
        {"monthly, the same month a year later", false, At(2025, 3, 10), At(2026, 3, 2), true},
        {"yearly, the same day", true, At(2026, 5, 17, 9), At(2026, 5, 17, 23), false},
        {"yearly, the next day", true, At(2026, 5, 17), At(2026, 5, 18), false},
        {"yearly, the last day of the year", true, At(2026, 1, 1), At(2026, 12, 31), false},
        {"yearly, the next year", true, At(2026, 12, 31), At(2027, 1, 1), true},
        {"yearly, the same day a year later", true, At(2025, 5, 17), At(2026, 5, 17), true},
    };
    for (const Case& c : cases) {
        ResetProgramState();
        Settings& s = TheSettings();
        s.IspDK = s.SkidDK = s.SbosAutoNarDK = true;
        s.SbosNarDK = c.yearly;
        s.SbosNarDat = c.last;
        AListKlSkid& h = holder(QStringLiteral("Анна"), {});
        h.Skidka = 10;
        h.Summa = 5000;
        h.UtogSm = 4000;
        h.Avans = 70;
        EXPECT_EQ(ResetCardSumsIfDue(c.now), c.reset) << c.what;
        EXPECT_EQ(h.Skidka, c.reset ? 0 : 10) << c.what;
        EXPECT_DOUBLE_EQ(h.Summa, c.reset ? 0 : 5000) << c.what;
        EXPECT_DOUBLE_EQ(h.UtogSm, 4000) << c.what;
        EXPECT_DOUBLE_EQ(h.Avans, 70) << c.what;
        EXPECT_DOUBLE_EQ(s.SbosNarDat, c.reset ? c.now : c.last) << c.what;
        EXPECT_EQ(TheModel().SettingsChanged, c.reset) << c.what;
    }
    // Only with the accumulative discount and the automatic reset on.
    ResetProgramState();
    TheSettings().IspDK = true;
    TheSettings().SkidDK = false;
    TheSettings().SbosAutoNarDK = true;
    holder(QStringLiteral("Анна"), {}).Summa = 5;
    EXPECT_FALSE(ResetCardSumsIfDue(At(2026, 4, 1)));
    EXPECT_DOUBLE_EQ(TheModel().ListKlSkid[0]->Summa, 5);
}

TEST_F(CardJobs, DayOfTheYearCountsEveryFebruaryAs28Days) {
    EXPECT_EQ(DayOfYear(1, 1), 1);
    EXPECT_EQ(DayOfYear(3, 1), 60);
    EXPECT_EQ(DayOfYear(2, 29), 60);
    EXPECT_EQ(DayOfYear(12, 25), 359);
    EXPECT_EQ(DayOfYear(12, 31), 365);
}

TEST_F(CardJobs, GreetingsGoOnTheDayAndAWeekAfterOnceInThreeDays) {
    ASSERT_TRUE(startServer());
    TheSettings().RassilTekstDR = QStringLiteral("Поздравляем с днём рождения! Ждём вас в гости.");
    TheSettings().RassilTekstDR7 = QStringLiteral("Неделю назад был ваш день рождения: скидка ждёт.");
    const qint32 born = Day(QDate(1990, 5, 17));
    AListKlSkid& day = holder(QStringLiteral("В день"), QStringLiteral("day@example.org"), 0, born);
    AListKlSkid& week =
        holder(QStringLiteral("Неделя"), QStringLiteral("week@example.org"), 0, Day(QDate(1985, 5, 10)));
    holder(QStringLiteral("Без дня"), QStringLiteral("none@example.org"));
    holder(QStringLiteral("Без почты"), QString(), 0, born);
    holder(QStringLiteral("Два адреса"), QStringLiteral("a@example.org;b@example.org"), 0, born);

    EXPECT_EQ(SendBirthdayGreetings(At(2026, 5, 17)), 2);
    EXPECT_EQ(recipients(), (QStringList{"day@example.org", "week@example.org"}));
    EXPECT_EQ(day.DatRas, Day(QDate(2026, 5, 17)));
    EXPECT_EQ(week.DatRas, Day(QDate(2026, 5, 17)));
    EXPECT_TRUE(server->message(1).contains("=?windows-1251?Q?")); // the subject, UI line 879
    // A second start on the same day sends nothing.
    EXPECT_EQ(SendBirthdayGreetings(At(2026, 5, 17, 18)), 0);
    EXPECT_EQ(server->count(), 2);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(CardJobs, BornOnChristmasGetsTheSecondGreetingEarlyInJanuary) {
    ASSERT_TRUE(startServer());
    TheSettings().RassilTekstDR7 = QStringLiteral("Неделю назад был ваш день рождения: скидка ждёт.");
    AListKlSkid& h =
        holder(QStringLiteral("Рождество"), QStringLiteral("xmas@example.org"), 0, Day(QDate(1980, 12, 25)));
    EXPECT_EQ(SendBirthdayGreetings(At(2026, 12, 31)), 0);
    EXPECT_EQ(SendBirthdayGreetings(At(2027, 1, 1)), 1);
    EXPECT_EQ(SendBirthdayGreetings(At(2027, 1, 3)), 0); // two days later
    EXPECT_EQ(SendBirthdayGreetings(At(2027, 1, 4)), 1); // three days later, once more
    EXPECT_EQ(SendBirthdayGreetings(At(2027, 1, 7)), 0);
    EXPECT_EQ(h.DatRas, Day(QDate(2027, 1, 4)));
}

TEST_F(CardJobs, AFailedMailEndsTheStepAndShortTextsSendNothing) {
    ASSERT_TRUE(startServer());
    const qint32 born = Day(QDate(1990, 5, 17));
    AListKlSkid& a = holder(QStringLiteral("Анна"), QStringLiteral("anna@example.org"), 0, born);
    AListKlSkid& b = holder(QStringLiteral("Борис"), QStringLiteral("boris@example.org"), 0, born);
    TheSettings().RassilTekstDR = QString(30, u'я'); // 30 characters: not used
    EXPECT_EQ(SendBirthdayGreetings(At(2026, 5, 17)), 0);
    TheSettings().RassilTekstDR = QString(31, u'я');
    TheSettings().PNParol = QStringLiteral("wrong");
    EXPECT_EQ(SendBirthdayGreetings(At(2026, 5, 17)), 0);
    EXPECT_EQ(messageTexts(), QStringList{UiLine(UiLineId::NoInternetOrMail)}); // the first failure ends it
    EXPECT_EQ(a.DatRas, 0);
    EXPECT_EQ(b.DatRas, 0);
    // An internet check that fails ends it silently.
    TheSettings().PNParol = QString::fromLatin1(kPassword);
    dialogs->messages.clear();
    ASSERT_TRUE(SetInternetCheckAddress(QStringLiteral("http://127.0.0.1:1/check.txt")));
    EXPECT_EQ(SendBirthdayGreetings(At(2026, 5, 17)), 0);
    EXPECT_TRUE(dialogs->messages.isEmpty());
    EXPECT_EQ(server->count(), 0);
}

// The greetings of the start neither hold the window's creation nor its
// showing: the window is up at once, no busy box holds it, and the greeting
// goes out afterwards (its holder marked); with a server that never answers,
// closing the window ends the program at once.
class StartUpGreetings : public CardJobs {
protected:
    // A restaurant whose card holder has a birthday today, stored as the
    // program finds it at start; then the window made and shown.
    qint32 StartOnTheBirthday(int port) {
        const QDate today = QDate::currentDate();
        TheSettings().RassilTekstDR = QStringLiteral("Поздравляем с днём рождения! Ждём вас в гости.");
        TheSettings().PNPort = port;
        holder(QStringLiteral("Анна"), QStringLiteral("anna@example.org"), 0,
               Day(QDate(1990, today.month(), today.day())));
        SaveDataFile(false);
        sinceStart.start();
        form = std::make_unique<TAForm1>();
        EXPECT_TRUE(form->FormCreate());
        form->show();
        QCoreApplication::processEvents();
        // A start held by the greeting would have waited for the mail
        // server, at a silent one until the mail's own timeout.
        EXPECT_LT(sinceStart.elapsed(), MailTimeoutMs());
        return Day(today);
    }
    // How long the mail waits for a server that never answers.
    static qint64 MailTimeoutMs() { return 1000 * qint64(MailServerFromSettings().connectTimeoutSeconds); }
    static bool BusyBoxShown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(BusyBoxName) && w->isVisible())
                return true;
        return false;
    }
    void TearDown() override {
        form.reset();
        CardJobs::TearDown();
    }
    std::unique_ptr<TAForm1> form;
    QElapsedTimer sinceStart; // from the window's creation
};

TEST_F(StartUpGreetings, TheGreetingGoesAfterTheWindowIsShown) {
    ASSERT_TRUE(startServer());
    const qint32 today = StartOnTheBirthday(server->port());
    ASSERT_EQ(TheModel().ListKlSkid.size(), 1u);
    QElapsedTimer wait;
    wait.start();
    while (BirthdayGreetingsRunning() && wait.elapsed() < 20000) {
        EXPECT_FALSE(BusyBoxShown());
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    EXPECT_FALSE(BirthdayGreetingsRunning());
    EXPECT_EQ(recipients(), QStringList{QStringLiteral("anna@example.org")});
    EXPECT_EQ(TheModel().ListKlSkid[0]->DatRas, today);
    EXPECT_TRUE(dialogs->messages.isEmpty());
    form->close();
}

TEST_F(StartUpGreetings, AnInternetCheckWithNoAnswerIsSaidInTheStatusBar) {
    // The check's own bound is 20 s; the greeting then goes no further and
    // the staff read why, as after a mail the server refused.
    ASSERT_TRUE(startServer());
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    ASSERT_TRUE(SetInternetCheckAddress(QStringLiteral("http://127.0.0.1:%1/check.txt").arg(silent.port())));
    StartOnTheBirthday(server->port());
    QElapsedTimer wait;
    wait.start();
    while (BirthdayGreetingsRunning() && wait.elapsed() < 40000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_FALSE(BirthdayGreetingsRunning());
    EXPECT_EQ(form->StatusPanel1->text(), UiLine(UiLineId::NoInternetOrMail));
    EXPECT_EQ(messageTexts(), QStringList{UiLine(UiLineId::NoInternetOrMail)});
    EXPECT_EQ(server->count(), 0);
    EXPECT_EQ(TheModel().ListKlSkid[0]->DatRas, 0);
    ASSERT_TRUE(SetInternetCheckAddress(QString()));
    form->close();
}

TEST_F(StartUpGreetings, AServerThatNeverAnswersHoldsNeitherTheStartNorTheClose) {
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    StartOnTheBirthday(silent.port());
    EXPECT_TRUE(BirthdayGreetingsRunning()) << "the window is up while the greeting still waits for the server";
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        EXPECT_FALSE(BusyBoxShown());
    }
    form->close();
    // The close ended the greeting: one that waited for it would have ended
    // only once the silent server's timeout ran out.
    EXPECT_LT(sinceStart.elapsed(), MailTimeoutMs());
    EXPECT_FALSE(BirthdayGreetingsRunning());
    EXPECT_EQ(TheModel().ListKlSkid[0]->DatRas, 0);
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

} // namespace
