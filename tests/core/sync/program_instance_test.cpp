// A real program instance on its own folder in network mode, next to a
// workstation of this test process: a message for the hall and an order taken
// here reach the program's hall through its timed refresh (every box it shows
// goes to stderr).
#include "workstations.h"
#include "support/refresh_pass.h"

#include "core/storage/datafile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

using namespace synctest;

namespace {

QString ProgramPath() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kavio209_test")); }

class ProgramInstance : public Workstations {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(ProgramPath()))
            GTEST_SKIP() << "Kavio209_test is not built beside the tests";
        Workstations::SetUp();
    }
    void TearDown() override {
        if (program && program->state() != QProcess::NotRunning) {
            program->kill();
            program->waitForFinished(5000);
        }
        Workstations::TearDown();
    }

    // The program folder of a hall workstation in network mode, refreshing
    // every 1.4 seconds, messages in boxes.
    void prepareFolder() {
        ASSERT_TRUE(folder.isValid());
        const Settings keep = TheSettings();
        Settings& s = TheSettings();
        s.WorkMode = 1;
        s.PokPriv = false;
        s.AvtoDobav = true;
        s.ObnovDanBO = true;
        s.MVremZaderzh = 1;
        s.KolStolik = 10;
        s.PoluSoob = 1;
        s.OtmKuh = true;
        s.GotBludSoob = true;
        s.IspDanBO = false;
        s.IspCvOfPar = false;
        SetExeDir(folder.path());
        ASSERT_TRUE(SetDbCredentials(dbtest::Env("KAVIO_FB_USER"), dbtest::Env("KAVIO_FB_PASSWORD")));
        SaveDataFile(false);
        ASSERT_TRUE(QFileInfo::exists(folder.filePath(QStringLiteral("Posl.kv9"))));
        TheSettings() = keep;
        SetExeDir(dir.path());
        ResetLocalConfig();
        ASSERT_TRUE(SetDbCredentials(dbtest::Env("KAVIO_FB_USER"), dbtest::Env("KAVIO_FB_PASSWORD")));
    }

    void start() {
        program = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KAVIO_EXEDIR"), folder.path());
        program->setProcessEnvironment(env);
        program->setWorkingDirectory(folder.path());
        program->start(ProgramPath(), QStringList());
        ASSERT_TRUE(program->waitForStarted(10000));
    }

    // Waits until the program has written `marker` to stderr.
    bool waitFor(const QString& marker, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            program->waitForReadyRead(100);
            err += QString::fromUtf8(program->readAllStandardError());
            if (err.contains(marker))
                return true;
            if (program->state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }

    QTemporaryDir folder;
    std::unique_ptr<QProcess> program;
    QString err;
};

TEST_F(ProgramInstance, TheProgramShowsAnOrderTakenHereAndAMessageForTheHall) {
    prepareFolder();
    if (HasFatalFailure())
        return;
    start();
    // The administrator notice is shown once the window stands.
    ASSERT_TRUE(waitFor(QStringLiteral("KAVIO-MESSAGE ["))) << err.toStdString();

    Workstation& here = station(50);
    const qint32 key = on(here, [] {
        take(2, 0, {{100, 2}, {101, 1}});
        testsupport::RunRefreshPass();
        return at(2, 0).IDZAK;
    });
    ASSERT_GT(key, 0);
    Sql("insert into SOOB (ID_ZAV, ID_OB, NAPRV, DAT) values (1, 7, 7777, " + SqlReal(ServerNow()) + ")");
    ASSERT_TRUE(waitFor(QStringLiteral("Анна - Подойдите на кухню"))) << err.toStdString();
    EXPECT_EQ(Count("select count(*) from SOOB where UDAL_DT is null"), 0);

    // The message was shown by a pass that came after the order was written,
    // so the program holds the order now: the kitchen's ready mark on its
    // soup reaches the program's hall as a message naming table and dish.
    QThread::msleep(3);
    const TDateTime ready = ServerNow();
    Sql("update STOLB set GOTBL=2, DAT_OTM=" + SqlReal(ready) + " where POZ=0 and ID_STOL=" + SqlInt(key));
    Sql("update STOL set DAT_IZM=" + SqlReal(ready) + " where ID=" + SqlInt(key));
    ASSERT_TRUE(waitFor(QStringLiteral("Борщ = 2"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Столик № 3"))) << err.toStdString();

    program->terminate();
    ASSERT_TRUE(program->waitForFinished(15000));
    EXPECT_EQ(program->exitCode(), 0);
    // Nothing was written back by the program: it had no changes of its own.
    EXPECT_EQ(Count("select count(*) from STOL"), 1);
    EXPECT_EQ(One("select COMP from STOL", "COMP"), QStringLiteral("50"));
}

} // namespace
