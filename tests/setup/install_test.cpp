// The built Setup installed into a private home: every file byte for byte
// with its mode, the record, the links, yazik.txt; the installed program
// started from its link; the uninstaller; cut and changed setup files; the
// free-space check; the run as root.
#include "setup_fixture.h"

#include "platform/desktop/key_store.h"
#include "platform/desktop/special_folders.h"
#include "setup/common/install_record.h"
#include "setup/install/installer.h"
#include "setup/payload/payload.h"
#include "setup/wizard/setup_start.h"
#include "uninstall/uninstaller.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QXmlStreamReader>

#include <csignal>
#include <unistd.h>

namespace {

// The help's files, as the tree has them below docs/: "help/help.css",
// "help/ru/index.html", ...
QStringList HelpPayloadNames() {
    const QDir docs(QStringLiteral(KAVIO_SOURCE_DIR "/docs"));
    QStringList names;
    QDirIterator it(docs.filePath(QStringLiteral("help")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << docs.relativeFilePath(it.next());
    names.sort();
    return names;
}

const QStringList kPayloadNames =
    QStringList{QStringLiteral("Kavio209"), QStringLiteral("Uninstall_Kavio209")} + HelpPayloadNames() +
    QStringList{QStringLiteral("Kavio209.svg"), QStringLiteral("Kavio2_rus.lng"), QStringLiteral("sound1.wav"),
                QStringLiteral("sound2.wav"),   QStringLiteral("sound3.wav"),     QStringLiteral("sound4.wav")};

// Every file below `folder`, by its path from there, sorted.
QStringList FilesBelow(const QString& folder) {
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    names.sort();
    return names;
}

// The keys of a desktop entry, their values unescaped.
QMap<QString, QString> ReadDesktopEntry(const QString& path) {
    QMap<QString, QString> keys;
    for (const QString& line : QString::fromUtf8(ReadAll(path)).split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0 || line.startsWith(QLatin1Char('[')))
            continue;
        QString value;
        const QString raw = line.mid(eq + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar c = raw[++i];
                value += c == QLatin1Char('s') ? QChar(' ') : c == QLatin1Char('n') ? QChar('\n') : c;
            } else {
                value += raw[i];
            }
        }
        keys.insert(line.left(eq), value);
    }
    return keys;
}

// The arguments of an Exec value: quoted arguments with their escapes, "%%" a percent sign.
QStringList ExecArguments(const QString& exec) {
    QStringList args;
    QString arg;
    bool quoted = false, any = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec[i];
        if (quoted && c == QLatin1Char('\\') && i + 1 < exec.size()) {
            arg += exec[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char('%') && i + 1 < exec.size() && exec[i + 1] == QLatin1Char('%')) {
            arg += c;
            ++i;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any || !arg.isEmpty())
                args << arg;
            arg.clear();
            any = false;
        } else {
            arg += c;
        }
    }
    if (any || !arg.isEmpty())
        args << arg;
    return args;
}

// The processes that run a program file, by their ids.
QList<int> ProcessesOf(const QString& program) {
    QList<int> pids;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const int id = pid.toInt(&number);
        if (number && QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(id)) == program)
            pids << id;
    }
    return pids;
}

// Waits up to 60 s until `ready` holds.
bool WaitFor(const std::function<bool()>& ready) {
    QElapsedTimer t;
    t.start();
    while (!ready() && t.elapsed() < 60000)
        QThread::msleep(100);
    return ready();
}

class Installed : public SetupHome {
protected:
    // Installs with the wizard, choosing the language of `langIndex`.
    std::unique_ptr<TSetupForm> install(const QString& setupFile, int langIndex = 6) {
        auto form = makeForm(setupFile);
        walkToInstall(*form, parent);
        if (form->finished()) {
            form->RadioButton_Lang[langIndex]->click();
            form->Button_Next->click();
        }
        return form;
    }
    QStringList expectedLinks() const {
        const QString menu = applications() + QStringLiteral("/Kavio 2.09/");
        return {menu + QStringLiteral("Uninstall Kavio 2.09.desktop"), menu + QStringLiteral("Kavio 2.09.desktop"),
                menu + QStringLiteral("Help Kavio 2.09.desktop"), desktop() + QStringLiteral("/Kavio 2.09.desktop")};
    }
    // Starts the installed program in its folder, offscreen or on `display`.
    void startInstalled(QProcess& program, const QString& cache, const QString& display = {}) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KAVIO_EXEDIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"),
                   display.isEmpty() ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
        if (!display.isEmpty())
            env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(installFolder());
        program.start(installFolder() + QStringLiteral("/Kavio209"), {});
    }
    // The two files that make a start-menu folder a submenu.
    QStringList menuFiles(const QString& folder = QStringLiteral("Kavio 2.09")) const {
        return {home + QStringLiteral("/.local/share/desktop-directories/kavio-") + folder +
                    QStringLiteral(".directory"),
                home + QStringLiteral("/.config/menus/applications-merged/kavio-") + folder + QStringLiteral(".menu")};
    }
};

TEST_F(Installed, FilesRecordLinksLanguageProgramAndUninstall) {
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished()) << (dialogs.messages.isEmpty() ? "" : dialogs.messages.last().text.toStdString());
    EXPECT_FALSE(form->isVisible());

    // Every file byte for byte with its mode, and nothing else but yazik.txt.
    const QString folder = installFolder();
    for (const QString& name : kPayloadNames) {
        SCOPED_TRACE(name.toStdString());
        const QString path = folder + QLatin1Char('/') + name;
        EXPECT_EQ(ReadAll(path), ReadAll(PayloadFile(name)));
        EXPECT_FALSE(ReadAll(path).isEmpty());
        const bool program = name == QLatin1String("Kavio209") || name == QLatin1String("Uninstall_Kavio209");
        EXPECT_EQ(ModeOf(path), program ? 0755 : 0644);
    }
    QStringList present = FilesBelow(folder);
    QStringList want = kPayloadNames + QStringList{QStringLiteral("yazik.txt")};
    want.sort();
    EXPECT_EQ(present, want);
    EXPECT_EQ(ReadAll(folder + QStringLiteral("/yazik.txt")), QByteArray("\x06\x00\x00\x00", 4));

    // The record, in the key store under the user's configuration folder.
    EXPECT_TRUE(QFileInfo::exists(home + QStringLiteral("/.config/kavio/keystore.ini")));
    const InstallRecord record = ReadInstallRecord();
    EXPECT_EQ(record.UninstallString, folder + QStringLiteral("/Uninstall_Kavio209"));
    EXPECT_EQ(record.DisplayName, QStringLiteral("Kavio 2.09"));
    EXPECT_EQ(record.Nazva_Papki, QStringLiteral("Kavio 2.09"));
    EXPECT_EQ(record.Links, expectedLinks() + menuFiles());

    // The links pass the desktop-entry check and point into the folder.
    for (const QString& link : expectedLinks()) {
        SCOPED_TRACE(link.toStdString());
        ASSERT_TRUE(QFileInfo::exists(link));
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {link});
        ASSERT_TRUE(validate.waitForFinished(30000)) << "desktop-file-validate (desktop-file-utils) is missing";
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
        const auto entry = ReadDesktopEntry(link);
        EXPECT_EQ(entry.value(QStringLiteral("Comment")), QStringLiteral("Kavio 2.09 от VESTRAN"));
    }
    // The help opens in the desktop's browser, in the language chosen (Polish
    // has no page of its own: the English one).
    const auto help = ReadDesktopEntry(expectedLinks()[2]);
    EXPECT_EQ(help.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(ExecArguments(help.value(QStringLiteral("Exec"))),
              (QStringList{QStringLiteral("xdg-open"), folder + QStringLiteral("/help/en/index.html")}));
    const auto uninstallLink = ReadDesktopEntry(expectedLinks()[0]);
    EXPECT_EQ(ExecArguments(uninstallLink.value(QStringLiteral("Exec"))),
              QStringList{folder + QStringLiteral("/Uninstall_Kavio209")});

    // Caches of the programs started go elsewhere.
    QTemporaryDir cache;
    // The installed program starts from its link's Exec in the link's folder
    // and gets as far as its main window (which makes the picture folder).
    const auto main = ReadDesktopEntry(expectedLinks()[3]);
    const QStringList exec = ExecArguments(main.value(QStringLiteral("Exec")));
    ASSERT_EQ(exec, QStringList{folder + QStringLiteral("/Kavio209")});
    EXPECT_EQ(QDir::cleanPath(main.value(QStringLiteral("Path"))), folder);
    {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KAVIO_EXEDIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(main.value(QStringLiteral("Path")));
        program.start(exec.first(), exec.mid(1));
        ASSERT_TRUE(program.waitForStarted(10000));
        QElapsedTimer t;
        t.start();
        while (!QFileInfo(folder + QStringLiteral("/foto")).isDir() && program.state() == QProcess::Running &&
               t.elapsed() < 60000)
            program.waitForFinished(100);
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/foto")).isDir());
        EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
        EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(program.processId())).canonicalFilePath(),
                  QFileInfo(folder).canonicalFilePath());
        program.kill();
        program.waitForFinished(10000);
    }

    // The installed uninstaller, started from its link, asks and waits.
    const Snapshot installed = TakeSnapshot(dir.path());
    {
        QProcess uninstaller;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        uninstaller.setProcessEnvironment(env);
        uninstaller.start(ExecArguments(uninstallLink.value(QStringLiteral("Exec"))).first(), {});
        ASSERT_TRUE(uninstaller.waitForStarted(10000));
        EXPECT_FALSE(uninstaller.waitForFinished(1500));
        uninstaller.kill();
        uninstaller.waitForFinished(5000);
    }
    EXPECT_EQ(TakeSnapshot(dir.path()), installed);

    // No leaves everything as it was.
    dialogs.answers = {MsgAnswer::No};
    EXPECT_FALSE(RunUninstall());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].caption, QStringLiteral("Внимание "));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Удалить Kavio 2.09?") + QString(17, QLatin1Char(' ')));
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(dialogs.messages[0].icon, MsgIcon::Error);
    EXPECT_EQ(TakeSnapshot(dir.path()), installed);

    // Yes removes the links, the start-menu folder and the record; the
    // installation folder stays as it was.
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(RunUninstall());
    for (const QString& link : expectedLinks() + menuFiles())
        EXPECT_FALSE(QFileInfo::exists(link)) << link.toStdString();
    EXPECT_FALSE(QFileInfo::exists(applications() + QStringLiteral("/Kavio 2.09")));
    EXPECT_FALSE(ReadInstallRecord().exists());
    const Snapshot after = TakeSnapshot(dir.path());
    for (auto it = installed.begin(); it != installed.end(); ++it)
        if (it.key().startsWith(QStringLiteral("programs/"))) {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_TRUE(installed.contains(it.key())) << it.key().toStdString();

    // A second run finds no record and changes nothing.
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_EQ(TakeSnapshot(dir.path()), after);
}

TEST(PayloadFiles, LanguageFileIsTheRussianTableAndTheSoundsAreWaves) {
    // The language file: UTF-16LE with a byte-order mark, every line of the
    // built-in Russian table followed by CR LF.
    const QByteArray lng = ReadAll(PayloadFile(QStringLiteral("Kavio2_rus.lng")));
    ASSERT_TRUE(lng.startsWith("\xFF\xFE"));
    const QString text =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(lng.constData() + 2), (lng.size() - 2) / 2);
    QStringList table = QString::fromUtf8(ReadAll(QStringLiteral(KAVIO_SOURCE_DIR "/shell/lang/tables/ru.txt")))
                            .split(QLatin1Char('\n'));
    if (table.last().isEmpty())
        table.removeLast();
    ASSERT_EQ(table.size(), 1472);
    EXPECT_EQ(text, table.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    for (const QString& line : table)
        EXPECT_TRUE(line.size() >= 1 && line.size() <= 120) << line.toStdString();
    for (int i = 1; i <= 4; ++i) {
        const QByteArray wav = ReadAll(PayloadFile(QStringLiteral("sound%1.wav").arg(i)));
        EXPECT_TRUE(wav.startsWith("RIFF") && wav.mid(8, 4) == "WAVE") << i;
        EXPECT_GT(wav.size(), 1000);
    }
    // The help's files and the icon are the tree's own.
    ASSERT_TRUE(HelpPayloadNames().contains(QStringLiteral("help/ru/index.html")));
    for (const QString& name : HelpPayloadNames())
        EXPECT_EQ(ReadAll(PayloadFile(name)), ReadAll(QStringLiteral(KAVIO_SOURCE_DIR "/docs/") + name))
            << name.toStdString();
    EXPECT_EQ(ReadAll(PayloadFile(QStringLiteral("Kavio209.svg"))),
              ReadAll(QStringLiteral(KAVIO_SOURCE_DIR "/setup/icons/Kavio209.svg")));
}

TEST_F(Installed, UninstallKeepsAStartMenuFolderWithOtherFilesAndTouchesOnlyItsLinks) {
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    const QString menu = applications() + QStringLiteral("/Kavio 2.09");
    QFile other(menu + QStringLiteral("/notes.desktop"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("[Desktop Entry]\n");
    other.close();
    // A record edited to name a file elsewhere: that file stays.
    const QString elsewhere = home + QStringLiteral("/keep.desktop");
    QFile keep(elsewhere);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    InstallRecord record = ReadInstallRecord();
    record.Links << elsewhere;
    ASSERT_TRUE(WriteInstallRecord(record));

    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_EQ(QDir(menu).entryList(QDir::Files), QStringList{QStringLiteral("notes.desktop")});
    EXPECT_TRUE(QFileInfo::exists(elsewhere));
    EXPECT_FALSE(QFileInfo::exists(desktop() + QStringLiteral("/Kavio 2.09.desktop")));
}

TEST_F(Installed, UninstallRemovesTheKeyStoreOnlyWhenNothingElseIsKeptInIt) {
    const QString other = QStringLiteral("Software\\Other");
    auto first = install(BuiltSetup());
    ASSERT_TRUE(first->finished());
    ASSERT_TRUE(WriteRegistryString(RegistryRoot::CurrentUser, other, QStringLiteral("Value"), QStringLiteral("1")));
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_FALSE(ReadInstallRecord().exists());
    EXPECT_EQ(ReadRegistryString(RegistryRoot::CurrentUser, other, QStringLiteral("Value")), QStringLiteral("1"));

    ASSERT_TRUE(DeleteRegistryKey(RegistryRoot::CurrentUser, other));
    auto again = install(BuiltSetup());
    ASSERT_TRUE(again->finished());
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_FALSE(QFileInfo::exists(KeyStorePath()));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.config/kavio")));
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/.config")).isDir());
}

TEST_F(Installed, UninstallChecksTheStartMenuFolderNameAgain) {
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    const InstallRecord good = ReadInstallRecord();
    for (const char* name : {"..", ".", "a/..", ""}) {
        SCOPED_TRACE(name);
        InstallRecord edited = good;
        edited.Nazva_Papki = QString::fromUtf8(name);
        ASSERT_TRUE(WriteInstallRecord(edited));
        dialogs.answers = {MsgAnswer::Yes};
        EXPECT_TRUE(RunUninstall());
        // The start-menu part is skipped; the programs folder is untouched.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(QFileInfo::exists(good.Links[i])) << good.Links[i].toStdString();
        EXPECT_TRUE(QFileInfo(applications()).isDir());
        EXPECT_FALSE(QFileInfo::exists(good.Links[3]));
        EXPECT_FALSE(ReadInstallRecord().exists());
        CreateShellLink(installFolder(), installFolder() + QStringLiteral("/Kavio209"), QString(), good.Links[3]);
    }
}

TEST_F(Installed, AReinstallWithOtherLinksLeavesNoLinkTheUninstallerCannotFind) {
    auto first = install(BuiltSetup());
    ASSERT_TRUE(first->finished());
    ASSERT_TRUE(QFileInfo::exists(desktop() + QStringLiteral("/Kavio 2.09.desktop")));
    // Again, into another start-menu folder and without the desktop link.
    auto again = makeForm(BuiltSetup());
    again->Button_Next->click();
    again->CheckBox_Soglas->click();
    again->Button_Next->click();
    again->Button_Next->click(); // the earlier folder is proposed
    again->Edit_Papka->setText(QStringLiteral("Касса 1"));
    again->Button_Next->click();
    again->CheckBox_Desktop->click();
    again->Button_Next->click(); // installs
    ASSERT_TRUE(again->finished());
    again->Button_Next->click();
    const QString menu = applications() + QStringLiteral("/Касса 1/");
    EXPECT_EQ(ReadInstallRecord().Links,
              (QStringList{menu + QStringLiteral("Uninstall Kavio 2.09.desktop"),
                           menu + QStringLiteral("Касса 1.desktop"), menu + QStringLiteral("Help Kavio 2.09.desktop")} +
               menuFiles(QStringLiteral("Касса 1"))));
    // The earlier links are gone with the earlier choice.
    EXPECT_FALSE(QFileInfo::exists(applications() + QStringLiteral("/Kavio 2.09")));
    for (const QString& file : menuFiles())
        EXPECT_FALSE(QFileInfo::exists(file)) << file.toStdString();
    EXPECT_FALSE(QFileInfo::exists(desktop() + QStringLiteral("/Kavio 2.09.desktop")));

    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_TRUE(QDir(applications()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(desktop()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(Installed, ALauncherOfAnotherProgramAtALinksNameStays) {
    // The user's own launcher where the desktop link of the folder name goes.
    ASSERT_TRUE(QDir().mkpath(desktop()));
    const QString theirs = desktop() + QStringLiteral("/Касса 1.desktop");
    const QByteArray launcher("[Desktop Entry]\nType=Application\nName=Касса 1\nExec=/usr/bin/kassa\n");
    QFile f(theirs);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(launcher);
    f.close();
    auto form = makeForm(BuiltSetup());
    form->Button_Next->click();
    form->CheckBox_Soglas->click();
    form->Button_Next->click();
    auto* model = qobject_cast<QFileSystemModel*>(form->TreeView_Papki->model());
    form->TreeView_Papki->setCurrentIndex(model->index(parent));
    form->Button_Next->click();
    form->Edit_Papka->setText(QStringLiteral("Касса 1"));
    form->Button_Next->click();
    form->Button_Next->click(); // installs
    EXPECT_FALSE(form->finished());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(theirs)) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(ReadAll(theirs), launcher);
    EXPECT_FALSE(QFileInfo::exists(applications() + QStringLiteral("/Касса 1/Касса 1.desktop")));
    EXPECT_FALSE(ReadInstallRecord().exists());

    // Back to the start-menu page for another name: the installation ends.
    form->Button_Back->click();
    ASSERT_EQ(form->PageControl1->currentIndex(), 3);
    form->Edit_Papka->setText(QStringLiteral("Kavio 2.09"));
    form->Button_Next->click();
    form->Button_Next->click();
    ASSERT_TRUE(form->finished());
    form->Button_Next->click();
    EXPECT_EQ(ReadAll(theirs), launcher);

    // This program's own links are written over, also without the record.
    ASSERT_TRUE(DeleteInstallRecord());
    auto again = install(BuiltSetup());
    ASSERT_TRUE(again->finished()) << dialogs.messages.last().text.toStdString();
    EXPECT_EQ(ReadInstallRecord().Links, expectedLinks() + menuFiles());
    dialogs.answers = {MsgAnswer::Yes};
    EXPECT_TRUE(RunUninstall());
    EXPECT_EQ(QDir(desktop()).entryList(QDir::Files), QStringList{QStringLiteral("Касса 1.desktop")});
    EXPECT_EQ(ReadAll(theirs), launcher);
}

TEST_F(Installed, CutOrChangedSetupWritesNothingAndKeepsTheEarlierInstallation) {
    auto first = install(BuiltSetup());
    ASSERT_TRUE(first->finished());
    const Snapshot earlier = TakeSnapshot(dir.path());
    const QByteArray bytes = ReadAll(BuiltSetup());
    Payload payload;
    PayloadCheck check;
    ASSERT_TRUE(ReadPayload(BuiltSetup(), payload, check));
    const qint64 help = payload.entries[2].offset;
    const struct {
        const char* what;
        qint64 cutTo;
        qint64 flipAt;
        QString says;
    } cases[] = {
        {"cut at the end", bytes.size() - 100, -1, QStringLiteral("неполный или повреждён")},
        {"cut in the main program", payload.entries[0].offset + 1000, -1, QStringLiteral("неполный или повреждён")},
        {"flipped in the help file", -1, help + 17, QStringLiteral("файл \"%1\" изменён").arg(payload.entries[2].name)},
        {"flipped in the setup program", -1, payload.programSize / 2, QStringLiteral("программа установки изменена")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray data = c.cutTo >= 0 ? bytes.left(c.cutTo) : bytes;
        if (c.flipAt >= 0)
            data[c.flipAt] = char(data[c.flipAt] ^ 0x40);
        const QString damaged = QDir::temp().filePath(QStringLiteral("kavio-damaged-setup-%1").arg(getpid()));
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(data);
        f.close();
        // What the setup program says at its start, before its wizard.
        EXPECT_TRUE(SetupFileProblem(damaged).contains(c.says)) << SetupFileProblem(damaged).toStdString();
        // The wizard's installation, had it been reached, refuses as well.
        dialogs.messages.clear();
        auto form = install(damaged);
        EXPECT_FALSE(form->finished());
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_TRUE(dialogs.messages[0].text.contains(c.says));
        EXPECT_EQ(form->PageControl1->currentIndex(), 4);
        EXPECT_EQ(form->Button_Next->text(), QStringLiteral("Установить"));
        dialogs.answers = {MsgAnswer::Yes};
        form->close();
        QFile::remove(damaged);
        EXPECT_EQ(TakeSnapshot(dir.path()), earlier);
    }
    EXPECT_EQ(SetupFileProblem(BuiltSetup()), QString());
}

TEST_F(Installed, FreeSpaceIsCheckedAgainstThePayloadFirst) {
    Payload payload;
    ASSERT_TRUE(VerifyPayload(BuiltSetup(), payload).ok());
    InstallRequest request;
    request.setupFile = BuiltSetup();
    request.folder = installFolder();
    request.menuFolder = QStringLiteral("Kavio 2.09");
    request.identity = identity;
    request.freeSpace = [&](const QString&) { return payload.totalSize() - 1; };
    const Snapshot before = TakeSnapshot(dir.path());
    InstallResult result = Ustanov(request);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Недостаточно места на диске")))
        << result.message.toStdString();
    EXPECT_EQ(TakeSnapshot(dir.path()), before);
    request.freeSpace = [&](const QString&) { return payload.totalSize(); };
    QList<int> percents;
    result = Ustanov(request, [&](int p) { percents << p; });
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.first(), 0);
    EXPECT_EQ(percents.last(), 100);
}

TEST_F(Installed, AFailedWriteKeepsTheEarlierInstallation) {
    auto first = install(BuiltSetup());
    ASSERT_TRUE(first->finished());
    // A folder where a temporary file must go: the write of that file fails.
    ASSERT_TRUE(QDir().mkpath(installFolder() + QStringLiteral("/sound3.wav.kavio-new")));
    const Snapshot earlier = TakeSnapshot(dir.path());
    auto form = install(BuiltSetup());
    EXPECT_FALSE(form->finished());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    EXPECT_TRUE(dialogs.messages.last().text.contains(QStringLiteral("Прежняя установка не изменена")));
    EXPECT_EQ(TakeSnapshot(dir.path()), earlier);
    dialogs.answers = {MsgAnswer::Yes};
    form->close();
}

TEST_F(Installed, TheNextRunMendsARunCutOffWhileItReplacedTheFiles) {
    auto first = install(BuiltSetup());
    ASSERT_TRUE(first->finished());
    // Cut off after the main program was moved aside, before the new one took
    // its name, with a temporary file not yet renamed.
    const QString folder = installFolder();
    ASSERT_TRUE(QFile::rename(folder + QStringLiteral("/Kavio209"), folder + QStringLiteral("/Kavio209.kavio-old")));
    QFile temp(folder + QStringLiteral("/sound2.wav.kavio-new"));
    ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
    temp.write("half");
    temp.close();

    auto again = install(BuiltSetup(), 1);
    ASSERT_TRUE(again->finished());
    QStringList want = kPayloadNames + QStringList{QStringLiteral("yazik.txt")};
    want.sort();
    EXPECT_EQ(FilesBelow(folder), want);
    for (const QString& name : kPayloadNames)
        EXPECT_EQ(ReadAll(folder + QLatin1Char('/') + name), ReadAll(PayloadFile(name))) << name.toStdString();
}

TEST_F(Installed, ALinkPlantedAtATemporaryNameIsNotFollowed) {
    const QString outside = dir.filePath(QStringLiteral("outside.txt"));
    QFile f(outside);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    ASSERT_TRUE(QDir().mkpath(installFolder()));
    ASSERT_TRUE(QFile::link(outside, installFolder() + QStringLiteral("/Kavio209.kavio-new")));
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    EXPECT_EQ(ReadAll(outside), QByteArray("keep"));
    EXPECT_EQ(ReadAll(installFolder() + QStringLiteral("/Kavio209")), ReadAll(PayloadFile(QStringLiteral("Kavio209"))));
}

TEST_F(Installed, ALinkPlantedInPlaceOfTheHelpFolderIsNotFollowed) {
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    ASSERT_TRUE(QDir().mkpath(installFolder()));
    ASSERT_TRUE(QFile::link(outside.path(), installFolder() + QStringLiteral("/help")));
    auto form = install(BuiltSetup());
    EXPECT_FALSE(form->finished());
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(installFolder() + QStringLiteral("/Kavio209")));
}

TEST_F(Installed, AsRootForAUserTheFilesAndLinksAreTheUsersAndNothingStarts) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    identity.root = true;
    identity.hasUser = true;
    identity.uid = 65534;
    identity.gid = 65534;
    handHomeTo(identity.uid, identity.gid);
    EXPECT_TRUE(RootNote(identity).contains(QStringLiteral("не будет запущена с правами root")));
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    EXPECT_FALSE(form->CheckBox_Zapusk->isEnabled());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(opened.isEmpty()); // no browser as root
    QStringList owned = kPayloadNames;
    owned << QStringLiteral("yazik.txt");
    for (const QString& name : owned)
        EXPECT_EQ(QFileInfo(installFolder() + QLatin1Char('/') + name).ownerId(), 65534u) << name.toStdString();
    EXPECT_EQ(QFileInfo(installFolder()).ownerId(), 65534u);
    for (const QString& link : expectedLinks())
        EXPECT_EQ(QFileInfo(link).ownerId(), 65534u) << link.toStdString();
    EXPECT_EQ(QFileInfo(KeyStorePath()).ownerId(), 65534u);
}

// As root for a user, what goes into the user's folders is written with the
// user's rights and never through a link of the user's: a file only root may
// write stays as it was.
class InstalledAsRoot : public Installed {
protected:
    void SetUp() override {
        Installed::SetUp();
        identity.root = true;
        identity.hasUser = true;
        identity.uid = 65534;
        identity.gid = 65534;
        QFile f(outside());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
        f.close();
        ASSERT_TRUE(QDir().mkpath(elsewhere()));
    }
    QString outside() const { return dir.filePath(QStringLiteral("root-only.txt")); }
    QString elsewhere() const { return dir.filePath(QStringLiteral("root-only")); }
    void expectUntouched() {
        EXPECT_EQ(ReadAll(outside()), QByteArray("keep"));
        EXPECT_EQ(QFileInfo(outside()).ownerId(), 0u);
        EXPECT_TRUE(QDir(elsewhere()).isEmpty());
    }
};

TEST_F(InstalledAsRoot, AStartMenuFolderKeyStoreOrDesktopLinkLinkedOutOfTheHomeIsNotWrittenThrough) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    const struct {
        const char* what;
        QString link, target;
    } cases[] = {
        {"start-menu folder", applications() + QStringLiteral("/Kavio 2.09"), elsewhere()},
        {"key store", KeyStorePath(), outside()},
        {"desktop link", desktop() + QStringLiteral("/Kavio 2.09.desktop"), outside()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(c.link).path()));
        QFile::remove(c.link); // what the case before wrote there
        ASSERT_TRUE(QFile::link(c.target, c.link));
        handHomeTo(identity.uid, identity.gid);
        dialogs.messages.clear();
        auto form = install(BuiltSetup());
        expectUntouched();
        // The user's own link keeps the installation from writing there: it says so.
        EXPECT_FALSE(form->finished());
        EXPECT_EQ(dialogs.messages.size(), 1);
        dialogs.answers = {MsgAnswer::Yes};
        form->close();
        ASSERT_TRUE(QFile::remove(c.link));
    }
}

TEST_F(InstalledAsRoot, ALanguageFileLinkedElsewhereIsReplaced) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root";
    handHomeTo(identity.uid, identity.gid);
    auto form = makeForm(BuiltSetup());
    walkToInstall(*form, parent);
    ASSERT_TRUE(form->finished()) << (dialogs.messages.isEmpty() ? "" : dialogs.messages.last().text.toStdString());
    // Between the installation and its end the user owns the folder.
    const QString yazik = installFolder() + QStringLiteral("/yazik.txt");
    ASSERT_TRUE(QFile::link(outside(), yazik));
    form->RadioButton_Lang[6]->click();
    form->Button_Next->click();
    expectUntouched();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_FALSE(QFileInfo(yazik).isSymLink());
    EXPECT_EQ(QFileInfo(yazik).ownerId(), 65534u);
    EXPECT_EQ(ReadAll(yazik), QByteArray("\x06\x00\x00\x00", 4));
}

TEST_F(Installed, AsRootWithoutAUserNoLinksAreWritten) {
    identity.root = true;
    identity.hasUser = false;
    EXPECT_TRUE(RootNote(identity).contains(QStringLiteral("ярлыки не создаются")));
    EXPECT_EQ(RootNote(SetupIdentity{}), QString());
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    for (const QString& link : expectedLinks())
        EXPECT_FALSE(QFileInfo::exists(link)) << link.toStdString();
    EXPECT_TRUE(ReadInstallRecord().Links.isEmpty());
    EXPECT_EQ(ReadInstallRecord().UninstallString, installFolder() + QStringLiteral("/Uninstall_Kavio209"));
    EXPECT_TRUE(started.isEmpty());
    EXPECT_TRUE(opened.isEmpty()); // no browser as root
}

// Every launcher starts as GLib starts it (gio launch, as the GNOME menu
// does), also from a folder whose name holds a percent sign, quotes, a
// dollar, a back quote, a backslash and blanks; each carries the program's
// icon and the menu section of a point-of-sale program.
TEST_F(Installed, EveryLauncherStartsThroughGLibWhateverTheFolderIsCalled) {
    const QString odd = dir.filePath(QStringLiteral("Касса \"100%\" $HOME `id` \\ 'q' ;&"));
    ASSERT_TRUE(QDir().mkpath(odd));
    auto form = makeForm(BuiltSetup());
    walkToInstall(*form, odd);
    ASSERT_TRUE(form->finished()) << (dialogs.messages.isEmpty() ? "" : dialogs.messages.last().text.toStdString());
    form->Button_Next->click(); // Russian, as preselected
    const QString folder = odd + QStringLiteral("/Kavio 2.09");

    // The browser: a stand-in that notes what it was asked to open.
    QTemporaryDir bin, cache;
    const QString opened = bin.filePath(QStringLiteral("opened.txt"));
    QFile browser(bin.filePath(QStringLiteral("xdg-open")));
    ASSERT_TRUE(browser.open(QIODevice::WriteOnly));
    browser.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$KAVIO_TEST_OPENED\"\n");
    browser.close();
    ASSERT_TRUE(browser.setPermissions(browser.permissions() | QFileDevice::ExeOwner));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KAVIO_EXEDIR"));
    env.insert(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
    env.insert(QStringLiteral("KAVIO_TEST_OPENED"), opened);

    const QString program = folder + QStringLiteral("/Kavio209");
    const QString uninstaller = folder + QStringLiteral("/Uninstall_Kavio209");
    const struct {
        QString link;
        QString runs; // the program the launcher starts; empty for the help
    } launchers[] = {{expectedLinks()[0], uninstaller},
                     {expectedLinks()[1], program},
                     {expectedLinks()[2], QString()},
                     {expectedLinks()[3], program}};
    for (const auto& l : launchers) {
        SCOPED_TRACE(l.link.toStdString());
        QProcess validate;
        validate.start(QStringLiteral("desktop-file-validate"), {l.link});
        ASSERT_TRUE(validate.waitForFinished(30000));
        EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
        const auto entry = ReadDesktopEntry(l.link);
        EXPECT_EQ(entry.value(QStringLiteral("Icon")), folder + QStringLiteral("/Kavio209.svg"));
        // The menu's launchers are in the "Office" section through the
        // submenu alone; the desktop's icon keeps the section's category.
        EXPECT_EQ(entry.value(QStringLiteral("Categories")),
                  l.link.startsWith(desktop()) ? QStringLiteral("Office;Finance;") : QStringLiteral("Finance;"));
        // A launcher of a program names its window's class (Qt's: the file's name).
        EXPECT_EQ(entry.value(QStringLiteral("StartupWMClass")), QFileInfo(l.runs).fileName());
        EXPECT_FALSE(entry.contains(QStringLiteral("NoDisplay")));

        // The program started inherits gio's output: files, not pipes, so
        // that its first line to stderr after gio ended and the pipes were
        // closed does not end it with SIGPIPE.
        QProcess gio;
        gio.setProcessEnvironment(env);
        const QString gioErrors = cache.filePath(QStringLiteral("gio-errors.txt"));
        gio.setStandardOutputFile(QProcess::nullDevice());
        gio.setStandardErrorFile(gioErrors);
        gio.start(QStringLiteral("gio"), {QStringLiteral("launch"), l.link});
        ASSERT_TRUE(gio.waitForStarted(10000)) << "gio (libglib2.0-bin) is missing";
        ASSERT_TRUE(gio.waitForFinished(30000));
        EXPECT_EQ(gio.exitCode(), 0) << ReadAll(gioErrors).toStdString();
        if (l.runs.isEmpty()) {
            EXPECT_TRUE(WaitFor([&] { return !ReadAll(opened).isEmpty(); }));
            EXPECT_EQ(QString::fromUtf8(ReadAll(opened)), folder + QStringLiteral("/help/ru/index.html\n"));
            continue;
        }
        EXPECT_TRUE(WaitFor([&] { return !ProcessesOf(l.runs).isEmpty(); }));
        const QList<int> pids = ProcessesOf(l.runs);
        for (const int pid : pids) {
            EXPECT_EQ(QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).canonicalFilePath(),
                      QFileInfo(folder).canonicalFilePath());
            ::kill(pid, SIGKILL);
        }
        EXPECT_TRUE(WaitFor([&] { return ProcessesOf(l.runs).isEmpty(); }));
    }
}

// The start-menu folder is a submenu of the menu's "Office" section: a menu
// file merged into the desktop's applications menu names the folder's three
// launchers by their menu names, and the submenu's directory file gives it
// its name and the program's icon.
TEST_F(Installed, TheStartMenuFolderIsASubmenuOfTheOfficeSection) {
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    const QString directory = menuFiles()[0];
    const QString merged = menuFiles()[1];

    QProcess validate;
    validate.start(QStringLiteral("desktop-file-validate"), {directory});
    ASSERT_TRUE(validate.waitForFinished(30000));
    EXPECT_EQ(validate.exitCode(), 0) << validate.readAll().toStdString();
    const auto dirEntry = ReadDesktopEntry(directory);
    EXPECT_EQ(dirEntry.value(QStringLiteral("Type")), QStringLiteral("Directory"));
    EXPECT_EQ(dirEntry.value(QStringLiteral("Name")), QStringLiteral("Kavio 2.09"));
    EXPECT_EQ(dirEntry.value(QStringLiteral("Icon")), installFolder() + QStringLiteral("/Kavio209.svg"));

    // The menu file: Applications / Office / Kavio 2.09, with what it takes in
    // and what it takes out of the section itself.
    QXmlStreamReader xml(ReadAll(merged));
    QStringList path, included, excluded, directories;
    QString element;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            element = xml.name().toString();
            if (element == QLatin1String("Menu"))
                path << QString();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("Menu"))
                path.removeLast();
            element.clear();
        } else if (xml.isCharacters() && !xml.isWhitespace()) {
            const QString text = xml.text().toString();
            if (element == QLatin1String("Name"))
                path.last() = text;
            else if (element == QLatin1String("Filename"))
                (path.size() == 3 ? included : excluded) << path.join(QLatin1Char('/')) + QLatin1Char(':') + text;
            else if (element == QLatin1String("Directory"))
                directories << path.join(QLatin1Char('/')) + QLatin1Char(':') + text;
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // A launcher's menu name: its path below the applications folder, '/' as '-'.
    QStringList ids;
    QDirIterator it(applications(), {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        ids << QDir(applications()).relativeFilePath(it.next()).replace(QLatin1Char('/'), QLatin1Char('-'));
    ids.sort();
    ASSERT_EQ(ids.size(), 3);
    QStringList in;
    for (const QString& id : ids)
        in << QStringLiteral("Applications/Office/Kavio 2.09:") + id;
    included.sort();
    EXPECT_EQ(included, in);
    EXPECT_TRUE(excluded.isEmpty()) << excluded.join(' ').toStdString();
    EXPECT_EQ(directories,
              QStringList{QStringLiteral("Applications/Office/Kavio 2.09:") + QFileInfo(directory).fileName()});
}

// The desktop's menu as a freedesktop menu parser (python3-xdg) builds it
// from a standard root menu, with the merged files read near its top or at
// its end: each launcher of the start-menu folder is there once, in the
// folder's submenu of the "Office" section, and nowhere else.
TEST_F(Installed, AMenuParserShowsEachLauncherOnceInTheSubmenu) {
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    QProcess probe;
    probe.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import xdg.Menu")});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0)
        GTEST_SKIP() << "needs python3-xdg";
    const char* script = R"(
import sys, xdg.Menu
def walk(menu, path):
    for e in menu.getEntries():
        if isinstance(e, xdg.Menu.Menu):
            walk(e, path + [e.getName()])
        elif isinstance(e, xdg.Menu.MenuEntry):
            print('/'.join(path) + ':' + e.DesktopFileID)
walk(xdg.Menu.parse(sys.argv[1]), [])
)";
    // A root menu as desktops ship it: the section takes its entries by
    // category, a catch-all section the entries no other one took.
    const QString sections =
        QStringLiteral("<Menu><Name>Office</Name><Include><Category>Office</Category></Include></Menu>"
                       "<Menu><Name>Other</Name><OnlyUnallocated/><Include><All/></Include></Menu>");
    const struct {
        const char* where;
        QString root;
    } cases[] = {
        {"merged near the top", QStringLiteral("<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/>"
                                               "<DefaultMergeDirs/>") +
                                    sections + QStringLiteral("</Menu>")},
        {"merged at the end",
         QStringLiteral("<Menu><Name>Applications</Name><DefaultAppDirs/><DefaultDirectoryDirs/>") + sections +
             QStringLiteral("<DefaultMergeDirs/></Menu>")},
    };
    QTemporaryDir system;
    ASSERT_TRUE(QDir().mkpath(system.filePath(QStringLiteral("menus"))) &&
                QDir().mkpath(system.filePath(QStringLiteral("data"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        const QString root = system.filePath(QStringLiteral("menus/applications.menu"));
        QFile f(root);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\" "
                "\"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n" +
                c.root.toUtf8());
        f.close();
        QProcess parser;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), system.path());
        env.insert(QStringLiteral("XDG_DATA_DIRS"), system.filePath(QStringLiteral("data")));
        parser.setProcessEnvironment(env);
        parser.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(script), root});
        ASSERT_TRUE(parser.waitForFinished(30000));
        ASSERT_EQ(parser.exitCode(), 0) << parser.readAllStandardError().toStdString();
        QStringList shown =
            QString::fromUtf8(parser.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        shown.sort();
        const QStringList want = {QStringLiteral("Office/Kavio 2.09:Kavio 2.09-Help Kavio 2.09.desktop"),
                                  QStringLiteral("Office/Kavio 2.09:Kavio 2.09-Kavio 2.09.desktop"),
                                  QStringLiteral("Office/Kavio 2.09:Kavio 2.09-Uninstall Kavio 2.09.desktop")};
        EXPECT_EQ(shown, want) << shown.join(QLatin1Char('\n')).toStdString();
    }
}

// The launchers are named in the UI languages that have the words.
TEST_F(Installed, TheLaunchersAreNamedInTheUiLanguages) {
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    const struct {
        int link;
        const char* key;
        const char* name;
    } cases[] = {
        {0, "Name", "Uninstall Kavio 2.09"},
        {0, "Name[ru]", "Удаление Kavio 2.09"},
        {0, "Name[uk]", "Видалення Kavio 2.09"},
        {0, "Name[pl]", "Odinstalowanie Kavio 2.09"},
        {2, "Name", "Help Kavio 2.09"},
        {2, "Name[ru]", "Справка Kavio 2.09"},
        {2, "Name[be]", "Даведка Kavio 2.09"},
        {2, "Name[bg]", "Помощ за Kavio 2.09"},
        {1, "Name", "Kavio 2.09"},
        {3, "Name", "Kavio 2.09"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ReadDesktopEntry(expectedLinks()[c.link]).value(QString::fromLatin1(c.key)),
                  QString::fromUtf8(c.name));
    }
}

// The installed program's window on a virtual screen: its class is the
// StartupWMClass of its launchers, and it carries the program's icon.
TEST_F(Installed, TheProgramsWindowHasTheLaunchersClassAndTheIcon) {
    if (QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty())
        GTEST_SKIP() << "needs xwininfo and xprop (x11-utils) and Xvfb (xvfb)";
    const VirtualScreen screen(1024, 768);
    if (screen.display().isEmpty())
        GTEST_SKIP() << "needs Xvfb (xvfb)";
    auto form = install(BuiltSetup());
    ASSERT_TRUE(form->finished());
    const QString wmClass = ReadDesktopEntry(expectedLinks()[1]).value(QStringLiteral("StartupWMClass"));
    ASSERT_FALSE(wmClass.isEmpty());
    QTemporaryDir cache;
    QProcess program;
    startInstalled(program, cache.path(), screen.display());
    ASSERT_TRUE(program.waitForStarted(10000));
    // A window of the program (its first is the box it shows at start), by
    // its title and class.
    QString id;
    const QRegularExpression line(
        QStringLiteral("^\\s*(0x[0-9a-f]+) \"[^\"]*Kavio 2\\.09[^\"]*\": \\(\"([^\"]*)\" \"([^\"]*)\"\\)"),
        QRegularExpression::MultilineOption);
    QString tree;
    EXPECT_TRUE(WaitFor([&] {
        tree = screen.run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")});
        const QRegularExpressionMatch m = line.match(tree);
        if (!m.hasMatch())
            return false;
        id = m.captured(1);
        EXPECT_EQ(m.captured(3), wmClass) << m.captured(0).toStdString();
        return true;
    })) << tree.toStdString();
    const QString icon =
        screen.run(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_WM_ICON")});
    EXPECT_TRUE(icon.contains(QStringLiteral("_NET_WM_ICON(CARDINAL) = "))) << icon.left(300).toStdString();
    program.terminate();
    if (!program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished(5000);
    }
}

// A reinstall while the installed program runs says so and offers to wait:
// No installs nothing; Yes waits until the program is closed, then installs.
TEST_F(Installed, AReinstallWhileTheProgramRunsWaitsUntilItIsClosed) {
    auto first = install(BuiltSetup());
    ASSERT_TRUE(first->finished());
    const QString folder = installFolder();
    QTemporaryDir cache;
    QProcess program;
    startInstalled(program, cache.path());
    ASSERT_TRUE(program.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(folder + QStringLiteral("/foto")).isDir(); }));
    // The installed files (the program writes its own data beside them).
    auto installedFiles = [&] {
        Snapshot files = TakeSnapshot(folder);
        for (auto it = files.begin(); it != files.end();)
            it = kPayloadNames.contains(it.key()) || it.key().contains(QStringLiteral(".kavio-")) ? std::next(it)
                                                                                                  : files.erase(it);
        return files;
    };
    const Snapshot running = installedFiles();
    ASSERT_EQ(running.size(), kPayloadNames.size());

    auto again = makeForm(BuiltSetup());
    dialogs.messages.clear();
    dialogs.answers = {MsgAnswer::No};
    walkToInstall(*again, parent);
    EXPECT_FALSE(again->finished());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text, RunningProgramQuestion(folder));
    EXPECT_TRUE(dialogs.messages[0].text.contains(folder));
    EXPECT_EQ(dialogs.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(again->PageControl1->currentIndex(), 4);
    EXPECT_EQ(again->Button_Next->text(), QStringLiteral("Установить"));
    EXPECT_EQ(installedFiles(), running);
    EXPECT_EQ(program.state(), QProcess::Running);

    // Yes: the installer waits; the program is closed a moment later.
    dialogs.messages.clear();
    dialogs.answers = {MsgAnswer::Yes};
    bool closedBeforeInstalled = false;
    QTimer::singleShot(1500, [&] {
        EXPECT_FALSE(again->finished());
        program.kill();
        program.waitForFinished(10000);
        closedBeforeInstalled = true;
    });
    again->Button_Next->click();
    EXPECT_TRUE(closedBeforeInstalled);
    ASSERT_TRUE(again->finished()) << (dialogs.messages.isEmpty() ? "" : dialogs.messages.last().text.toStdString());
    EXPECT_EQ(dialogs.messages.size(), 1);
    again->Button_Next->click();
    EXPECT_FALSE(ProgramRunsFrom(folder));
}

} // namespace
