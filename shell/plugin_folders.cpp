/*
 * Keeps Qt from loading code placed next to the program file. ProgramFileFolder finds that folder
 * before any application object exists. PluginEntriesIn names the plugin-kind folders and Qt
 * configuration files in it, and TellPluginFolderRefusal reports them on stderr, in a dialog and
 * as a desktop notification. ShutOutPluginFolders is meant for after the application object exists
 * and drops the given folders from Qt's library paths.
 */
#include "shell/plugin_folders.h"

#include "platform/dialogs/dialog_service.h"
#include "shell/lang/lang.h"
#include "shell/lang/program_texts.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSet>
#include <QVariantMap>

#include <cstdio>
#include <memory>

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
    // Folder names under the installed Qt's plugin path are added too, so a kind missing from the
    // list above still counts; a missing path adds none.
    const QDir installed(QLibraryInfo::path(QLibraryInfo::PluginsPath));
    for (const QString& name : installed.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        kinds.insert(name);
    return kinds;
}

} // namespace

QString ProgramFileFolder() {
    // /proc/self/exe is the Linux link to the running program file; resolving it gives the real
    // file's folder even when the program was started through a link.
    const QFileInfo self(QStringLiteral("/proc/self/exe"));
    return QFileInfo(self.canonicalFilePath()).absolutePath();
}

QStringList PluginEntriesIn(const QString& folder) {
    QStringList found;
    const QDir dir(folder);
    // An empty name is refused here because QDir treats it as the current folder, which would then
    // be scanned.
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

void TellPluginFolderRefusal(const QString& folder, const QStringList& entries, DialogService* dialogs) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(PluginFolderRefusal(folder, entries)));
    // The language the installer or the settings wrote.
    try {
        ReadYazikIntoLangIndex();
    } catch (...) {}
    const QString text = ProgramText(ProgramTextId::PluginFolderRefused)
                             .arg(QDir::toNativeSeparators(folder), entries.join(QStringLiteral(", ")));
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    std::fflush(stderr);
    if (dialogs) {
        MessageRequest box;
        box.caption = QStringLiteral("Kavio 2.09");
        box.text = text;
        box.icon = MsgIcon::Warning;
        box.plain = true;
        dialogs->message(box);
    }
    // A program started from the applications menu has no terminal: the
    // desktop shows the reason. Only the core application object is made,
    // which loads no plugin.
    int argc = 1;
    // QCoreApplication keeps argc and argv for its whole life; they are declared before the
    // unique_ptr, so they are destroyed after the application it holds.
    char name[] = "Kavio209";
    char* argv[] = {name, nullptr};
    // Only one application object may exist, so one is made here only when none does, and it is
    // destroyed on return.
    const bool ownApp = !QCoreApplication::instance();
    std::unique_ptr<QCoreApplication> app;
    if (ownApp)
        app = std::make_unique<QCoreApplication>(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage notify = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        QVariantMap hints;
        hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(2)));
        // Notify takes app name, replaced ID 0 (a new notification), icon, summary, body, no
        // actions, hints with urgency 2 (critical), and expiry 0, meaning it never expires.
        notify << QStringLiteral("Kavio 2.09") << uint(0) << QStringLiteral("dialog-error")
               << QStringLiteral("Kavio 2.09") << text << QStringList() << hints << int(0);
        // The call blocks for at most five seconds, so a stuck notification service cannot hold
        // the exit longer; its reply is not looked at.
        bus.call(notify, QDBus::Block, 5000);
    }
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
