#pragma once
// A loopback SMTP server for one test (tests/support/smtp_test_server.py on
// aiosmtpd): TLS from the first byte or STARTTLS required, one accepted login,
// every message received kept as a file in a folder of the test.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include "support/python_tool.h"
#include <QThread>

class SmtpTestServer {
public:
    enum class Mode { ImplicitTls, StartTls };

    // Starts the server; false with `error()` set when it did not come up.
    bool start(Mode mode, const QString& cert, const QString& key, const QString& user, const QString& password,
               const QString& outDir) {
        out_ = outDir;
        QDir().mkpath(outDir);
        process_.setProgram(DebianPython());
        process_.setArguments({QStringLiteral(KAVIO_SOURCE_DIR "/tests/support/smtp_test_server.py"),
                               QStringLiteral("--cert"), cert, QStringLiteral("--key"), key, QStringLiteral("--mode"),
                               mode == Mode::ImplicitTls ? QStringLiteral("implicit") : QStringLiteral("starttls"),
                               QStringLiteral("--user"), user, QStringLiteral("--password"), password,
                               QStringLiteral("--out"), outDir});
        process_.start();
        if (!process_.waitForStarted(10000)) {
            error_ = process_.errorString();
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 20000) {
            if (!process_.canReadLine())
                process_.waitForReadyRead(200);
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                if (line.startsWith("PORT ")) {
                    port_ = line.mid(5).toInt();
                    return port_ > 0;
                }
            }
            if (process_.state() != QProcess::Running)
                break;
        }
        error_ =
            QString::fromUtf8(process_.readAllStandardError()) + QString::fromUtf8(process_.readAllStandardOutput());
        return false;
    }

    ~SmtpTestServer() {
        if (process_.state() == QProcess::Running) {
            process_.closeWriteChannel();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(2000);
            }
        }
    }

    int port() const { return port_; }
    QString error() const { return error_; }

    // The messages received so far: n.eml files 1, 2, ...
    int count() const { return int(QDir(out_).entryList({QStringLiteral("*.eml")}, QDir::Files).size()); }
    QString messagePath(int n) const { return QDir(out_).filePath(QString::number(n) + QStringLiteral(".eml")); }
    QByteArray message(int n) const {
        QFile f(messagePath(n));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The envelope of message n: "from", "to" (a list) and "login".
    QJsonObject envelope(int n) const {
        QFile f(QDir(out_).filePath(QString::number(n) + QStringLiteral(".json")));
        return f.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(f.readAll()).object() : QJsonObject();
    }

private:
    QProcess process_;
    QString out_;
    QString error_;
    int port_ = 0;
};
