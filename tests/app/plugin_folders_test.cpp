// Code planted in the program's folder never runs: a Qt plugin folder (or a
// qt.conf) found there at start stops the program with a message before Qt
// could load anything from it, and a folder planted while the program runs is
// not on Qt's plugin paths any more. The planted plugins leave a mark when
// they are loaded.
#include "shell/plugin_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QProcess>
#include <QStyle>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

// Puts `library` into `folder`/`kind`.
void Plant(const QString& folder, const QString& kind, const char* library) {
    ASSERT_TRUE(QDir(folder).mkpath(kind));
    const QString target =
        QDir(folder).filePath(kind + QLatin1Char('/') + QFileInfo(QString::fromUtf8(library)).fileName());
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(library), target));
}

class PlantedPlugins : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(program.isValid() && marks.isValid());
        qputenv("KAVIO_PLANTED_MARK", marks.path().toLocal8Bit());
    }
    bool marked(const char* name) const {
        return QFileInfo::exists(QDir(marks.path()).filePath(QString::fromUtf8(name) + QStringLiteral(".ran")));
    }

    // The test build of the program, linked into the temporary program folder.
    QString programCopy() {
        const QString source = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Kavio209_test"));
        const QString copy = QDir(program.path()).filePath(QStringLiteral("Kavio209_test"));
        if (!QFileInfo::exists(copy) && ::link(qPrintable(source), qPrintable(copy)) != 0)
            QFile::copy(source, copy);
        return copy;
    }

    QTemporaryDir program;
    QTemporaryDir marks;
};

struct PlantedAtStart {
    const char* kind;  // folder planted, or a file name ending in ".conf"
    const char* style; // the style asked for, so that Qt would load the planted one
};

class PlantedAtStartTest : public PlantedPlugins, public ::testing::WithParamInterface<PlantedAtStart> {};

TEST_P(PlantedAtStartTest, ProgramRefusesToStartAndThePluginNeverRuns) {
    const PlantedAtStart c = GetParam();
    const QString kind = QString::fromUtf8(c.kind);
    if (kind.endsWith(QStringLiteral(".conf"))) {
        // A qt.conf naming the folder's own plugins.
        Plant(program.path(), QStringLiteral("plugins/styles"), KAVIO_PLANTED_STYLE);
        QFile conf(QDir(program.path()).filePath(kind));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[Paths]\nPlugins=plugins\n");
    } else {
        Plant(program.path(), kind, KAVIO_PLANTED_STYLE);
        Plant(program.path(), kind, KAVIO_PLANTED_IMAGE);
    }
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_STYLE_OVERRIDE"), QString::fromUtf8(c.style));
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("kavioplanted"));
    env.insert(QStringLiteral("KAVIO_EXEDIR"), program.path());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(program.path());
    p.start(programCopy(), {});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Kavio does not start")) && err.contains(kind)) << err.toStdString();
    EXPECT_FALSE(marked("style"));
    EXPECT_FALSE(marked("imageformat"));
    // Nothing was written into the folder.
    EXPECT_FALSE(QFileInfo::exists(QDir(program.path()).filePath(QStringLiteral("Posl.kv9"))));
}

INSTANTIATE_TEST_SUITE_P(Folders, PlantedAtStartTest,
                         ::testing::Values(PlantedAtStart{"styles", "kavioplanted"},
                                           PlantedAtStart{"imageformats", "Fusion"},
                                           PlantedAtStart{"platformthemes", "Fusion"},
                                           PlantedAtStart{"qt.conf", "kavioplanted"},
                                           PlantedAtStart{"qt6.conf", "kavioplanted"}));

// A program started from the applications menu has no terminal: the reason
// reaches the user in the UI language of "yazik.txt", as the program's box
// (the test program writes its boxes to stderr) and as a desktop
// notification on the session bus.
struct RefusalLanguage {
    const char* name;
    const char* yazik; // the bytes of "yazik.txt", none when null
    const char* text;  // the start of the reason
};

class RefusalInTheUiLanguage : public PlantedPlugins, public ::testing::WithParamInterface<RefusalLanguage> {};

TEST_P(RefusalInTheUiLanguage, TheUserIsToldWhy) {
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-run-session")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("dbus-monitor")).isEmpty())
        GTEST_SKIP() << "no D-Bus session tools";
    const RefusalLanguage c = GetParam();
    Plant(program.path(), QStringLiteral("styles"), KAVIO_PLANTED_STYLE);
    if (c.yazik) {
        QFile yazik(QDir(program.path()).filePath(QStringLiteral("yazik.txt")));
        ASSERT_TRUE(yazik.open(QIODevice::WriteOnly));
        yazik.write(QByteArray::fromHex(c.yazik));
    }
    const QString monitor = QDir(marks.path()).filePath(QStringLiteral("bus.txt"));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KAVIO_EXEDIR"), program.path());
    env.insert(QStringLiteral("KAVIO_MONITOR"), monitor);
    env.insert(QStringLiteral("KAVIO_PROGRAM"), programCopy());
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(program.path());
    p.start(QStringLiteral("dbus-run-session"),
            {QStringLiteral("--"), QStringLiteral("sh"), QStringLiteral("-c"),
             QStringLiteral("dbus-monitor --session \"type='method_call',interface='org.freedesktop.Notifications'\" "
                            ">\"$KAVIO_MONITOR\" 2>&1 & m=$!; sleep 1; \"$KAVIO_PROGRAM\"; code=$?; sleep 1; "
                            "kill $m; exit $code")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    const QString text = QString::fromUtf8(c.text);
    EXPECT_TRUE(err.contains(QStringLiteral("KAVIO-MESSAGE plain [Kavio 2.09] ") + text)) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("styles"))) << err.toStdString();
    QFile bus(monitor);
    ASSERT_TRUE(bus.open(QIODevice::ReadOnly));
    const QString seen = QString::fromUtf8(bus.readAll());
    EXPECT_TRUE(seen.contains(QStringLiteral("member=Notify")) && seen.contains(text)) << seen.toStdString();
    EXPECT_FALSE(marked("style"));
}

INSTANTIATE_TEST_SUITE_P(
    Languages, RefusalInTheUiLanguage,
    ::testing::Values(RefusalLanguage{"Russian", nullptr, "Программа не запускается: в её папке"},
                      RefusalLanguage{"English", "01000000", "The program does not start: its folder"},
                      RefusalLanguage{"Polish", "06000000", "Program się nie uruchamia: w jego folderze"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlantedPlugins, CleanFolderStarts) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KAVIO_EXEDIR"), program.path());
    p.setProcessEnvironment(env);
    p.start(programCopy(), {});
    ASSERT_TRUE(p.waitForStarted(10000));
    QString err;
    for (int i = 0; i < 150 && !err.contains(QStringLiteral("KAVIO-MESSAGE [")); ++i) {
        p.waitForReadyRead(100);
        err += QString::fromUtf8(p.readAllStandardError());
    }
    EXPECT_TRUE(err.contains(QStringLiteral("KAVIO-MESSAGE ["))) << err.toStdString();
    p.terminate();
    EXPECT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
}

// Once the folder is off the plugin paths, a style or an image format planted
// there later is never loaded; the same plugins in a folder that stays on the
// paths are, so the plants are real.
TEST_F(PlantedPlugins, FolderPlantedWhileRunningIsNeverLoaded) {
    QCoreApplication::addLibraryPath(program.path()); // as Qt does with the program's folder
    ShutOutPluginFolders({program.path()});
    EXPECT_FALSE(QCoreApplication::libraryPaths().contains(QDir(program.path()).canonicalPath()));
    Plant(program.path(), QStringLiteral("styles"), KAVIO_PLANTED_STYLE);
    Plant(program.path(), QStringLiteral("imageformats"), KAVIO_PLANTED_IMAGE);
    QFile picture(QDir(program.path()).filePath(QStringLiteral("dish.kavioplanted")));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("not a picture of any known kind");
    picture.close();

    EXPECT_EQ(std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("kavioplanted"))), nullptr);
    EXPECT_TRUE(QImageReader(picture.fileName()).read().isNull());
    EXPECT_FALSE(QStyleFactory::keys().contains(QStringLiteral("kavioplanted"), Qt::CaseInsensitive));
    EXPECT_FALSE(marked("style"));
    EXPECT_FALSE(marked("imageformat"));

    QTemporaryDir onPath;
    Plant(onPath.path(), QStringLiteral("styles"), KAVIO_PLANTED_STYLE);
    Plant(onPath.path(), QStringLiteral("imageformats"), KAVIO_PLANTED_IMAGE);
    QCoreApplication::addLibraryPath(onPath.path());
    EXPECT_NE(std::unique_ptr<QStyle>(QStyleFactory::create(QStringLiteral("kavioplanted"))), nullptr);
    QImageReader(picture.fileName()).read();
    EXPECT_TRUE(marked("style"));
    EXPECT_TRUE(marked("imageformat"));
}

TEST(PluginEntries, FoundByName) {
    QTemporaryDir dir;
    for (const char* name : {"foto", "styles", "platforms", "fotolog"})
        QDir(dir.path()).mkpath(QString::fromUtf8(name));
    QFile(QDir(dir.path()).filePath(QStringLiteral("qt.conf"))).open(QIODevice::WriteOnly);
    QFile(QDir(dir.path()).filePath(QStringLiteral("Posl.kv9"))).open(QIODevice::WriteOnly);
    EXPECT_EQ(PluginEntriesIn(dir.path()),
              (QStringList{QStringLiteral("platforms"), QStringLiteral("qt.conf"), QStringLiteral("styles")}));
    EXPECT_TRUE(PluginEntriesIn(QString()).isEmpty());
}

} // namespace
