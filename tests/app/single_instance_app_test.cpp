// Two starts of the real program on one program folder: the second shows the
// plain "already running" box and ends, the first goes on running. The test
// build of the program (Kavio209_test) writes every box to stderr, so nothing
// waits for a click.
#include "core/storage/eventlog.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

QString ProgramPath() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kavio209_test")); }

class TwoStarts : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(ProgramPath()))
            GTEST_SKIP() << "Kavio209_test is not built beside the tests";
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override {
        for (auto& p : started)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    QProcess& start(bool modalBoxes = false) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (modalBoxes)
            env.insert(QStringLiteral("KAVIO_TEST_MODAL_BOXES"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KAVIO_EXEDIR"), dir.path());
        p->setProcessEnvironment(env);
        p->setWorkingDirectory(dir.path());
        p->setProgram(ProgramPath());
        p->start();
        EXPECT_TRUE(p->waitForStarted(10000));
        started.push_back(std::move(p));
        return *started.back();
    }

    // Waits until the process has written `marker` to stderr (or ended).
    static QString waitForStderr(QProcess& p, const QString& marker, int ms = 15000) {
        QString err;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            p.waitForReadyRead(100);
            err += QString::fromUtf8(p.readAllStandardError());
            if (err.contains(marker) || p.state() == QProcess::NotRunning)
                break;
        }
        err += QString::fromUtf8(p.readAllStandardError());
        return err;
    }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<QProcess>> started;
};

TEST_F(TwoStarts, SecondStartSaysSoAndEndsWhileTheFirstRuns) {
    QProcess& first = start();
    // The administrator notice is the last step before the message loop.
    const QString firstErr = waitForStderr(first, QStringLiteral("KAVIO-MESSAGE ["));
    ASSERT_TRUE(firstErr.contains(QStringLiteral("KAVIO-MESSAGE ["))) << firstErr.toStdString();
    ASSERT_EQ(first.state(), QProcess::Running);

    QProcess& second = start();
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    const QString pad(15, QLatin1Char(' '));
    EXPECT_TRUE(
        err.contains(QStringLiteral("KAVIO-MESSAGE plain [] ") + pad + QStringLiteral("Программа уже запущена") + pad))
        << err.toStdString();
    // It ends at once: no administrator notice, no window.
    EXPECT_EQ(err.count(QStringLiteral("KAVIO-MESSAGE")), 1);

    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(TwoStarts, StopRequestClosesTheProgramAndWritesItsFiles) {
    QProcess& first = start();
    ASSERT_TRUE(waitForStderr(first, QStringLiteral("KAVIO-MESSAGE [")).contains(QStringLiteral("KAVIO-MESSAGE [")));
    QThread::msleep(300); // the window is up
    QElapsedTimer closing;
    closing.start();
    first.terminate();
    // A program that ignored the request, or hung on its way out, would not
    // end within seconds.
    ASSERT_TRUE(first.waitForFinished(10000));
    std::cout << "[ figure ] the program closed " << closing.elapsed() << " ms after the stop request\n";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Posl.kv9"))));
    // The start and the end of the program are in the event log.
    QList<qint32> codes;
    for (const EventLogRecord& r : ReadEventLog(QDir(dir.path()).filePath(QStringLiteral("log.kv9"))))
        codes << r.Code;
    EXPECT_EQ(codes, (QList<qint32>{1, 2}));
    EXPECT_TRUE(QFileInfo(QDir(dir.path()).filePath(QStringLiteral("foto"))).isDir());
    // The lock went with it: the next start is the only copy.
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("95607lyyx395xv658ty99y7.lock"))));
}

// A stop request while the start notice waits closes the notice and ends the
// program the normal way: its files written, its lock gone.
TEST_F(TwoStarts, StopRequestDuringTheStartNoticeEndsTheProgramCleanly) {
    QProcess& first = start(true);
    ASSERT_TRUE(waitForStderr(first, QStringLiteral("KAVIO-MESSAGE [")).contains(QStringLiteral("KAVIO-MESSAGE [")));
    ASSERT_EQ(first.state(), QProcess::Running); // the notice waits
    first.terminate();
    ASSERT_TRUE(first.waitForFinished(10000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("Posl.kv9"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("95607lyyx395xv658ty99y7.lock"))));
    QList<qint32> codes;
    for (const EventLogRecord& r : ReadEventLog(QDir(dir.path()).filePath(QStringLiteral("log.kv9"))))
        codes << r.Code;
    EXPECT_EQ(codes, (QList<qint32>{1, 2}));
}

TEST_F(TwoStarts, LockOfAKilledCopyIsTakenOver) {
    QProcess& first = start();
    ASSERT_TRUE(waitForStderr(first, QStringLiteral("KAVIO-MESSAGE [")).contains(QStringLiteral("KAVIO-MESSAGE [")));
    first.kill(); // no clean-up: its lock file stays behind
    ASSERT_TRUE(first.waitForFinished(5000));

    QProcess& next = start();
    const QString err = waitForStderr(next, QStringLiteral("KAVIO-MESSAGE ["));
    EXPECT_FALSE(err.contains(QStringLiteral("plain"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("KAVIO-MESSAGE ["))) << err.toStdString();
    EXPECT_EQ(next.state(), QProcess::Running);
}

} // namespace
