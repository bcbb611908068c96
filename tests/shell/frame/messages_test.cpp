// The message boxes and beeps: caption, padding, beep, picture and the
// answer of every button, through the scripted dialog service; an error
// that leaves a handler shown at the event's delivery.
#include "shell/messages.h"

#include "core/db/db_connection.h"
#include "core/settings/settings.h"
#include "core/text/ui_text.h"
#include "platform/dialogs/scripted_dialogs.h"
#include "shell/guarded_application.h"
#include "shell/lang/lang.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class Messages : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSettings();
        SetUiLineProvider([](int n) {
            if (n == 15)
                return QStringLiteral("Внимание");
            if (n == 889)
                return QStringLiteral("Нужны права");
            return QString();
        });
    }
    void TearDown() override {
        SetUiLineProvider({});
        ResetSettings();
    }
    // The tests read the recorded boxes and beeps from `messages` and `beeps`, and script the
    // pressed buttons through `answers`.
    ScriptedDialogService dialogs;
};

// Each text the boxes show carries this pad on both sides. For example, "Готово" is expected as 15
// spaces, the word, then 15 more spaces.
const QString kPad(15, QLatin1Char(' '));

TEST_F(Messages, ShowInfoPadsTheTextAndBeeps) {
    ShowInfo(QStringLiteral("Готово"));
    ShowInfo(QStringLiteral("Осторожно"), true);
    ASSERT_EQ(dialogs.messages.size(), 2);
    const MessageRequest& r = dialogs.messages[0];
    EXPECT_EQ(r.caption, QStringLiteral("Внимание"));
    EXPECT_EQ(r.text, kPad + QStringLiteral("Готово") + kPad);
    EXPECT_EQ(r.buttons, MsgButtons::Ok);
    EXPECT_EQ(r.imageIndex, 0);
    EXPECT_FALSE(r.plain);
    EXPECT_EQ(dialogs.beeps, (QList<BeepKind>{BeepKind::Information, BeepKind::Warning}));
}

// All three questions use picture 1 and the same caption. The true argument of ConfirmYesNo turns
// its beep into Warning, as the expected beep list Information, Warning, Information shows.
TEST_F(Messages, QuestionsUsePictureOneAndTheirButtons) {
    ConfirmOkCancel(QStringLiteral("a"));
    ConfirmYesNo(QStringLiteral("b"), true);
    AskYesNoCancel(QStringLiteral("c"));
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(dialogs.messages[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.messages[2].buttons, MsgButtons::YesNoCancel);
    for (const MessageRequest& r : dialogs.messages) {
        EXPECT_EQ(r.imageIndex, 1);
        EXPECT_EQ(r.caption, QStringLiteral("Внимание"));
    }
    EXPECT_EQ(dialogs.messages[1].text, kPad + QStringLiteral("b") + kPad);
    EXPECT_EQ(dialogs.beeps, (QList<BeepKind>{BeepKind::Information, BeepKind::Warning, BeepKind::Information}));
}

TEST_F(Messages, EveryButtonAndTheCloseButtonGiveTheirAnswer) {
    struct Case {
        MsgAnswer pressed;
        bool okCancel;
        bool yesNo;
        int yesNoCancel;
    };
    // Only Ok makes ConfirmOkCancel true, and only Yes makes ConfirmYesNo true. AskYesNoCancel
    // gives 0 for Yes, 1 for No and 2 for anything else, including Ok, Cancel and a closed box.
    const Case cases[] = {
        {MsgAnswer::Ok, true, false, 2},  {MsgAnswer::Cancel, false, false, 2}, {MsgAnswer::Yes, false, true, 0},
        {MsgAnswer::No, false, false, 1}, {MsgAnswer::Closed, false, false, 2}, // closing counts as the negative answer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.pressed));
        // One scripted answer for each of the three calls of this round.
        dialogs.answers = {c.pressed, c.pressed, c.pressed};
        EXPECT_EQ(ConfirmOkCancel(QStringLiteral("x")), c.okCancel);
        EXPECT_EQ(ConfirmYesNo(QStringLiteral("x")), c.yesNo);
        EXPECT_EQ(AskYesNoCancel(QStringLiteral("x")), c.yesNoCancel);
    }
}

// With IspolZvuk false, no call beeps, yet both boxes still show. Once it is true again, ClickBeep
// alone adds one Information beep.
TEST_F(Messages, SoundsOffSilencesEveryBeep) {
    TheSettings().IspolZvuk = false;
    ShowInfo(QStringLiteral("a"), true);
    ConfirmYesNo(QStringLiteral("b"));
    ClickBeep();
    EXPECT_TRUE(dialogs.beeps.isEmpty());
    EXPECT_EQ(dialogs.messages.size(), 2);

    TheSettings().IspolZvuk = true;
    ClickBeep();
    EXPECT_EQ(dialogs.beeps, QList<BeepKind>{BeepKind::Information});
    EXPECT_TRUE(dialogs.messages.size() == 2); // a click shows nothing
}

TEST_F(Messages, AdminNoticeBeepsEvenWithSoundsOff) {
    TheSettings().IspolZvuk = false;
    ShowAdminNotice();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, kPad + QStringLiteral("Нужны права") + kPad);
    EXPECT_EQ(dialogs.messages[0].imageIndex, 1);
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::Ok);
    EXPECT_EQ(dialogs.beeps, QList<BeepKind>{BeepKind::Warning});
}

// The second-start box is plain, its padded text is followed by a carriage return, and it makes no
// sound.
TEST_F(Messages, SecondStartBoxIsPlainAndEndsWithCarriageReturn) {
    ShowAlreadyRunning();
    ASSERT_EQ(dialogs.messages.size(), 1);
    const MessageRequest& r = dialogs.messages[0];
    EXPECT_TRUE(r.plain);
    EXPECT_EQ(r.text, kPad + QStringLiteral("Программа уже запущена") + kPad + QStringLiteral("\r"));
    EXPECT_TRUE(dialogs.beeps.isEmpty());
}

} // namespace

namespace {

TEST_F(Messages, ACarriageReturnBreaksTheLineOfTheShownBox) {
    QtDialogService real;
    SetDialogService(&real);
    QString shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = box->text();
        box->done(QMessageBox::Ok);
    });
    ShowLangFileError(7); // Russian, a carriage return, English
    SetDialogService(&dialogs);
    const QStringList lines = shown.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2) << shown.toStdString();
    EXPECT_EQ(lines[0].trimmed(), QStringLiteral("Ошибка доступа к файлу. Строка 8"));
    EXPECT_EQ(lines[1].trimmed(), QStringLiteral("The error of the access to file. Line 8"));
}

// CopyFileShell overwrites a longer existing file completely, so only "template" remains. Given a
// folder as the destination, it copies into it under the source's name. It returns false for a
// missing source, for a source equal to the destination, and for a 5000-character path.
TEST(CopyFileShellTest, CopiesReplacesAndRefusesWhatCannotBeCopied) {
    QTemporaryDir dir;
    const QString src = QDir(dir.path()).filePath("a.frx");
    QFile f(src);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("template");
    f.close();
    const QString dst = QDir(dir.path()).filePath("b.frx");
    QFile old(dst);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old one, longer");
    old.close();

    EXPECT_TRUE(CopyFileShell(src, dst));
    QFile back(dst);
    ASSERT_TRUE(back.open(QIODevice::ReadOnly));
    EXPECT_EQ(back.readAll(), QByteArray("template"));

    QDir(dir.path()).mkdir("sub");
    EXPECT_TRUE(CopyFileShell(src, QDir(dir.path()).filePath("sub")));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("sub/a.frx")));

    EXPECT_FALSE(CopyFileShell(QDir(dir.path()).filePath("missing"), dst));
    EXPECT_FALSE(CopyFileShell(src, src));
    EXPECT_FALSE(CopyFileShell(QString(5000, QLatin1Char('x')), dst));
}

} // namespace

// What still leaves a handler is caught where the event is delivered: its
// staff text is shown and the program goes on.
TEST(EventDelivery, AnErrorLeavingAHandlerIsShownAndTheProgramGoesOn) {
    // DeliverGuarded returns the handler's own result. When the handler throws, it returns false
    // and shows one box whose trimmed text is DbErrorStaffText for a DbError, or the exception's
    // message otherwise. A handler that returns shows nothing.
    ScriptedDialogService dialogs;
    struct Case {
        const char* what;
        std::function<bool()> handler;
        bool result;
        QString shown;
    };
    const Case cases[] = {
        {"handled", [] { return true; }, true, {}},
        {"server gone", []() -> bool { throw DbError(QStringLiteral("select 1"), DbErrorKind::Connection); }, false,
         DbErrorStaffText(DbErrorKind::Connection)},
        {"other error", []() -> bool { throw std::runtime_error("Диск полон"); }, false, QStringLiteral("Диск полон")},
    };
    for (const Case& c : cases) {
        // Cleared on each round, because each case checks its own count of boxes.
        dialogs.messages.clear();
        EXPECT_EQ(DeliverGuarded(c.handler), c.result) << c.what;
        ASSERT_EQ(dialogs.messages.size(), c.shown.isEmpty() ? 0 : 1) << c.what;
        if (!c.shown.isEmpty()) {
            EXPECT_EQ(dialogs.messages[0].text.trimmed(), c.shown) << c.what;
        }
    }
}
