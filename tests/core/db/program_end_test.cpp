// The program ends while a database thread it gave up (its server hung) is
// still in its call: when that call comes back during the end, the thread
// must not open a link again or touch Qt SQL's registry, which the end is
// taking down; when it comes back only as the statics go, or never, the end
// must neither crash under it nor wait for it for ever. The child ends with
// its hung call released at a chosen instant of the end, or never.
#include "db_fixture.h"

#include "core/db/db_thread.h"
#include "../../support/child_process.h"
#include "../../support/tcp_proxy.h"

#include <QProcess>

#include <memory>

namespace {

testsupport::TcpProxy* gEndProxy = nullptr;

// The hung server answers at last: its links close.
void ReleaseTheHungServer() {
    delete gEndProxy;
    gEndProxy = nullptr;
}

// Destroyed with the statics of the program, after the application object
// and its end: the hung server answers while the statics go.
struct ReleasedWithTheStatics {
    ~ReleasedWithTheStatics() { ReleaseTheHungServer(); }
};

// What hangs when the link is cut: a statement (its connection can be cut
// from outside) or an opening (there is no connection yet to cut).
enum class Hung { Statement, Opening };
// When the hung server answers: as the end begins (a post routine added
// after the database threads' own runs before it), once the end has given
// up waiting and the statics are being destroyed, or never.
enum class Released { AsTheEndBegins, WithTheStatics, Never };

int EndWithAThreadGivenUp() {
    static QTemporaryDir dir; // the child's program folder, for its whole run
    SetExeDir(dir.path());
    const Hung hung = dbtest::Env("KAVIO_END_HUNG") == QLatin1String("opening") ? Hung::Opening : Hung::Statement;
    const QString when = dbtest::Env("KAVIO_END_RELEASED");
    const Released released = when == QLatin1String("statics") ? Released::WithTheStatics
                              : when == QLatin1String("never") ? Released::Never
                                                               : Released::AsTheEndBegins;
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
    if (hung == Hung::Statement) {
        try {
            dbtest::CountRows(QStringLiteral("select count(*) from BLUDO"));
            return 4; // the hung server answered
        } catch (const DbError&) {}
    } else if (ReconnectDatabaseFromSettings()) {
        return 4;
    }
    gEndProxy = proxy;
    if (released == Released::AsTheEndBegins) {
        qAddPostRoutine(ReleaseTheHungServer);
    } else if (released == Released::WithTheStatics) {
        static ReleasedWithTheStatics atTheStatics;
        (void)atTheStatics;
    }
    return 0;
}

const ChildRegistration kEndChild("end_with_a_thread_given_up", EndWithAThreadGivenUp);

} // namespace

TEST(ProgramEnd, AThreadGivenUpThatComesBackAsTheProgramEndsLeavesItQuietly) {
    KAVIO_REQUIRE_DB_SERVER();
    struct Case {
        const char* hung;
        const char* released;
        int rounds; // the thread's return races the end: a few ends, each clean
    } const cases[] = {
        {"statement", "end", 1},   {"opening", "end", 1},     {"statement", "statics", 3},
        {"opening", "statics", 1}, {"statement", "never", 1},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < c.rounds; ++round) {
            SCOPED_TRACE(std::string("hung ") + c.hung + ", released at " + c.released + ", round " +
                         std::to_string(round));
            QProcess child;
            QProcessEnvironment env;
            env.insert(QStringLiteral("KAVIO_END_HUNG"), QString::fromLatin1(c.hung));
            env.insert(QStringLiteral("KAVIO_END_RELEASED"), QString::fromLatin1(c.released));
            // An end that waits for ever for the hung call is a fault of its own.
            RunChild(child, "end_with_a_thread_given_up", env, 30000);
            const bool ended = child.state() == QProcess::NotRunning;
            if (!ended) {
                child.kill();
                child.waitForFinished();
            }
            const QString out = QString::fromLocal8Bit(child.readAllStandardError());
            ASSERT_TRUE(ended) << "the end hung: " << out.toStdString();
            ASSERT_EQ(child.exitStatus(), QProcess::NormalExit) << out.toStdString();
            ASSERT_EQ(child.exitCode(), 0) << out.toStdString();
        }
    }
}
