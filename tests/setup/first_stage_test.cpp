// The setup file starts with a first stage linked with the C library alone:
// on a desktop without Qt (its libraries hidden from the dynamic linker) it
// names the packages to install, in a window where a desktop has a tool for
// one and on the terminal; with everything there it starts the wizard.
#include "setup_fixture.h"

#include "setup/payload/payload.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

const QString kQtPackages = QStringLiteral("libqt6core6, libqt6gui6, libqt6widgets6, libqt6printsupport6, "
                                           "libqt6sql6, libqt6network6, libqt6multimedia6, libqt6dbus6");

struct SetupRun {
    int exitCode = -1;
    QString out; // standard output and error
};

// Runs the built Setup with `env` and waits for its end.
SetupRun RunSetup(const QProcessEnvironment& env, const QString& file = BuiltSetup()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(file, {});
    SetupRun r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished(5000);
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAll());
    return r;
}

class FirstStage : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(bin.isValid());
        env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "KAVIO_SETUP_FILE"})
            env.remove(QString::fromLatin1(name));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // Qt's libraries are not found, as on a desktop without Qt 6.
    void hideQt() {
        env.insert(QStringLiteral("LD_AUDIT"), QStringLiteral(KAVIO_HIDE_LIBRARIES_FILE));
        env.insert(QStringLiteral("KAVIO_HIDDEN_LIBRARIES"), QStringLiteral("libQt6"));
    }
    // A program in a folder of our own that notes its arguments, one a line.
    void tool(const QString& name) {
        QFile f(bin.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args\"\n");
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
    }
    QString argsOf(const QString& name) const { return QString::fromUtf8(ReadAll(bin.filePath(name) + ".args")); }

    QTemporaryDir bin;
    QProcessEnvironment env;
};

TEST_F(FirstStage, NeedsTheCLibraryAlone) {
    QProcess readelf;
    readelf.start(QStringLiteral("readelf"), {QStringLiteral("-d"), BuiltSetup()});
    ASSERT_TRUE(readelf.waitForFinished(30000));
    QStringList needed;
    const QRegularExpression re(QStringLiteral("\\(NEEDED\\).*\\[(.+)\\]"));
    for (auto it = re.globalMatch(QString::fromUtf8(readelf.readAllStandardOutput())); it.hasNext();)
        needed << it.next().captured(1);
    EXPECT_EQ(needed, QStringList{QStringLiteral("libc.so.6")});
}

TEST_F(FirstStage, WithoutQtItNamesThePackagesOnTheTerminal) {
    hideQt();
    const SetupRun r = RunSetup(env);
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("не установлены: ") + kQtPackages + QLatin1Char('.')))
        << r.out.toStdString();
    EXPECT_TRUE(
        r.out.contains(QStringLiteral("sudo apt-get install libqt6core6 libqt6gui6 libqt6widgets6 "
                                      "libqt6printsupport6 libqt6sql6 libqt6network6 libqt6multimedia6 libqt6dbus6\n")))
        << r.out.toStdString();
    // Only what is missing: the rest is there on the machine that built it.
    EXPECT_FALSE(r.out.contains(QStringLiteral("libfbclient2")));
}

TEST_F(FirstStage, OnADesktopItSaysSoInAWindowOfTheFirstToolThere) {
    hideQt();
    tool(QStringLiteral("xdg-open"));
    env.insert(QStringLiteral("PATH"), bin.path());
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
    const struct {
        const char* tool;
        const char* flag; // an argument the tool gets before the text
        bool utf8;        // it draws UTF-8: the Russian text; else the ASCII one
    } cases[] = {{"notify-send", "critical", true},
                 {"xmessage", "-center", false},
                 {"gxmessage", "-center", true},
                 {"kdialog", "--error", true},
                 {"zenity", "--error", true}};
    // Each tool added in front of the others: the first of the order zenity,
    // kdialog, gxmessage, xmessage, notify-send that is there shows the text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        tool(QString::fromLatin1(c.tool));
        const SetupRun r = RunSetup(env);
        EXPECT_EQ(r.exitCode, 1);
        const QByteArray raw = ReadAll(bin.filePath(QString::fromLatin1(c.tool)) + ".args");
        const QStringList args = QString::fromUtf8(raw).split(QLatin1Char('\n'));
        EXPECT_TRUE(args.contains(QString::fromLatin1(c.flag))) << raw.toStdString();
        if (c.utf8) {
            EXPECT_TRUE(QString::fromUtf8(raw).contains(kQtPackages)) << raw.toStdString();
        } else {
            // A title of its own, every byte ASCII, the packages and the command.
            EXPECT_TRUE(args.contains(QStringLiteral("-title")) && args.contains(QStringLiteral("Kavio 2.09 Setup")))
                << raw.toStdString();
            EXPECT_TRUE(std::all_of(raw.begin(), raw.end(), [](char ch) { return uchar(ch) < 0x80; }))
                << raw.toStdString();
            EXPECT_TRUE(raw.contains("sudo apt-get install libqt6core6")) << raw.toStdString();
        }
        EXPECT_TRUE(r.out.contains(kQtPackages)); // and on the terminal
        QFile::remove(bin.filePath(QString::fromLatin1(c.tool)) + ".args");
    }
    // Without a desktop no window is tried.
    env.remove(QStringLiteral("DISPLAY"));
    const SetupRun r = RunSetup(env);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(argsOf(QStringLiteral("zenity")).isEmpty());
    EXPECT_TRUE(r.out.contains(kQtPackages));
}

// The arguments of the running child of `parent` that runs `program`.
QStringList ChildArguments(qint64 parent, const QString& program) {
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray status = ReadAll(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.contains("\nPPid:\t" + QByteArray::number(parent) + "\n"))
            continue;
        QStringList args;
        for (const QByteArray& a : ReadAll(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0'))
            args << QString::fromLocal8Bit(a);
        if (!args.isEmpty() && QFileInfo(args.first()).fileName() == program)
            return args;
    }
    return {};
}

// With xmessage the desktop's only message tool, its real window on a small
// virtual screen: titled, and wide enough for its longest line, which
// xmessage never breaks and cuts at the window's edge (the window grows with
// its text only up to a part of the screen). Every library of the table is
// missing here, for the longest command there is.
TEST_F(FirstStage, TheXmessageWindowIsTitledAndItsCommandIsWhole) {
    const QString xmessage = QStandardPaths::findExecutable(QStringLiteral("xmessage"));
    if (xmessage.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xkill")).isEmpty())
        GTEST_SKIP() << "needs xmessage, xwininfo and xkill (x11-utils) and Xvfb (xvfb)";
    constexpr int kScreenWidth = 800, kScreenHeight = 600;
    const VirtualScreen screen(kScreenWidth, kScreenHeight);
    if (screen.display().isEmpty())
        GTEST_SKIP() << "needs Xvfb (xvfb)";

    QStringList hidden;
    for (const char* prefix :
         {"libQt6", "libfbclient", "libcurl", "libxlsxwriter", "libminizip", "libfreexl", "libqpdf", "libcups"})
        hidden << QString::fromLatin1(prefix);
    env.insert(QStringLiteral("LD_AUDIT"), QStringLiteral(KAVIO_HIDE_LIBRARIES_FILE));
    env.insert(QStringLiteral("KAVIO_HIDDEN_LIBRARIES"), hidden.join(QLatin1Char(':')));
    ASSERT_TRUE(QFile::link(xmessage, bin.filePath(QStringLiteral("xmessage"))));
    env.insert(QStringLiteral("PATH"), bin.path());
    env.insert(QStringLiteral("DISPLAY"), screen.display());
    QProcess setup;
    setup.setProcessEnvironment(env);
    setup.setProcessChannelMode(QProcess::MergedChannels);
    setup.start(BuiltSetup(), {});
    ASSERT_TRUE(setup.waitForStarted(10000));

    // The window, found by its title.
    const QString window = screen.waitForWindow(QStringLiteral("Kavio 2.09 Setup"), setup);
    const QStringList args = ChildArguments(setup.processId(), QStringLiteral("xmessage"));
    ASSERT_FALSE(window.isEmpty()) << setup.readAll().toStdString();
    const int width = VirtualScreen::Number(window, "Width"), height = VirtualScreen::Number(window, "Height");
    EXPECT_TRUE(args.join(QLatin1Char(' ')).contains(QStringLiteral("sudo apt-get install libqt6core6")))
        << args.join(QLatin1Char('|')).toStdString();

    // The same window on a screen wide enough for any text: as wide as its
    // longest line. On the small screen it must be just as wide, not cut.
    int natural = 0;
    {
        const VirtualScreen wide(4000, 1200);
        ASSERT_FALSE(wide.display().isEmpty());
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), wide.display());
        p.setProcessEnvironment(e);
        p.start(xmessage, args.mid(1, args.size() - 2));
        natural = VirtualScreen::Number(wide.waitForWindow(QStringLiteral("Kavio 2.09 Setup"), p), "Width");
        if (natural == 0)
            std::printf("xmessage on the wide screen %s: %s, exit %d, printed: %s\n", qPrintable(wide.display()),
                        p.state() == QProcess::NotRunning ? "ended" : "running", p.exitCode(), p.readAll().constData());
        p.kill();
        p.waitForFinished(5000);
    }
    std::printf("xmessage window %d x %d on a %d x %d screen; %d wide where nothing limits it\n", width, height,
                kScreenWidth, kScreenHeight, natural);
    EXPECT_GT(natural, 0);
    EXPECT_EQ(width, natural); // no line is cut
    EXPECT_LE(width, kScreenWidth);
    EXPECT_LE(height, kScreenHeight);

    // Closed, the first stage ends; the terminal had the whole command.
    screen.close(window);
    EXPECT_TRUE(setup.waitForFinished(20000));
    if (setup.state() != QProcess::NotRunning) {
        setup.kill();
        setup.waitForFinished(5000);
    }
    EXPECT_TRUE(QString::fromUtf8(setup.readAll()).contains(QStringLiteral("sudo apt-get install libqt6core6")));
}

// With Qt there the first stage looks for the wizard's own libraries only and
// leaves the rest to the wizard: nothing else is loaded twice.
TEST_F(FirstStage, WithQtThereItLoadsOnlyTheWizardsOwnLibraries) {
    const QString log = bin.filePath(QStringLiteral("searched"));
    env.insert(QStringLiteral("LD_AUDIT"), QStringLiteral(KAVIO_HIDE_LIBRARIES_FILE));
    env.insert(QStringLiteral("KAVIO_SEARCH_LOG"), log);
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(BuiltSetup(), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    // Until the wizard runs from memory.
    for (int i = 0; i < 300 && !ReadAll(log).contains("/memfd:Setup") && p.state() == QProcess::Running; ++i)
        QThread::msleep(100);
    p.kill();
    p.waitForFinished(5000);
    QStringList firstStage;
    for (const QByteArray& line : ReadAll(log).split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() == 2 && !cells[0].startsWith("/memfd:"))
            firstStage << QString::fromUtf8(cells[1]);
    }
    ASSERT_TRUE(ReadAll(log).contains("/memfd:Setup")) << firstStage.join(' ').toStdString();
    EXPECT_TRUE(firstStage.contains(QStringLiteral("libQt6Widgets.so.6"))) << firstStage.join(' ').toStdString();
    for (const char* other : {"libQt6Multimedia.so.6", "libQt6Sql.so.6", "libfbclient.so.2", "libcurl.so.4",
                              "libqpdf.so.29", "libcups.so.2"})
        EXPECT_FALSE(firstStage.contains(QString::fromLatin1(other))) << other;
}

// A cut setup file, or one whose wizard was changed, is said before anything
// of it runs.
TEST_F(FirstStage, ACutOrChangedSetupFileIsSaidBeforeAnythingRuns) {
    const QByteArray bytes = ReadAll(BuiltSetup());
    Payload payload;
    PayloadCheck check;
    ASSERT_TRUE(ReadPayload(BuiltSetup(), payload, check));
    ASSERT_GT(payload.wizardOffset, 0);
    const struct {
        const char* what;
        qint64 cutTo;
        qint64 flipAt;
        const char* says;
    } cases[] = {
        {"cut at the end", bytes.size() - 100, -1, "неполный или повреждён"},
        {"flipped in the wizard", -1, (payload.wizardOffset + payload.programSize) / 2, "программа установки изменена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray data = c.cutTo >= 0 ? bytes.left(c.cutTo) : bytes;
        if (c.flipAt >= 0)
            data[c.flipAt] = char(data[c.flipAt] ^ 0x40);
        const QString damaged = bin.filePath(QStringLiteral("Setup"));
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
        f.close();
        ASSERT_TRUE(f.setPermissions(f.permissions() | QFileDevice::ExeOwner));
        const SetupRun r = RunSetup(env, damaged);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(c.says))) << r.out.toStdString();
    }
}

// With what the wizard needs there it starts the wizard, which names what
// else the program needs itself.
TEST_F(FirstStage, WithQtThereItStartsTheWizard) {
    for (const char* hidden : {"", "libfbclient"}) {
        SCOPED_TRACE(hidden);
        env.insert(QStringLiteral("LD_AUDIT"), QStringLiteral(KAVIO_HIDE_LIBRARIES_FILE));
        env.insert(QStringLiteral("KAVIO_HIDDEN_LIBRARIES"), QString::fromLatin1(hidden));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(BuiltSetup(), {});
        ASSERT_TRUE(p.waitForStarted(10000));
        // The wizard runs from memory (the first stage has made way for it),
        // with Qt's widgets loaded, and waits for its user.
        const QString exe = QStringLiteral("/proc/%1/exe").arg(p.processId());
        const QString maps = QStringLiteral("/proc/%1/maps").arg(p.processId());
        auto wizardRuns = [&] {
            char target[4096];
            const ssize_t n = ::readlink(QFile::encodeName(exe).constData(), target, sizeof target);
            return n > 0 && QByteArray(target, int(n)).startsWith("/memfd:Setup") &&
                   ReadAll(maps).contains("libQt6Widgets");
        };
        QElapsedTimer t;
        t.start();
        while (!wizardRuns() && p.state() == QProcess::Running && t.elapsed() < 30000)
            QThread::msleep(100);
        EXPECT_TRUE(wizardRuns()) << p.readAll().toStdString();
        EXPECT_FALSE(p.waitForFinished(1000));
        EXPECT_FALSE(QString::fromUtf8(p.readAll()).contains(QStringLiteral("не установлены")));
        p.kill();
        p.waitForFinished(5000);
    }
}

} // namespace
