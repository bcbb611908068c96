// Two hall workstations as two processes, each with its own connection,
// polling the same pending messages at the same moment: every message is
// shown by exactly one of them. The workstations are this test binary run
// again in its worker mode (the disabled test below), driven over stdin.
#include "workstations.h"
#include "support/refresh_pass.h"
#include "core/base/program_state.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <iostream>
#include <string>

using namespace synctest;

namespace {

constexpr char kWorkerEnv[] = "KAVIO_SYNC_WORKER";

// The worker: a hall workstation on the database named by the environment.
// Each line "tick" runs one refresh and answers "WORKER shown <n> lost <m>".
TEST(SyncWorkerProcess, DISABLED_Serve) {
    if (qEnvironmentVariableIsEmpty(kWorkerEnv))
        GTEST_SKIP();
    ResetProgramState();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SetExeDir(folder.path());
    ASSERT_TRUE(SetDbCredentials(dbtest::Env("KAVIO_FB_USER"), dbtest::Env("KAVIO_FB_PASSWORD")));
    Settings& s = TheSettings();
    s.DbMode = 2;
    s.ServerHost = dbtest::Env("KAVIO_FB_HOST");
    s.ServerPort = dbtest::Env("KAVIO_FB_PORT").toInt();
    s.DbFile = dbtest::Env("KAVIO_SYNC_DB");
    s.WorkMode = 1;
    s.ObnovDanBO = true;
    s.OtmKuh = true;
    s.VestiLog = false;
    TheDbGlobals().CompId = dbtest::Env("KAVIO_SYNC_COMP").toInt();
    UpdateZavedFilter();
    ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
    InstallDatabaseLayer();
    RecordingView view;
    InstallSyncTick(&view);
    SetUiLineProvider(SyncUiLine);
    std::cout << "WORKER ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
        if (line != "tick")
            continue;
        testsupport::RunRefreshPass();
        std::cout << "WORKER shown " << view.messagesShown() << " lost " << TheSyncGlobals().MessagesLost << " errors "
                  << view.errors.size() << std::endl;
        view.alerts.clear();
    }
    SetSyncView(nullptr);
    CloseDatabase();
}

class MessageRace : public Workstations {
protected:
    void TearDown() override {
        for (auto& p : workers) {
            if (p->state() != QProcess::NotRunning) {
                p->write("quit\n");
                if (!p->waitForFinished(5000))
                    p->kill();
                p->waitForFinished(2000);
            }
        }
        Workstations::TearDown();
    }

    QProcess& startWorker(int compId) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kWorkerEnv), QStringLiteral("1"));
        env.insert(QStringLiteral("KAVIO_SYNC_DB"), dbFile);
        env.insert(QStringLiteral("KAVIO_SYNC_COMP"), QString::number(compId));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=SyncWorkerProcess.DISABLED_Serve"),
                  QStringLiteral("--gtest_also_run_disabled_tests")});
        EXPECT_TRUE(p->waitForStarted(10000));
        workers.push_back(std::move(p));
        return *workers.back();
    }

    // The next line the worker wrote for us ("" after a time-out).
    static QString answer(QProcess& p) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            while (p.canReadLine()) {
                const QString line = QString::fromUtf8(p.readLine()).trimmed();
                if (line.startsWith(QLatin1String("WORKER ")))
                    return line.mid(7);
            }
            if (p.state() == QProcess::NotRunning)
                return {};
            p.waitForReadyRead(100);
        }
        return {};
    }

    std::vector<std::unique_ptr<QProcess>> workers;
};

TEST_F(MessageRace, APendingMessageIsShownByExactlyOneOfTwoWorkstationsPollingAtOnce) {
    QProcess& a = startWorker(1);
    QProcess& b = startWorker(2);
    ASSERT_EQ(answer(a), QStringLiteral("ready"));
    ASSERT_EQ(answer(b), QStringLiteral("ready"));
    constexpr int kRuns = 60;
    int shownByA = 0, shownByB = 0;
    QString lastA, lastB;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE(run);
        Sql("insert into SOOB (ID_ZAV, ID_OB, NAPRV, DAT) values (1, 7, " + SqlInt(run % 3000) + ", " +
            SqlReal(ServerNow()) + ")");
        // Both poll at once.
        a.write("tick\n");
        b.write("tick\n");
        a.waitForBytesWritten(1000);
        b.waitForBytesWritten(1000);
        lastA = answer(a);
        lastB = answer(b);
        const QStringList pa = lastA.split(u' ');
        const QStringList pb = lastB.split(u' ');
        ASSERT_EQ(pa.size(), 6) << lastA.toStdString();
        ASSERT_EQ(pb.size(), 6) << lastB.toStdString();
        EXPECT_EQ(pa[5], QStringLiteral("0")) << "errors on A";
        EXPECT_EQ(pb[5], QStringLiteral("0")) << "errors on B";
        const int sa = pa[1].toInt(), sb = pb[1].toInt();
        EXPECT_EQ(sa + sb, 1);
        shownByA += sa;
        shownByB += sb;
    }
    EXPECT_EQ(Count("select count(*) from SOOB where UDAL_DT is null"), 0);
    EXPECT_EQ(shownByA + shownByB, kRuns);
    // How often both went for the same message (the other one lost it).
    const qint64 lost = lastA.split(u' ').value(3).toLongLong() + lastB.split(u' ').value(3).toLongLong();
    RecordProperty("shown_by_a", shownByA);
    RecordProperty("shown_by_b", shownByB);
    RecordProperty("lost_races", int(lost));
    std::cout << "shown by A " << shownByA << ", by B " << shownByB << ", races lost " << lost << std::endl;
}

} // namespace
