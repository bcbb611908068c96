#pragma once
// A test can run its own binary again as a child process that runs one
// function registered here instead of the tests, for instance to be killed at
// a chosen instant. The child is named by KAVIO_TEST_CHILD; the test main
// runs it once the application object exists and ends with its result.
#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <cstdlib>
#include <functional>
#include <map>
#include <string>

using ChildMain = std::function<int()>;

inline std::map<std::string, ChildMain>& ChildMains() {
    static std::map<std::string, ChildMain> mains;
    return mains;
}

struct ChildRegistration {
    ChildRegistration(const char* name, ChildMain main) { ChildMains()[name] = std::move(main); }
};

// The child's result, or -1 when this run is not a child.
inline int RunChildIfAsked() {
    const char* name = std::getenv("KAVIO_TEST_CHILD");
    if (!name || !*name)
        return -1;
    const auto it = ChildMains().find(name);
    return it == ChildMains().end() ? 127 : it->second();
}

// Starts this binary as child `name` with `env` added, and waits for it.
inline void RunChild(QProcess& p, const char* name, const QProcessEnvironment& extra, int timeoutMs = 60000) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KAVIO_TEST_CHILD"), QString::fromLatin1(name));
    env.insert(extra);
    p.setProcessEnvironment(env);
    p.setProgram(QCoreApplication::applicationFilePath());
    p.setArguments({});
    p.start();
    if (p.waitForStarted(timeoutMs))
        p.waitForFinished(timeoutMs);
}
