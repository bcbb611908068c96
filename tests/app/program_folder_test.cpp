// The program folder as the start finds it, through the program itself: a
// program file that cannot be read (another owner's 0600 file after a start
// as root), or a link at a file's name, ends the start with the reason in the
// UI language and leaves every byte as it was; a folder or files others may
// write are said, and the files become the owner's alone.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kOtherUid = 65534; // "nobody": a user that is not the files' owner

struct Stat {
    bool exists = false;
    bool link = false;
    uid_t owner = 0;
    mode_t mode = 0;
};

Stat StatOf(const QString& path) {
    struct stat st {};
    Stat s;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.link = S_ISLNK(st.st_mode);
    s.owner = st.st_uid;
    s.mode = st.st_mode & 07777;
    return s;
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray SomeBytes(int n) {
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(QRandomGenerator::global()->bounded(256));
    return b;
}

class ProgramFolder : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.isValid() && elsewhere.isValid()); }

    QString path(const char* name) const { return QDir(program.path()).filePath(QString::fromUtf8(name)); }

    // The test build of the program, linked into the program folder.
    QString programCopy() {
        const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kavio209_test"));
        const QString copy = QDir(program.path()).filePath(QStringLiteral("Kavio209_test"));
        if (!QFileInfo::exists(copy) && ::link(qPrintable(source), qPrintable(copy)) != 0)
            QFile::copy(source, copy);
        return copy;
    }

    struct Run {
        bool ended = false; // ended by itself, before the start was through
        int code = -1;
        QString err;
    };
    // Starts the program on the folder (as `uid` when given; on `folder`
    // rather than the program's own when given); a start that goes through
    // to its administrator notice is stopped the normal way.
    Run start(std::optional<uid_t> uid = std::nullopt, const QString& folder = {}) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString exeDir = folder.isEmpty() ? program.path() : folder;
        env.insert(QStringLiteral("KAVIO_EXEDIR"), exeDir);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(exeDir);
        const QString exe = programCopy();
        if (uid) {
            const QString id = QString::number(*uid);
            p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=") + id, QStringLiteral("--regid=") + id,
                                                QStringLiteral("--clear-groups"), QStringLiteral("--"), exe});
        } else {
            p.start(exe, {});
        }
        Run r;
        if (!p.waitForStarted(10000))
            return r;
        // The notice of UI line 889 comes at the end of a start.
        for (int i = 0; i < 200 && p.state() == QProcess::Running &&
                        !r.err.contains(QStringLiteral("Для нормальной работы программы"));
             ++i) {
            p.waitForReadyRead(100);
            r.err += QString::fromUtf8(p.readAllStandardError());
        }
        r.ended = p.state() != QProcess::Running;
        if (!r.ended)
            p.terminate();
        p.waitForFinished(20000);
        r.err += QString::fromUtf8(p.readAllStandardError());
        r.code = p.exitCode();
        return r;
    }

    QTemporaryDir program;
    QTemporaryDir elsewhere;
};

struct UnreadableCase {
    const char* file;
    bool english; // "yazik.txt" holds 1
};

class UnreadableFile : public ProgramFolder, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableFile, StartEndsWithTheReasonAndEveryByteStays) {
    const UnreadableCase c = GetParam();
    const bool root = ::geteuid() == 0;
    // Root reads any file: the program then runs as another user, in a
    // folder of its own, and the file stays root's with mode 0600.
    if (root) {
        ASSERT_EQ(::chown(QFile::encodeName(program.path()).constData(), kOtherUid, kOtherUid), 0);
    }
    if (c.english) {
        ASSERT_NO_FATAL_FAILURE(Write(path("yazik.txt"), QByteArray::fromHex("01000000")));
    }
    const QByteArray before = SomeBytes(4000);
    const QString file = path(c.file);
    ASSERT_NO_FATAL_FAILURE(Write(file, before));
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), root ? 0600 : 0), 0);
    const Stat was = StatOf(file);

    const Run r = start(root ? std::optional<uid_t>(kOtherUid) : std::nullopt);
    EXPECT_TRUE(r.ended) << r.err.toStdString();
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const QString name = QString::fromUtf8(c.file);
    if (c.english) {
        EXPECT_TRUE(r.err.contains(QStringLiteral("could not be read: no permission to read it")) &&
                    r.err.contains(QStringLiteral("The program ends; none of its files was changed.")))
            << r.err.toStdString();
    } else {
        EXPECT_TRUE(r.err.contains(QStringLiteral("не удалось прочитать: нет прав на чтение")) &&
                    r.err.contains(QStringLiteral("Программа закрывается; её файлы не изменены.")))
            << r.err.toStdString();
    }
    EXPECT_TRUE(r.err.contains(QStringLiteral("KAVIO-MESSAGE")) && r.err.contains(name)) << r.err.toStdString();
    if (root) {
        EXPECT_TRUE(r.err.contains(QStringLiteral("root")) && r.err.contains(QStringLiteral("nobody")))
            << r.err.toStdString();
    }

    // The file as it was, and nothing written beside it.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), was.mode), 0);
    EXPECT_EQ(Bytes(file), before);
    const Stat now = StatOf(file);
    EXPECT_EQ(now.owner, was.owner);
    EXPECT_EQ(now.mode, was.mode);
    for (const char* other : {"Posl.kv9", "Stol.kv9", "Istr.kv9", "log.kv9", "kavio.conf"}) {
        if (name != QLatin1String(other)) {
            EXPECT_FALSE(StatOf(path(other)).exists) << other;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableFile,
                         ::testing::Values(UnreadableCase{"Posl.kv9", false}, UnreadableCase{"Stol.kv9", false},
                                           UnreadableCase{"Istr.kv9", false}, UnreadableCase{"log.kv9", false},
                                           UnreadableCase{"kavio.conf", false}, UnreadableCase{"Posl.kv9", true}),
                         [](const auto& info) {
                             QString n = QString::fromUtf8(info.param.file).replace(QLatin1Char('.'), QLatin1Char('_'));
                             return (n + (info.param.english ? QStringLiteral("_English") : QString())).toStdString();
                         });

// A start as root left the program's files root's own: the box names each
// file, then once the one command that gives them back (the real user, the
// files' paths as shell words), and never says to start as their owner. The
// command, typed as it stands, lets the next start through.
TEST_F(ProgramFolder, FilesARootStartLeftAreGivenBackByTheOneCommandTheBoxGives) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a start as root needs root";
    const QString odd = QDir(program.path()).filePath(QStringLiteral("Касса \"100%\" 'Бар' $HOME"));
    ASSERT_TRUE(QDir().mkdir(odd));
    const QString folder = odd;
    // The program folder is the user's.
    ASSERT_EQ(::chown(QFile::encodeName(program.path()).constData(), kOtherUid, kOtherUid), 0);
    ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), kOtherUid, kOtherUid), 0);
    auto startIn = [&] { return start(kOtherUid, folder); };

    // The user's start writes the files; a start as root then left them
    // root's, 0600.
    const Run first = startIn();
    ASSERT_FALSE(first.ended) << first.err.toStdString();
    const char* files[] = {"Posl.kv9", "Stol.kv9", "log.kv9"};
    for (const char* f : files) {
        const QString p = QDir(folder).filePath(QString::fromLatin1(f));
        if (!StatOf(p).exists) {
            ASSERT_NO_FATAL_FAILURE(Write(p, QByteArray()));
        }
        ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 0, 0), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), 0600), 0);
    }

    const Run refused = startIn();
    EXPECT_TRUE(refused.ended) << refused.err.toStdString();
    EXPECT_EQ(refused.err.count(QStringLiteral("Верните файлы пользователю nobody командой")), 1)
        << refused.err.toStdString();
    EXPECT_FALSE(refused.err.contains(QStringLiteral("от имени владельца"))) << refused.err.toStdString();
    QString command;
    for (const QString& line : refused.err.split(QLatin1Char('\n')))
        if (line.trimmed().startsWith(QStringLiteral("sudo chown")))
            command = line.trimmed();
    ASSERT_FALSE(command.isEmpty()) << refused.err.toStdString();
    EXPECT_TRUE(command.startsWith(QStringLiteral("sudo chown 'nobody:' "))) << command.toStdString();
    for (const char* f : files) {
        const QString quoted =
            QStringLiteral("'") + QDir(folder).filePath(QString::fromLatin1(f)).replace("'", "'\\''") + "'";
        EXPECT_TRUE(command.contains(quoted)) << command.toStdString() << "\n" << quoted.toStdString();
    }

    // The command as the box gives it (root types it without sudo here).
    QProcess shell;
    shell.start(QStringLiteral("bash"), {QStringLiteral("-c"), command.mid(QStringLiteral("sudo ").size())});
    ASSERT_TRUE(shell.waitForFinished(20000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
    for (const char* f : files)
        EXPECT_EQ(StatOf(QDir(folder).filePath(QString::fromLatin1(f))).owner, kOtherUid) << f;
    const Run next = startIn();
    EXPECT_FALSE(next.err.contains(QStringLiteral("не удалось прочитать"))) << next.err.toStdString();
    EXPECT_TRUE(next.err.contains(QStringLiteral("Для нормальной работы программы"))) << next.err.toStdString();
}

class LinkAtAFileName : public ProgramFolder, public ::testing::WithParamInterface<const char*> {};

TEST_P(LinkAtAFileName, StartIsRefusedAndTheTargetStaysAsItWas) {
    const QString target = QDir(elsewhere.path()).filePath(QStringLiteral("target.txt"));
    const QByteArray before("the link's target, not the program's\n");
    ASSERT_NO_FATAL_FAILURE(Write(target, before));
    const QString name = QString::fromUtf8(GetParam());
    ASSERT_TRUE(QFile::link(target, path(GetParam())));

    const Run r = start();
    EXPECT_TRUE(r.ended) << r.err.toStdString();
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("KAVIO-MESSAGE")) &&
                r.err.contains(QStringLiteral("Файл %1 в папке программы — символическая ссылка").arg(name)) &&
                r.err.contains(target))
        << r.err.toStdString();
    EXPECT_EQ(Bytes(target), before);
    EXPECT_TRUE(StatOf(path(GetParam())).link);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LinkAtAFileName,
    ::testing::Values("kavio.conf", "log.kv9", "Posl.kv9", "Stol.kv9", "returns_pending.json", "log.tmp",
                      "unsent_orders.json", "95607lyyx395xv658ty99y7.lock"),
    [](const auto& info) {
        return QString::fromUtf8(info.param).replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
    });

// A FIFO, or a link to one, at a name the program reads: the start neither
// hangs on it nor reads through it, but ends within seconds naming it, and
// a polite stop ends a start whose box waits.
struct PlantedCase {
    const char* file;
    bool link; // a link to a FIFO elsewhere, else the FIFO itself
};

class FifoAtAFileName : public ProgramFolder, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(FifoAtAFileName, StartIsRefusedWithinSecondsAndAStopEndsIt) {
    const PlantedCase c = GetParam();
    const QString fifo = c.link ? QDir(elsewhere.path()).filePath(QStringLiteral("fifo")) : path(c.file);
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    if (c.link) {
        ASSERT_TRUE(QFile::link(fifo, path(c.file)));
    }
    const QString name = QString::fromUtf8(c.file);

    const Run r = start();
    EXPECT_TRUE(r.ended) << r.err.toStdString();
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("KAVIO-MESSAGE")) && r.err.contains(name)) << r.err.toStdString();
    EXPECT_EQ(StatOf(path(c.file)).link, c.link);

    // The same start with its box waiting for a click: SIGTERM ends it.
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KAVIO_EXEDIR"), program.path());
    env.insert(QStringLiteral("KAVIO_TEST_MODAL_BOXES"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(program.path());
    p.start(programCopy(), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QString err;
    for (int i = 0; i < 200 && p.state() == QProcess::Running && !err.contains(QStringLiteral("KAVIO-MESSAGE")); ++i) {
        p.waitForReadyRead(100);
        err += QString::fromUtf8(p.readAllStandardError());
    }
    ASSERT_TRUE(err.contains(QStringLiteral("KAVIO-MESSAGE"))) << err.toStdString();
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000)) << "a polite stop ends the start";
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, FifoAtAFileName,
    ::testing::Values(PlantedCase{"yazik.txt", false}, PlantedCase{"yazik.txt", true},
                      PlantedCase{"returns_pending.json", false}, PlantedCase{"returns_pending.json", true},
                      PlantedCase{"log.tmp", false}, PlantedCase{"log.tmp", true},
                      PlantedCase{"95607lyyx395xv658ty99y7.lock", false},
                      PlantedCase{"95607lyyx395xv658ty99y7.lock", true}),
    [](const auto& info) {
        QString n = QString::fromUtf8(info.param.file).replace(QLatin1Char('.'), QLatin1Char('_'));
        return (n + (info.param.link ? QStringLiteral("_Link") : QStringLiteral("_Fifo"))).toStdString();
    });

TEST_F(ProgramFolder, RightsOthersHaveAreSaidAndTheFilesBecomeTheOwnersAlone) {
    // A first start writes the files; then the folder and the files are
    // opened to everybody.
    const Run first = start();
    ASSERT_FALSE(first.ended) << first.err.toStdString();
    ASSERT_EQ(::chmod(QFile::encodeName(program.path()).constData(), 0777), 0);
    const char* files[] = {"Posl.kv9", "Stol.kv9", "log.kv9", "kavio.conf"};
    for (const char* f : files) {
        if (!StatOf(path(f)).exists) {
            ASSERT_NO_FATAL_FAILURE(Write(path(f), QByteArray()));
        }
        ASSERT_EQ(::chmod(QFile::encodeName(path(f)).constData(), 0666), 0) << f;
    }

    const Run r = start();
    EXPECT_FALSE(r.ended) << r.err.toStdString(); // the start goes on
    EXPECT_TRUE(r.err.contains(QStringLiteral("могут изменять и другие пользователи")) &&
                r.err.contains(QStringLiteral("(права 0777)")))
        << r.err.toStdString();
    for (const char* f : files) {
        EXPECT_TRUE(r.err.contains(QStringLiteral("%1 (0666)").arg(QString::fromUtf8(f)))) << f;
        EXPECT_EQ(StatOf(path(f)).mode, mode_t(0600)) << f;
    }
}

} // namespace
