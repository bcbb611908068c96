#include "shell/plugin_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSet>

namespace {

// The plugin kinds of Qt's own modules and those of the usual add-ons, and
// whatever the installed Qt has besides.
QSet<QString> PluginKinds() {
    QSet<QString> kinds{QStringLiteral("platforms"),
                        QStringLiteral("platformthemes"),
                        QStringLiteral("platforminputcontexts"),
                        QStringLiteral("styles"),
                        QStringLiteral("imageformats"),
                        QStringLiteral("iconengines"),
                        QStringLiteral("generic"),
                        QStringLiteral("accessible"),
                        QStringLiteral("accessiblebridge"),
                        QStringLiteral("xcbglintegrations"),
                        QStringLiteral("egldeviceintegrations"),
                        QStringLiteral("wayland-shell-integration"),
                        QStringLiteral("wayland-decoration-client"),
                        QStringLiteral("wayland-graphics-integration-client"),
                        QStringLiteral("wayland-inputdevice-integration"),
                        QStringLiteral("printsupport"),
                        QStringLiteral("sqldrivers"),
                        QStringLiteral("multimedia"),
                        QStringLiteral("networkinformation"),
                        QStringLiteral("tls"),
                        QStringLiteral("position"),
                        QStringLiteral("texttospeech")};
    const QDir installed(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& name : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        kinds.insert(name);
    return kinds;
}

} // namespace

QString ProgramFileFolder() {
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.canonicalFilePath()).absolutePath();
}

QStringList PluginEntriesIn(const QString& folder) {
    QStringList found;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return found;
    const QSet<QString> kinds = PluginKinds();
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString name = entry.fileName();
        if ((entry.isDir() && kinds.contains(name)) || name == QLatin1String("qt.conf") ||
            name == QLatin1String("qt6.conf"))
            found << name;
    }
    return found;
}

QString PluginFolderRefusal(const QString& folder, const QStringList& entries) {
    return QStringLiteral("Kavio does not start: its folder %1 holds %2, where Qt would load program code from. "
                          "Remove it and start again.")
        .arg(QDir::toNativeSeparators(folder), entries.join(QStringLiteral(", ")));
}

void ShutOutPluginFolders(const QStringList& folders) {
    QStringList shut;
    for (const QString& f : folders)
        if (!f.isEmpty())
            shut << QDir(f).canonicalPath() << QDir(f).absolutePath();
    for (const QString& path : QCoreApplication::libraryPaths())
        if (shut.contains(QDir(path).canonicalPath()) || shut.contains(QDir(path).absolutePath()))
            QCoreApplication::removeLibraryPath(path);
}
