// The program ends while a database thread it gave up (its server hung) is
// still in its call: when that call comes back during the end, the thread
// must not open a link again or touch Qt SQL's registry, which the end is
// taking down. The child ends with its hung call released at the end's very
// instant, so the thread returns into the end.
#include "db_fixture.h"

#include "core/db/db_thread.h"
#include "../../support/child_process.h"
#include "../../support/tcp_proxy.h"

#include <QProcess>

#include <memory>

namespace {

testsupport::TcpProxy* gEndProxy = nullptr;

// A post routine added after the database threads' own runs before it: the
// hung server answers (its links close) just as the program ends.
void ReleaseTheHungServer() {
    delete gEndProxy;
    gEndProxy = nullptr;
}

int EndWithAThreadGivenUp() {
    static QTemporaryDir dir; // the child's program folder, for its whole run
    SetExeDir(dir.path());
    QString dbFile;
    if (const QString failed = dbtest::ConnectFreshDatabase(dbFile); !failed.isEmpty()) {
        qWarning("no database: %s", qPrintable(failed));
        return 2;
    }
    auto* proxy = new testsupport::TcpProxy(dbtest::Env("KAVIO_FB_PORT").toInt());
    TheSettings().ServerPort = proxy->port();
    if (!ReconnectDatabaseFromSettings())
        return 3;
    SetDbCallBoundMs(DbChannel::Main, 300);
    SetDbOpenBoundMs(300);
    proxy->hang(true);
    try {
        dbtest::CountRows(QStringLiteral("select count(*) from BLUDO"));
        return 4; // the hung server answered
    } catch (const DbError&) {}
    gEndProxy = proxy;
    qAddPostRoutine(ReleaseTheHungServer);
    return 0;
}

const ChildRegistration kEndChild("end_with_a_thread_given_up", EndWithAThreadGivenUp);

} // namespace

TEST(ProgramEnd, AThreadGivenUpThatComesBackAsTheProgramEndsLeavesItQuietly) {
    KAVIO_REQUIRE_DB_SERVER();
    // The thread's return races the end: a few ends, each must be clean.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        RunChild(child, "end_with_a_thread_given_up", QProcessEnvironment());
        const QString out = QString::fromLocal8Bit(child.readAllStandardError());
        ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
        ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
    }
}
