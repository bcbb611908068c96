#pragma once
// A Firebird server of one test alone, made by the project's own script the
// way the shared test server is made, so that the test can restart it (every
// link to it dropped, its databases kept) without disturbing other tests.
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"

#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

namespace testsupport {

class PrivateServer {
public:
    ~PrivateServer() { stop(); }

    // Starts it; false when it did not start.
    bool start() {
        vars_ = Script(QStringLiteral("unset KAVIO_FB_PID KAVIO_FB_DIR; kavio_firebird_start >/dev/null 2>&1 && "
                                      "env | grep '^KAVIO_FB_'"));
        return vars_.contains(QStringLiteral("KAVIO_FB_PID")) && vars_.contains(QStringLiteral("KAVIO_FB_DB"));
    }
    // Stops it and starts it again on the same folder and port.
    bool restart() {
        bool ok = false;
        const auto fresh =
            Script(QStringLiteral("kavio_firebird_restart >/dev/null 2>&1 && env | grep '^KAVIO_FB_PID'"), &ok);
        if (fresh.contains(QStringLiteral("KAVIO_FB_PID")))
            vars_[QStringLiteral("KAVIO_FB_PID")] = fresh[QStringLiteral("KAVIO_FB_PID")];
        return ok;
    }
    void stop() {
        if (!vars_.isEmpty())
            Script(QStringLiteral("kavio_firebird_stop"));
        vars_.clear();
    }
    QString operator[](const char* name) const { return vars_.value(QString::fromLatin1(name)); }

    // The program in network mode on the server's database, its connection
    // open; false when it did not open.
    bool connectProgram() {
        if (!SetDbCredentials(vars_.value(QStringLiteral("KAVIO_FB_USER")),
                              vars_.value(QStringLiteral("KAVIO_FB_PASSWORD"))))
            return false;
        Settings& s = TheSettings();
        s.DbMode = 2;
        s.ServerHost = vars_.value(QStringLiteral("KAVIO_FB_HOST"));
        s.ServerPort = vars_.value(QStringLiteral("KAVIO_FB_PORT")).toInt();
        s.DbFile = vars_.value(QStringLiteral("KAVIO_FB_DB"));
        s.CurZavedId = 1;
        UpdateZavedFilter();
        return ReconnectDatabaseFromSettings();
    }

    // The first column of `sql`'s first row, read on a connection of its own
    // (not the program's), -1 when it could not be read.
    qint64 count(const QString& sql) const {
        qint64 n = -1;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("private_check"));
            db.setHostName(vars_.value(QStringLiteral("KAVIO_FB_HOST")));
            db.setPort(vars_.value(QStringLiteral("KAVIO_FB_PORT")).toInt());
            db.setDatabaseName(vars_.value(QStringLiteral("KAVIO_FB_DB")));
            db.setUserName(vars_.value(QStringLiteral("KAVIO_FB_USER")));
            db.setPassword(vars_.value(QStringLiteral("KAVIO_FB_PASSWORD")));
            db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(sql) && q.next())
                    n = q.value(0).toLongLong();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("private_check"));
        return n;
    }

private:
    // Runs `body` in bash after the project's Firebird script is sourced,
    // with this server's variables exported; the KAVIO_FB_* lines it prints.
    QMap<QString, QString> Script(const QString& body, bool* ok = nullptr) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (auto it = vars_.begin(); it != vars_.end(); ++it)
            env.insert(it.key(), it.value());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("bash"),
                {QStringLiteral("-c"),
                 QStringLiteral("source '%1/scripts/common.sh' && source '%1/scripts/firebird.sh' && %2")
                     .arg(QStringLiteral(KAVIO_SOURCE_DIR), body)});
        const bool finished = p.waitForFinished(60000);
        if (ok)
            *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        QMap<QString, QString> out;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n')) {
            const qsizetype eq = line.indexOf(u'=');
            if (line.startsWith(QLatin1String("KAVIO_FB_")) && eq > 0)
                out.insert(line.left(eq), line.mid(eq + 1));
        }
        return out;
    }

    QMap<QString, QString> vars_;
};

} // namespace testsupport
