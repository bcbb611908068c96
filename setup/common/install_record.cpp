/*
 * Reads, writes and deletes the install record, which is kept as string values under the product's
 * uninstall registry key for the current user. The record also drives the removal of the links it
 * lists. Links are stored as one value, joined by newlines. Menu merge and directory file paths
 * are derived from the start-menu folder name, and that name is validated before anything in that
 * folder is removed.
 */
#include "setup/common/install_record.h"

#include "platform/desktop/key_store.h"
#include "platform/desktop/special_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
const QString kLinksValue = QStringLiteral("Links");

// A recorded link is removed only where the installer puts its links: in the
// given folder, with the link extension.
bool IsLinkIn(const QString& link, const QString& folder) {
    // An empty folder never matches, so nothing is removed for it. Paths are compared after
    // cleanPath, so a trailing slash or "./" does not matter.
    const QFileInfo info(link);
    return !folder.isEmpty() && info.fileName().endsWith(QLatin1String(kLinkExtension)) &&
           QDir::cleanPath(info.path()) == QDir::cleanPath(folder);
}

QString MenuFileStem(const QString& menuFolder) { return QStringLiteral("kavio-") + menuFolder; }
} // namespace

QString ProductTitle() { return QLatin1String(kProductTitle); }

QString UninstallKeyPath() {
    return QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + ProductTitle();
}

QString MainLinkName(const QString& menuFolder) { return menuFolder + QLatin1String(kLinkExtension); }
QString UninstallLinkName() { return QStringLiteral("Uninstall ") + ProductTitle() + QLatin1String(kLinkExtension); }
QString HelpLinkName() { return QStringLiteral("Help ") + ProductTitle() + QLatin1String(kLinkExtension); }

QString MenuMergeFilePath(const QString& menuFolder) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/menus/applications-merged/") + MenuFileStem(menuFolder) + QStringLiteral(".menu");
}

QString MenuDirectoryFilePath(const QString& menuFolder) {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/desktop-directories/") + MenuFileStem(menuFolder) + QStringLiteral(".directory");
}

// For a folder "Tools" and a link name "Main", the id is "Tools-Main".
QString MenuEntryId(const QString& menuFolder, const QString& linkName) {
    return menuFolder + QLatin1Char('-') + linkName;
}

bool IsValidMenuFolderName(const QString& name) {
    // Rejecting separators, control characters, surrounding blanks, "." and ".." keeps the joined
    // path inside the programs folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.trimmed() != name)
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

InstallRecord ReadInstallRecord() {
    const RegistryRoot root = RegistryRoot::CurrentUser;
    InstallRecord r;
    r.UninstallString = ReadRegistryString(root, UninstallKeyPath(), QStringLiteral("UninstallString"));
    r.DisplayName = ReadRegistryString(root, UninstallKeyPath(), QStringLiteral("DisplayName"));
    r.Nazva_Papki = ReadRegistryString(root, UninstallKeyPath(), QStringLiteral("Nazva_Papki"));
    // SkipEmptyParts makes a missing or empty value give an empty list.
    r.Links = ReadRegistryString(root, UninstallKeyPath(), kLinksValue).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return r;
}

bool WriteInstallRecord(const InstallRecord& r) {
    const RegistryRoot root = RegistryRoot::CurrentUser;
    // The key is deleted first, so values from an older record do not survive. The chain below
    // stops at the first failed write.
    if (!DeleteRegistryKey(root, UninstallKeyPath()))
        return false;
    return WriteRegistryString(root, UninstallKeyPath(), QStringLiteral("UninstallString"), r.UninstallString) &&
           WriteRegistryString(root, UninstallKeyPath(), QStringLiteral("DisplayName"), r.DisplayName) &&
           WriteRegistryString(root, UninstallKeyPath(), QStringLiteral("Nazva_Papki"), r.Nazva_Papki) &&
           WriteRegistryString(root, UninstallKeyPath(), kLinksValue, r.Links.join(QLatin1Char('\n')));
}

bool DeleteInstallRecord() { return DeleteRegistryKey(RegistryRoot::CurrentUser, UninstallKeyPath()); }

void RemoveRecordedLinks(const InstallRecord& record, const QStringList& keep) {
    // A link is removed only when it lies directly in that folder, has the link extension and is
    // not in keep.
    auto remove = [&](const QString& folder) {
        for (const QString& link : record.Links)
            if (IsLinkIn(link, folder) && !keep.contains(link))
                QFile::remove(link);
    };
    // The start-menu folder: its name is checked again, as the record is a
    // file anyone of this user may have edited.
    if (IsValidMenuFolderName(record.Nazva_Papki)) {
        const QString menu = SpecialFolderPath(CSIDL_PROGRAMS) + QLatin1Char('/') + record.Nazva_Papki;
        remove(menu);
        QDir().rmdir(menu); // only when empty
        // The merge and directory files are removed only when the record lists them.
        for (const QString& file : {MenuMergeFilePath(record.Nazva_Papki), MenuDirectoryFilePath(record.Nazva_Papki)})
            if (record.Links.contains(file) && !keep.contains(file))
                QFile::remove(file);
    }
    // Desktop links are removed even when the menu folder name fails the check.
    remove(SpecialFolderPath(CSIDL_DESKTOPDIRECTORY));
}

QString RecordedInstallFolder(const InstallRecord& record) {
    // No recorded uninstall command gives an empty folder; otherwise the folder containing it is
    // returned.
    if (record.UninstallString.isEmpty())
        return {};
    return QFileInfo(record.UninstallString).path();
}
