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
