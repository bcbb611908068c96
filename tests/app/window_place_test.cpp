// The main window's place, size and maximised state from one start of the
// program to the next, on a screen with a real window manager: the manager
// moves, sizes, maximises and closes the window as a user does with the
// mouse, and the program is started again on the same folder.
#include "support/virtual_screen.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace {

// What the window manager needs to answer a request: seconds.
constexpr auto kManagerAnswer = std::chrono::seconds(20);

bool WaitFor(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + kManagerAnswer;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return true;
}

class MainWindowPlace : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        for (const char* tool : {"Xvfb", "openbox", "wmctrl", "xwininfo", "xprop"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << "needs " << tool << " (packages xvfb, openbox, wmctrl, x11-utils)";
        screen = std::make_unique<VirtualScreen>(1280, 1024);
        ASSERT_FALSE(screen->display().isEmpty());
        ASSERT_TRUE(screen->startWindowManager());
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(10000);
        }
    }

    // The program started on the folder, its start through and its window
    // framed by the window manager.
    void start() {
        QProcessEnvironment env = screen->environment();
        env.insert(QStringLiteral("KAVIO_EXEDIR"), folder.path());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder.path());
        program.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kavio209_test")), {});
        ASSERT_TRUE(program.waitForStarted(10000));
        const QString pid = QString::number(program.processId());
        const bool framed = WaitFor([&] {
            const QStringList windows = wm({QStringLiteral("-lp")}).split(u'\n');
            for (const QString& line : windows) {
                const QStringList f = line.simplified().split(u' ');
                if (f.size() > 2 && f[2] == pid)
                    window = f[0];
            }
            return !window.isEmpty() || program.state() == QProcess::NotRunning;
        });
        ASSERT_TRUE(framed && !window.isEmpty()) << qPrintable(QString::fromUtf8(program.readAllStandardError()));
    }
    // Closed with the window's close button: the manager asks it to close.
    void close() {
        wm({QStringLiteral("-i"), QStringLiteral("-c"), window});
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        window.clear();
    }

    QString wm(const QStringList& args) const { return screen->run(QStringLiteral("wmctrl"), args); }
    // The window's own area on the screen.
    QRect place() const {
        const QString info = screen->run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
        return QRect(VirtualScreen::Number(info, "Absolute upper-left X"),
                     VirtualScreen::Number(info, "Absolute upper-left Y"), VirtualScreen::Number(info, "Width"),
                     VirtualScreen::Number(info, "Height"));
    }
    bool maximized() const {
        const QString state =
            screen->run(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_STATE")});
        return state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
               state.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }
    void setMaximized(bool on) {
        wm({QStringLiteral("-i"), QStringLiteral("-r"), window, QStringLiteral("-b"),
            on ? QStringLiteral("add,maximized_vert,maximized_horz")
               : QStringLiteral("remove,maximized_vert,maximized_horz")});
        ASSERT_TRUE(WaitFor([&] { return maximized() == on; })) << "maximised " << on;
    }
    // The frame at `frame`'s top left, the window `frame`'s size.
    QRect moveAndSize(const QRect& frame) {
        wm({QStringLiteral("-i"), QStringLiteral("-r"), window, QStringLiteral("-e"),
            QStringLiteral("0,%1,%2,%3,%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height())});
        EXPECT_TRUE(WaitFor([&] { return place().size() == frame.size() && place().x() >= frame.x(); }));
        return place();
    }

    QTemporaryDir folder;
    std::unique_ptr<VirtualScreen> screen;
    QProcess program;
    QString window;
};

struct PlaceCase {
    const char* name;
    QRect frame;         // where the user puts the window and how large
    bool maximize;       // then maximises it
    bool restore;        // and restores it again before closing
    int maximizedStarts; // starts of the maximised window before it is restored
};

class MainWindowPlaceCases : public MainWindowPlace, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(MainWindowPlaceCases, TheNextStartOpensTheWindowAsItWasClosed) {
    const PlaceCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start());
    QRect normal = moveAndSize(c.frame);
    if (c.maximize) {
        ASSERT_NO_FATAL_FAILURE(setMaximized(true));
    }
    if (c.restore) {
        ASSERT_NO_FATAL_FAILURE(setMaximized(false));
        ASSERT_TRUE(WaitFor([&] { return place() == normal; })) << "restored to " << place().x() << "," << place().y();
    }
    ASSERT_NO_FATAL_FAILURE(close());

    ASSERT_NO_FATAL_FAILURE(start());
    if (!c.maximize || c.restore) {
        const bool there = WaitFor([&] { return place() == normal; });
        const QRect at = place();
        EXPECT_TRUE(there) << "opened at " << at.x() << "," << at.y() << " " << at.width() << "x" << at.height()
                           << ", closed at " << normal.x() << "," << normal.y() << " " << normal.width() << "x"
                           << normal.height();
        EXPECT_FALSE(maximized());
        ASSERT_NO_FATAL_FAILURE(close());
        return;
    }
    for (int i = 1; i <= c.maximizedStarts; ++i) {
        EXPECT_TRUE(WaitFor([&] { return maximized(); })) << "start " << i << " is not maximised";
        if (i < c.maximizedStarts) {
            ASSERT_NO_FATAL_FAILURE(close());
            ASSERT_NO_FATAL_FAILURE(start());
        }
    }
    // Restored, it takes the size it had before it was maximised. The place
    // may shift by the frame's border, which the manager draws only around a
    // window that is not maximised.
    ASSERT_NO_FATAL_FAILURE(setMaximized(false));
    EXPECT_TRUE(WaitFor([&] { return place().size() == normal.size(); }));
    const QRect at = place();
    EXPECT_EQ(at.size(), normal.size());
    EXPECT_NEAR(at.x(), normal.x(), 2);
    EXPECT_NEAR(at.y(), normal.y(), 2);
    ASSERT_NO_FATAL_FAILURE(close());
}

INSTANTIATE_TEST_SUITE_P(Closed, MainWindowPlaceCases,
                         ::testing::Values(PlaceCase{"MovedAndSized", QRect(200, 150, 1000, 700), false, false, 0},
                                           PlaceCase{"Maximized", QRect(240, 120, 900, 640), true, false, 2},
                                           PlaceCase{"MaximizedAndRestored", QRect(300, 200, 850, 600), true, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
