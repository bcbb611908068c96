// A mail server that takes the connection and then says nothing: the mail
// times out on its worker thread while the UI thread goes on answering (its
// timers run, the busy box shows), and the failure is shown at the end.
#include "platform/desktop/off_ui_thread.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "platform/mail/mail_sender.h"

#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "support/silent_server.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// Watches the UI thread while a mail is under way: the longest pause between
// two ticks of a 10 ms timer, and whether the busy box was seen.
struct UiWatch {
    QTimer tick;
    QElapsedTimer sinceLast;
    qint64 longestPause = 0;
    bool busySeen = false;
    UiWatch() {
        // The program's window is up when a mail goes: the widget machinery
        // (style, fonts) is warm before the watch starts.
        {
            QProgressDialog warm;
            warm.show();
            QCoreApplication::processEvents();
        }
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [this] {
            longestPause = std::max(longestPause, sinceLast.restart());
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(BusyBoxName) && w->isVisible())
                    busySeen = true;
        });
        sinceLast.start();
        tick.start();
    }
};

struct SilentCase {
    const char* name;
    MailSecurity security;
};

class SilentMailServer : public ::testing::TestWithParam<SilentCase> {};

TEST_P(SilentMailServer, UiThreadAnswersWhileTheMailTimesOut) {
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    ScriptedDialogService dialogs;
    SetDialogService(&dialogs);
    ResetSettings();
    TheSettings().PNHost = QStringLiteral("127.0.0.1");
    TheSettings().PNPort = silent.port();
    TheSettings().PNEmail = QStringLiteral("cafe@example.org");
    SetUiLineProvider([](int n) { return n == 877 ? QStringLiteral("Отсутствует выход в интернет") : QString(); });

    MailServer server = MailServerFromSettings();
    server.security = GetParam().security;
    server.connectTimeoutSeconds = 2;
    server.responseTimeoutSeconds = 2;
    MailMessage message;
    message.senderEmail = QStringLiteral("cafe@example.org");
    message.recipients = {QStringLiteral("guest@example.org")};
    message.subject = QStringLiteral("Чек");
    message.body = QStringLiteral("Спасибо");

    UiWatch watch;
    QElapsedTimer took;
    took.start();
    const MailResult r = SendMailMessage(server, message);
    EXPECT_FALSE(r.ok);
    EXPECT_GE(took.elapsed(), 1500) << r.error.toStdString(); // it waited for the server ...
    EXPECT_LT(took.elapsed(), 15000);
    // ... while the UI thread kept answering: held by the exchange, it would
    // have stood still for the whole of the server's timeout.
    EXPECT_LT(watch.longestPause, 1000 * std::min(server.connectTimeoutSeconds, server.responseTimeoutSeconds));
    EXPECT_TRUE(watch.busySeen);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String(BusyBoxName) && w->isVisible());
    SetUiLineProvider({});
    SetDialogService(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Security, SilentMailServer,
                         ::testing::Values(SilentCase{"ImplicitTls", MailSecurity::ImplicitTls},
                                           SilentCase{"StartTls", MailSecurity::StartTls}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InternetCheckOffUiThread, SilentWebServerLeavesTheUiThreadAnswering) {
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    SetInternetCheckServer(QStringLiteral("http://127.0.0.1:%1").arg(silent.port()));
    UiWatch watch;
    QElapsedTimer took;
    took.start();
    const int timeoutSeconds = 2;
    EXPECT_FALSE(InternetCheck(timeoutSeconds));
    EXPECT_GE(took.elapsed(), 1500);
    EXPECT_LT(watch.longestPause, 1000 * timeoutSeconds);
    EXPECT_TRUE(watch.busySeen);
    SetInternetCheckServer({});
}

TEST(RunOffUiThreadTest, ErrorOfTheWorkReachesTheCaller) {
    EXPECT_THROW(RunOffUiThread(QStringLiteral("x"), [] { throw std::runtime_error("lost"); }), std::runtime_error);
}

// A wait the user does not want to sit out: the busy box's Cancel (or a stop
// request of the program) ends the exchange with a server that never answers
// at once, for the mail and the internet check alike, and a mail the user
// cancelled shows no failure box.
struct StopCase {
    const char* name;
    bool byButton; // the box's Cancel; else the program's stop request
    bool mail;     // SendMail; else the internet check
};

class StopTheWait : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopTheWait, EndsTheExchangeAtOnce) {
    const StopCase c = GetParam();
    SilentServer silent;
    ASSERT_GT(silent.port(), 0);
    ScriptedDialogService dialogs;
    SetDialogService(&dialogs);
    ResetSettings();
    TheSettings().PNHost = QStringLiteral("127.0.0.1");
    TheSettings().PNPort = silent.port();
    TheSettings().PNEmail = QStringLiteral("cafe@example.org");
    SetUiLineProvider([](int n) { return n == 877 ? QStringLiteral("Отсутствует выход в интернет") : QString(); });
    SetInternetCheckServer(QStringLiteral("http://127.0.0.1:%1").arg(silent.port()));

    // Once the box shows, the user presses its Cancel (or the stop comes).
    bool stopped = false;
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (stopped)
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String(BusyBoxName) || !w->isVisible())
                continue;
            if (c.byButton) {
                auto* cancel = w->findChild<QPushButton*>(QLatin1String(BusyCancelName));
                if (!cancel)
                    return;
                cancel->click();
            } else {
                CancelOffUiThreadWork();
            }
            stopped = true;
        }
    });
    watch.start();
    QElapsedTimer took;
    took.start();
    const bool ok =
        c.mail ? SendMail(QStringLiteral("Чек"), QStringLiteral("Спасибо"), QStringLiteral("guest@example.org"))
               : InternetCheck(20);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(stopped);
    EXPECT_LT(took.elapsed(), 5000); // not the 20 seconds the server is given
    EXPECT_TRUE(dialogs.messages.isEmpty());
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String(BusyBoxName) && w->isVisible());
    SetInternetCheckServer({});
    SetUiLineProvider({});
    SetDialogService(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Ways, StopTheWait,
                         ::testing::Values(StopCase{"MailCancelButton", true, true},
                                           StopCase{"MailStopRequest", false, true},
                                           StopCase{"CheckCancelButton", true, false},
                                           StopCase{"CheckStopRequest", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
