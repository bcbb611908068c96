#pragma once
// The private CUPS server of the test run (scripts/cups.sh): its queue and the
// PDF file its queue writes, the command-line tools that read the PDF, and the
// wait for a printed job.
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <functional>
#include <gtest/gtest.h>

// Skips a printing test when the private CUPS server of the test run is not
// there (`missing`); on CI that is a failure, as the printing tests must run
// there. For a test's body or a fixture's SetUp.
#define KAVIO_REQUIRE_CUPS_SERVER(missing)                                                                             \
    do {                                                                                                               \
        if (missing) {                                                                                                 \
            if (qEnvironmentVariableIsSet("CI") && qEnvironmentVariable("CI") != QStringLiteral("false"))              \
                FAIL() << "no private CUPS server on CI";                                                              \
            GTEST_SKIP() << "no private CUPS server (run scripts/test.sh)";                                            \
        }                                                                                                              \
    } while (false)

// The standard output of a tool, empty when it does not finish in 10 s.
inline QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(10000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Waits up to 20 s for the queue's PDF (and whatever else `done` asks for),
// then a little longer, as the filter may still be closing the file.
inline bool WaitForPrintedPdf(const QString& out, const std::function<bool()>& done = {}) {
    const auto ready = [&] { return (!done || done()) && QFile::exists(out) && QFile(out).size() > 0; };
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000 && !ready())
        QThread::msleep(100);
    QThread::msleep(300);
    return QFile::exists(out);
}
