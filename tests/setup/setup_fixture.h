#pragma once
// A private home for the installer: HOME and the freedesktop folders point
// into one temporary folder, which also holds the folder installed into; the
// dialog service is scripted. Snapshots of the whole folder tell what a step
// changed.
#include "platform/dialogs/scripted_dialogs.h"
#include "setup/install/setup_identity.h"
#include "setup/wizard/setup_form.h"
#include "support/virtual_screen.h"

#include <QByteArray>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeView>
#include <QFileSystemModel>
#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Every file below a folder: its bytes and its mode; folders with their mode.
using Snapshot = QMap<QString, QByteArray>;

inline Snapshot TakeSnapshot(const QString& root) {
    Snapshot s;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat st {};
        ::lstat(QFile::encodeName(path).constData(), &st);
        QByteArray value = QByteArray::number(st.st_mode, 8) + ' ';
        if (QFileInfo(path).isFile()) {
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                value += f.readAll();
        }
        s.insert(QDir(root).relativeFilePath(path), value);
    }
    return s;
}

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline int ModeOf(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return int(st.st_mode & 07777);
}

class SetupHome : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        home = dir.filePath(QStringLiteral("home"));
        parent = dir.filePath(QStringLiteral("programs"));
        ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(parent));
        saved = {qgetenv("HOME"), qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME")};
        qputenv("HOME", home.toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
        identity.home = home;
        identity.uid = getuid();
        identity.gid = getgid();
        seams.openUrl = [this](const QUrl& url) { opened << url; };
        seams.startProgram = [this](const QString& program, const QString& folder) {
            started << program + QLatin1Char('|') + folder;
            return true;
        };
    }
    void TearDown() override {
        const char* names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
        for (int i = 0; i < 3; ++i)
            saved[i].isNull() ? qunsetenv(names[i]) : qputenv(names[i], saved[i]);
    }

    std::unique_ptr<TSetupForm> makeForm(const QString& setupFile) {
        auto form = std::make_unique<TSetupForm>(setupFile, identity, seams);
        form->show();
        return form;
    }

    // Walks the wizard as a user does, up to the language page: ticks the
    // licence, picks the folder in the tree, keeps the rest.
    void walkToInstall(TSetupForm& form, const QString& folder) {
        form.Button_Next->click(); // licence
        form.CheckBox_Soglas->click();
        form.Button_Next->click(); // folder
        auto* model = qobject_cast<QFileSystemModel*>(form.TreeView_Papki->model());
        form.TreeView_Papki->setCurrentIndex(model->index(folder));
        form.Button_Next->click(); // start menu
        form.Button_Next->click(); // confirmation
        form.Button_Next->click(); // installs
    }

    // The home folder becomes the user's, as a real home is: the user may
    // reach it and owns everything in it.
    void handHomeTo(uint uid, uint gid) {
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        QDirIterator it(home, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList paths{home};
        while (it.hasNext())
            paths << it.next();
        for (const QString& path : paths)
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), uid, gid), 0) << path.toStdString();
    }

    QString installFolder() const { return parent + QStringLiteral("/Kavio 2.09"); }
    QString applications() const { return home + QStringLiteral("/.local/share/applications"); }
    QString desktop() const { return home + QStringLiteral("/Desktop"); }

    QTemporaryDir dir;
    QString home, parent;
    QList<QByteArray> saved;
    SetupIdentity identity;
    SetupTestSeams seams;
    QList<QUrl> opened;
    QStringList started;
    ScriptedDialogService dialogs;
};

// The setup file and the payload files the build made.
inline QString BuiltSetup() { return QStringLiteral(KAVIO_SETUP_FILE); }
inline QString PayloadFile(const QString& name) { return QStringLiteral(KAVIO_PAYLOAD_DIR "/") + name; }
