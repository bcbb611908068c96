// The README's network-mode step, run as it stands against the private test
// server (pointed at it with the command's own options): it makes the
// database file through the server, the database user and the tables, says
// what to type on the database page, and a workstation that types that opens
// the database. No password is ever on a command line, and a second run
// writes nothing over.
#include "database_page_fixture.h"

#include "core/db/db_connection.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The command lines of the README's network-mode section that run the
// database command.
QStringList ReadmeDatabaseCommands() {
    QFile f(QStringLiteral(KAVIO_SOURCE_DIR "/README.md"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = QString::fromUtf8(f.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("\n## A shared database for several workstations"));
    const qsizetype to = text.indexOf(QStringLiteral("\n## "), from + 1);
    QStringList commands;
    if (from < 0)
        return commands;
    for (const QString& line : text.mid(from, to - from).split(QLatin1Char('\n')))
        if (line.startsWith(QStringLiteral("       ")) && line.contains(QStringLiteral("scripts/make-database.sh")))
            commands << line.trimmed();
    return commands;
}

struct CommandRun {
    int code = -1;
    QString out;
    QString err;
};

class MakeDatabase : public DatabasePageTest {
protected:
    void SetUpDatabase() override {
        DatabasePageTest::SetUpDatabase();
        if (Env("KAVIO_FB_SYSDBA_FILE").isEmpty())
            GTEST_SKIP() << "the test server gives no SYSDBA password";
        ASSERT_TRUE(tools.isValid());
        folder = QFileInfo(Env("KAVIO_FB_TEMPLATE")).absolutePath() + QStringLiteral("/made_") +
                 QFileInfo(tools.path()).fileName();
        ASSERT_TRUE(QDir().mkpath(folder));
        // isql as the command starts it, with every command line it gets kept.
        argsLog = tools.filePath(QStringLiteral("isql-args"));
        isql = tools.filePath(QStringLiteral("isql"));
        QFile w(isql);
        ASSERT_TRUE(w.open(QIODevice::WriteOnly));
        w.write(
            QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$0 $*\" >> '%1'\nexec isql-fb \"$@\"\n").arg(argsLog).toUtf8());
        w.close();
        ASSERT_EQ(::chmod(QFile::encodeName(isql).constData(), 0755), 0);
    }
    void TearDown() override {
        CloseDatabase();
        QDir(folder).removeRecursively();
        DatabasePageTest::TearDown();
    }
    static QString Env(const char* name) { return dbtest::Env(name); }

    // A command line of the README, with the test server's options after it.
    CommandRun run(QString command, const QStringList& more = {}, const QByteArray& input = {}) {
        if (::geteuid() == 0 && command.startsWith(QStringLiteral("sudo ")))
            command = command.mid(5);
        QStringList options = {QStringLiteral("--host"),
                               Env("KAVIO_FB_HOST"),
                               QStringLiteral("--port"),
                               Env("KAVIO_FB_PORT"),
                               QStringLiteral("--folder"),
                               folder,
                               QStringLiteral("--sysdba-password-file"),
                               Env("KAVIO_FB_SYSDBA_FILE")};
        options << more;
        for (const QString& o : options)
            command += QStringLiteral(" '") + QString(o).replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
                       QLatin1Char('\'');
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KAVIO_FB_ISQL"), isql);
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(QStringLiteral(KAVIO_SOURCE_DIR));
        p.start(QStringLiteral("bash"), {QStringLiteral("-c"), command});
        EXPECT_TRUE(p.waitForStarted(10000));
        if (!input.isEmpty())
            p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(120000));
        CommandRun r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = QString::fromUtf8(p.readAllStandardOutput());
        r.err = QString::fromUtf8(p.readAllStandardError());
        return r;
    }

    // "Label:  value" of the lines the command prints for the database page.
    static QString Typed(const QString& out, const QString& label) {
        const QRegularExpression line(QStringLiteral("^  ") + QRegularExpression::escape(label) +
                                          QStringLiteral(":\\s+(\\S.*)$"),
                                      QRegularExpression::MultilineOption);
        return line.match(out).captured(1).trimmed();
    }

    QString argsSeen() const {
        QFile f(argsLog);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QString sysdbaPassword() const {
        QFile f(Env("KAVIO_FB_SYSDBA_FILE"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QRegularExpression pw(QStringLiteral("ISC_PASSWORD=\"([^\"]+)\""));
        return pw.match(QString::fromUtf8(f.readAll())).captured(1);
    }

    QTemporaryDir tools;
    QString folder;
    QString isql;
    QString argsLog;
};

TEST_F(MakeDatabase, TheReadmeStepMakesADatabaseThatAWorkstationOpensWithWhatItPrints) {
    const QStringList commands = ReadmeDatabaseCommands();
    ASSERT_EQ(commands.size(), 1) << commands.join(QLatin1Char('\n')).toStdString();
    const CommandRun made = run(commands.first());
    ASSERT_EQ(made.code, 0) << made.out.toStdString() << made.err.toStdString();

    // What the page is to be typed with.
    const QString path = Typed(made.out, QStringLiteral("Файл базы данных"));
    const QString user = Typed(made.out, QStringLiteral("Пользователь"));
    const QString password = Typed(made.out, QStringLiteral("Пароль"));
    EXPECT_EQ(Typed(made.out, QStringLiteral("Использовать базу данных")), QStringLiteral("серверную"));
    EXPECT_EQ(Typed(made.out, QStringLiteral("Порт")), Env("KAVIO_FB_PORT"));
    EXPECT_FALSE(Typed(made.out, QStringLiteral("IP/имя сервера")).isEmpty()) << made.out.toStdString();
    EXPECT_EQ(path, folder + QStringLiteral("/kavio.fdb"));
    EXPECT_EQ(user, QStringLiteral("KAVIO"));
    EXPECT_GE(password.size(), 16);

    // The file is the server's: made by the server process, it has the
    // folder's owner (the server's user), not the user who ran the command.
    struct stat file {
    }, dir{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &file), 0);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &dir), 0);
    EXPECT_EQ(file.st_uid, dir.st_uid);

    // No password was on a command line.
    const QString args = argsSeen();
    EXPECT_FALSE(args.isEmpty());
    EXPECT_FALSE(args.contains(password)) << args.toStdString();
    EXPECT_FALSE(args.contains(sysdbaPassword())) << args.toStdString();

    // A workstation types it on the page: the connection test answers.
    dialogs->messages.clear();
    click("RadioBox_Seti");
    edit("Edit_IPServer")->setText(Env("KAVIO_FB_HOST")); // this test reaches the server here
    w<QSpinBox>("SpinEdit_Portt")->setValue(Typed(made.out, QStringLiteral("Порт")).toInt());
    edit("Edit_FileBD")->setText(path);
    edit("Edit_DbUser")->setText(user);
    edit("Edit_DbPassword")->setText(password);
    click("Button_ProvSoed");
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("line 334")});

    // ... and the program's own connection works on the tables.
    CloseDatabase();
    ASSERT_TRUE(SetDbCredentials(user, password));
    TheSettings().ServerHost = Env("KAVIO_FB_HOST");
    TheSettings().ServerPort = Typed(made.out, QStringLiteral("Порт")).toInt();
    TheSettings().DbFile = path;
    ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
    Sql("insert into ZAVED (ID, PREDPR, ZAVED) values (1, 'ООО Ромашка', 'Кафе Ромашка')");
    EXPECT_EQ(Count("select count(*) from ZAVED"), 1);
    EXPECT_TRUE(LoadReferenceData(true, true));
    CloseDatabase();

    // Run again: the database is there and is not written over.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    const CommandRun again = run(commands.first());
    EXPECT_NE(again.code, 0);
    EXPECT_TRUE(again.err.contains(QStringLiteral("is there already"))) << again.err.toStdString();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();

    // Another database for the same user: its password is not known, so
    // nothing is made and the user's password stays...
    const CommandRun second = run(commands.first(), {QStringLiteral("--file"), QStringLiteral("second.fdb")});
    EXPECT_NE(second.code, 0);
    EXPECT_TRUE(second.err.contains(QStringLiteral("password is unknown"))) << second.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/second.fdb")));
    // ... until it is given on the standard input.
    const CommandRun given = run(commands.first(),
                                 {QStringLiteral("--file"), QStringLiteral("second.fdb"),
                                  QStringLiteral("--password-file"), QStringLiteral("-")},
                                 password.toUtf8() + "\n");
    ASSERT_EQ(given.code, 0) << given.out.toStdString() << given.err.toStdString();
    EXPECT_EQ(Typed(given.out, QStringLiteral("Пароль")), password);
    TheSettings().DbFile = folder + QStringLiteral("/second.fdb");
    ASSERT_TRUE(ReconnectDatabaseFromSettings()) << LastDatabaseError().toStdString();
    EXPECT_EQ(Count("select count(*) from ZAVED"), 0);
}

} // namespace
