#pragma once
// An X server of the test's own (Xvfb), with a window manager when a test
// needs one, for the tests that run a real program window.
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <unistd.h>

// An X server of the test's own: a virtual screen.
class VirtualScreen {
public:
    VirtualScreen(int width, int height) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        // The server never resets: by default it starts anew each time its
        // last client leaves (a look at its windows is a client), and a
        // program that connects meanwhile is refused. A number free at the
        // look may be taken by another test's screen before the start; that
        // server then ends, and the next number is tried. The screen is
        // ready once the server names its display on its output: its socket
        // is there before the server listens.
        for (int n = 100 + int(::getpid() % 400); display_.isEmpty() && n < 1000; ++n) {
            if (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n)) ||
                QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            server_.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-displayfd"), QStringLiteral("1"),
                                 QStringLiteral("-screen"), QStringLiteral("0"),
                                 QStringLiteral("%1x%2x24").arg(width).arg(height), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp"), QStringLiteral("-noreset")});
            if (!server_.waitForStarted(30000))
                return;
            QByteArray said;
            for (QDeadlineTimer end(30000);
                 !said.contains('\n') && !end.hasExpired() && server_.state() == QProcess::Running;)
                if (server_.waitForReadyRead(100))
                    said += server_.readAllStandardOutput();
            if (said.contains('\n') && said.trimmed() == QByteArray::number(n) &&
                server_.state() == QProcess::Running) {
                display_ = QStringLiteral(":%1").arg(n);
            } else if (server_.state() != QProcess::NotRunning) {
                server_.kill();
                server_.waitForFinished(10000);
            }
        }
    }
    ~VirtualScreen() {
        if (manager_.state() != QProcess::NotRunning) {
            manager_.terminate();
            manager_.waitForFinished(10000);
        }
        server_.terminate();
        server_.waitForFinished(10000);
    }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // A real window manager on the screen (openbox, which frames, places,
    // maximises and closes windows as a desktop's does); false when it is not
    // installed or did not take the screen.
    bool startWindowManager() {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (display_.isEmpty() || openbox.isEmpty())
            return false;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display_);
        manager_.setProcessEnvironment(e);
        manager_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        manager_.start(openbox, {QStringLiteral("--sm-disable")});
        if (!manager_.waitForStarted(10000))
            return false;
        // The manager has taken the screen once it names itself on the root.
        for (int i = 0; i < 100 && manager_.state() == QProcess::Running; ++i) {
            if (run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                    .contains(QStringLiteral("window id")))
                return true;
            QThread::msleep(100);
        }
        return false;
    }
    // The environment of a program that is to show its windows here.
    QProcessEnvironment environment() const {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display_);
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return e;
    }
    QString display() const { return display_; }

    // What a program of the screen prints; empty when it fails.
    QString run(const QString& program, const QStringList& args) const {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("DISPLAY"), display_);
        p.setProcessEnvironment(e);
        p.start(program, args);
        p.waitForFinished(10000);
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0
                   ? QString::fromUtf8(p.readAllStandardOutput())
                   : QString();
    }
    // xwininfo's lines of the window of that title; empty while there is none.
    QString window(const QString& title) const {
        return run(QStringLiteral("xwininfo"), {QStringLiteral("-name"), title});
    }
    // Waits for the window while its program runs; the pause between looks
    // is the program's own wait, so that its end is seen when it comes.
    QString waitForWindow(const QString& title, QProcess& owner) const {
        QString w;
        // A loaded machine may take long to show a window; a program that
        // shows none stays for good, so the bound is a hang's.
        for (QDeadlineTimer end(30000); (w = window(title)).isEmpty() && !end.hasExpired();)
            if (owner.state() == QProcess::NotRunning || owner.waitForFinished(100))
                break;
        return w;
    }
    static int Number(const QString& info, const char* key) {
        const QRegularExpression re(QString::fromLatin1(key) + QStringLiteral(":\\s+(-?\\d+)"));
        return re.match(info).captured(1).toInt();
    }
    // Closes the window as its button would end the program.
    void close(const QString& info) const {
        const QString id = QRegularExpression(QStringLiteral("Window id: (0x[0-9a-f]+)")).match(info).captured(1);
        run(QStringLiteral("xkill"), {QStringLiteral("-id"), id});
    }

private:
    QProcess server_;
    QProcess manager_;
    QString display_;
};
