// The mailing dialog through its own controls: the greeting texts, who the
// news is due for, the text length rule, one mail a minute with its gauge
// (the timer made fast), closing in the middle, and a failed send that
// marks nobody, against the loopback TLS SMTP server.
#include "mailing_fixture.h"

#include "admin/mailing/mailing_dialog.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

const QString kNews = QStringLiteral("С 1 марта у нас новое весеннее меню и живая музыка по пятницам!!");

class Mailing : public MailingTest {
protected:
    // Runs the dialog in `mode`; `handler` acts on it while it is "shown".
    void run(int mode, std::function<void(TAForm17&)> handler) {
        // The tests use mode 0 for the two greeting texts (both memos shown) and mode 5 for the
        // news (Memo2 hidden, OK starts the mailing).
        TheDialogExchange().DialogMode = mode;
        // The handler is queued before the dialog is shown, so the scripted dialog service runs it
        // in place of a user; the dialog's result() becomes the outcome ShowMailingDialog sees.
        dialogs->dialogHandlers.push_back([handler](QDialog& dialog) {
            auto* form = qobject_cast<TAForm17*>(&dialog);
            // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions
            // returning void and this lambda returns the result; the check below keeps a dialog of
            // another type from being dereferenced.
            EXPECT_NE(form, nullptr);
            if (form)
                handler(*form);
            return dialog.result();
        });
        // The tests check settings, the model and the server right after run returns, so the
        // handler must have run and the dialog closed by then.
        ShowMailingDialog();
    }
    // Lets the minute timer run fast until the dialog closes (or 20 s pass);
    // the gauge values on the way.
    static std::vector<int> sendAll(TAForm17& f, bool* closed = nullptr) {
        std::vector<int> gauge;
        bool finished = false;
        // Each value the gauge takes is recorded in order; &f as the context ends the connection
        // together with the dialog.
        QObject::connect(f.Gauge1, &QProgressBar::valueChanged, &f, [&gauge](int v) { gauge.push_back(v); });
        QObject::connect(&f, &QDialog::finished, &f, [&finished] { finished = true; });
        // The tests check that the real interval is 60000; at 1 ms each tick sends its mail almost
        // at once.
        f.Timer1->setInterval(1);
        QElapsedTimer t;
        t.start();
        // The dialog is not in an event loop of its own here, so the timer fires only while this
        // loop pumps events, at most 20 ms per call, until the dialog finishes or 20 s have
        // passed.
        while (!finished && t.elapsed() < 20000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        // closed tells a finished dialog apart from the 20 s timeout.
        if (closed)
            *closed = finished;
        return gauge;
    }
    // In mode 5, OK applies the text length rule and starts the mailing; in mode 0 it saves the
    // texts.
    static void typeAndApply(TAForm17& f, const QString& text) {
        f.Memo1->setPlainText(text);
        f.Button_OK->click();
    }
};

TEST_F(Mailing, GreetingsSaveBothTextsAndTheLabelSaysAWeekAfter) {
    // A saved text, so the test can see that the dialog loads it into Memo1.
    TheSettings().RassilTekstDR = QStringLiteral("старый");
    run(0, [](TAForm17& f) {
        EXPECT_EQ(f.Memo1->toPlainText(), "старый");
        EXPECT_TRUE(f.Memo2->isVisibleTo(&f));
        EXPECT_EQ(f.Label1->text(), "В день рождение");
        EXPECT_EQ(f.Label2->text(), "Через неделю после дня рождения");
        f.Memo1->setPlainText(QStringLiteral("Поздравляем с днём рождения!"));
        f.Memo2->setPlainText(QStringLiteral("Неделя прошла — ждём вас в гости."));
        f.Button_OK->click();
    });
    EXPECT_EQ(TheSettings().RassilTekstDR, "Поздравляем с днём рождения!");
    EXPECT_EQ(TheSettings().RassilTekstDR7, "Неделя прошла — ждём вас в гости.");
    EXPECT_TRUE(TheDialogExchange().DialogOk);
    EXPECT_TRUE(TheModel().SettingsChanged);
    // Cancel keeps them.
    run(0, [](TAForm17& f) {
        f.Memo1->setPlainText(QStringLiteral("другой"));
        f.Button_Cansel->click();
    });
    EXPECT_EQ(TheSettings().RassilTekstDR, "Поздравляем с днём рождения!");
    EXPECT_FALSE(TheDialogExchange().DialogOk);
}

// Of seven holders, three are due: no address, one mailed yesterday, a 6-character address and a
// comma list are skipped; one mailed four days ago and two never mailed are sent.
TEST_F(Mailing, TheNewsGoesOnlyToHoldersItIsDueForOneAMinute) {
    ASSERT_TRUE(startServer());
    // DatRas holds a day number in the same form, so today - 1 means mailed yesterday.
    const qint32 today = Day(QDate::currentDate());
    holder(QStringLiteral("Без почты"), QString());
    holder(QStringLiteral("Вчера"), QStringLiteral("yesterday@example.org"), today - 1);
    holder(QStringLiteral("Короткий"), QStringLiteral("a@b.ru")); // 6 characters
    holder(QStringLiteral("Список"), QStringLiteral("x@example.org,y@example.org"));
    holder(QStringLiteral("Первая"), QStringLiteral("first@example.org"));
    holder(QStringLiteral("Давно"), QStringLiteral("long.ago@example.org"), today - 4);
    holder(QStringLiteral("Третья"), QStringLiteral("third@example.org"));
    std::vector<int> gauge;
    bool closed = false;
    run(5, [&](TAForm17& f) {
        EXPECT_FALSE(f.Memo2->isVisibleTo(&f));
        EXPECT_EQ(f.Memo1->height(), 209);
        typeAndApply(f, kNews);
        // The three due holders are found when OK is pressed, before any mail leaves.
        EXPECT_EQ(f.dueCount(), 3);
        EXPECT_TRUE(f.Timer1->isActive());
        EXPECT_EQ(f.Timer1->interval(), 60000);
        EXPECT_FALSE(f.Memo1->isEnabled());
        EXPECT_FALSE(f.Button_OK->isEnabled());
        EXPECT_TRUE(f.Gauge1->isVisibleTo(&f));
        // The first mail waits for the first timer tick, so nothing has been sent yet.
        EXPECT_EQ(server->count(), 0); // the first mail waits for the timer
        gauge = sendAll(f, &closed);
    });
    EXPECT_TRUE(closed);
    // The gauge shows whole percents of the due count: 100*1/3 gives 33, 100*2/3 gives 66, 100*3/3
    // gives 100.
    EXPECT_EQ(gauge, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(recipients(), (QStringList{"first@example.org", "long.ago@example.org", "third@example.org"}));
    EXPECT_EQ(TheSettings().RassilTekst, kNews);
    for (const auto& h : TheModel().ListKlSkid) {
        const bool mailed =
            h->Email == "first@example.org" || h->Email == "third@example.org" || h->Email == "long.ago@example.org";
        // DatRas is today exactly for the three mailed holders, so the next mailing skips them.
        EXPECT_EQ(h->DatRas == today, mailed) << h->FIO.toStdString();
    }
    EXPECT_TRUE(dialogs->messages.isEmpty()) << messageTexts().join('|').toStdString();
    // The mailing day is in the data file.
    EXPECT_TRUE(QFile::exists(dir.filePath("Posl.kv9")));
}

TEST_F(Mailing, ATextUnderFiftyCharactersIsRefusedAndTheDialogStaysOpen) {
    ASSERT_TRUE(startServer());
    holder(QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    // Fifty characters; left(49) is one below the limit and must be refused.
    const QString fifty = QString(50, u'я');
    run(5, [&](TAForm17& f) {
        typeAndApply(f, fifty.left(49));
        EXPECT_EQ(messageTexts(), QStringList{"Слишком маленький текст"});
        // After the refusal the timer has not started and OK stays enabled, so the text can be
        // corrected and applied again.
        EXPECT_FALSE(f.Timer1->isActive());
        EXPECT_TRUE(f.Button_OK->isEnabled());
        typeAndApply(f, fifty);
        EXPECT_TRUE(f.Timer1->isActive());
        sendAll(f);
    });
    EXPECT_EQ(recipients(), QStringList{"anna@example.org"});
}

TEST_F(Mailing, ClosingMidwayStopsAndTheNextMailingSkipsWhoWasMailed) {
    ASSERT_TRUE(startServer());
    for (const char* mail : {"one@example.org", "two@example.org", "three@example.org"})
        holder(QString::fromLatin1(mail), QString::fromLatin1(mail));
    run(5, [&](TAForm17& f) {
        typeAndApply(f, kNews);
        // Escape is sent on the first non-zero gauge value, so it comes right after the first
        // mail; sendAll then sees the dialog finish.
        QObject::connect(f.Gauge1, &QProgressBar::valueChanged, &f, [&f](int v) {
            if (v > 0) { // Escape after the first mail
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(&f, &escape);
            }
        });
        sendAll(f);
        EXPECT_FALSE(f.Timer1->isActive());
    });
    EXPECT_EQ(recipients(), QStringList{"one@example.org"});
    run(5, [&](TAForm17& f) {
        typeAndApply(f, kNews);
        // Only two are due now, because the first run gave "one" today's DatRas.
        EXPECT_EQ(f.dueCount(), 2);
        sendAll(f);
    });
    // recipients() counts over both runs, so the second run added exactly the other two.
    EXPECT_EQ(recipients(), (QStringList{"one@example.org", "two@example.org", "three@example.org"}));
}

// "Отмена" stops the mailing in the minute before a mail, the first or a
// later one: no more mail leaves and the dialog closes.
TEST_F(Mailing, CancelStopsTheMailingDuringTheWaitBeforeEachMail) {
    ASSERT_TRUE(startServer());
    for (const char* mail : {"one@example.org", "two@example.org", "three@example.org"})
        holder(QString::fromLatin1(mail), QString::fromLatin1(mail));
    // before is the number of mails that have left when Cancel is pressed: 0 cancels in the wait
    // before the first mail, 1 cancels in the wait before the second.
    for (int before : {0, 1}) {
        SCOPED_TRACE(before);
        // The server count carries over from the earlier iteration, so only the difference is
        // checked.
        const int already = server->count();
        bool closed = false;
        run(5, [&](TAForm17& f) {
            typeAndApply(f, kNews);
            EXPECT_TRUE(f.Timer1->isActive());
            QObject::connect(&f, &QDialog::finished, &f, [&closed] { closed = true; });
            auto cancelInTheWait = [&f] {
                // The minute's timer runs at its own pace again: Cancel in the wait.
                f.Timer1->setInterval(60000);
                f.Timer1->start();
                EXPECT_TRUE(f.Button_Cansel->isEnabled());
                f.Button_Cansel->click();
            };
            if (before == 0) {
                cancelInTheWait();
                // Cancel has already closed the dialog, so there is no wait to run.
                return;
            }
            QObject::connect(f.Gauge1, &QProgressBar::valueChanged, &f, [cancelInTheWait](int v) {
                if (v > 0)
                    cancelInTheWait();
            });
            sendAll(f);
        });
        EXPECT_TRUE(closed);
        // For example, with before == 1, one mail has left since `already`, and the two later
        // holders get none.
        EXPECT_EQ(server->count() - already, before);
    }
}

TEST_F(Mailing, AFailedSendMarksNobodyAndIsShownOnce) {
    ASSERT_TRUE(startServer());
    // A password the loopback server refuses, so every send fails.
    TheSettings().PNParol = QStringLiteral("wrong");
    AListKlSkid& a = holder(QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    holder(QStringLiteral("Борис"), QStringLiteral("boris@example.org"));
    bool closed = false;
    run(5, [&](TAForm17& f) {
        typeAndApply(f, kNews);
        sendAll(f, &closed);
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(server->count(), 0);
    // Neither holder is marked, so both stay due for a later mailing.
    EXPECT_EQ(a.DatRas, 0);
    EXPECT_EQ(TheModel().ListKlSkid[1]->DatRas, 0);
    // One message for the whole failed mailing, even though two holders were due.
    EXPECT_EQ(messageTexts(), QStringList{UiLine(UiLineId::NoInternetOrMail)});
    // Nor is the password anywhere in what was shown.
    EXPECT_FALSE(messageTexts().join(' ').contains(QStringLiteral("wrong")));
}

TEST_F(Mailing, AFailedInternetCheckKeepsTheDialogOpenAndSendsNothing) {
    ASSERT_TRUE(startServer());
    holder(QStringLiteral("Анна"), QStringLiteral("anna@example.org"));
    // Nothing listens on port 1 of the loopback, so the internet check fails before any mail is
    // tried.
    ASSERT_TRUE(SetInternetCheckAddress(QStringLiteral("http://127.0.0.1:1/download/check.txt")));
    run(5, [&](TAForm17& f) {
        typeAndApply(f, kNews);
        EXPECT_EQ(messageTexts(), QStringList{UiLine(UiLineId::NoInternetOrMail)});
        EXPECT_FALSE(f.Timer1->isActive());
        EXPECT_TRUE(f.Button_OK->isEnabled());
    });
    EXPECT_EQ(server->count(), 0);
}

} // namespace
