/*
 * Maps registry-style calls onto one INI file through QSettings: each root and key path becomes a
 * slash-joined group, and the values are plain strings under it. Reads, listings, deletes and the
 * cleanup first check that the file exists, so with no store they return empty or true without
 * opening it. Writes create the folder, sync, and report the resulting status.
 */
#include "platform/desktop/key_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// The group of a key: the root's name, then the key's parts. Empty parts
// (doubled or trailing backslashes) are dropped, so "A\\B\" and "A\B" are the
// same key, as in the registry.
QString GroupOf(RegistryRoot root, const QString& keyPath) {
    // Example: CurrentUser with "Software\Kavio\2" or with "Software/Kavio/2" gives
    // "HKEY_CURRENT_USER/Software/Kavio/2" either way, since each '/' is first turned into a
    // backslash.
    QStringList parts{root == RegistryRoot::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                                        : QStringLiteral("HKEY_LOCAL_MACHINE")};
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString& part : path.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
        parts << part;
    return parts.join(QLatin1Char('/'));
}

QSettings OpenStore() { return QSettings(KeyStorePath(), QSettings::IniFormat); }
} // namespace

QString KeyStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/kavio/keystore.ini");
}

QString ReadRegistryString(RegistryRoot root, const QString& keyPath, const QString& valueName) {
    if (!QFileInfo::exists(KeyStorePath()))
        return {};
    QSettings store = OpenStore();
    // A file QSettings cannot read gives an empty string rather than a value from it.
    if (store.status() != QSettings::NoError)
        return {};
    store.beginGroup(GroupOf(root, keyPath));
    const QVariant v = store.value(valueName);
    return v.isValid() ? v.toString() : QString();
}

bool WriteRegistryString(RegistryRoot root, const QString& keyPath, const QString& valueName, const QString& value) {
    if (!QDir().mkpath(QFileInfo(KeyStorePath()).absolutePath()))
        return false;
    QSettings store = OpenStore();
    store.beginGroup(GroupOf(root, keyPath));
    store.setValue(valueName, value);
    store.endGroup();
    // sync writes the file now, so the status checked next reflects this write.
    store.sync();
    return store.status() == QSettings::NoError;
}

QStringList RegistryValueNames(RegistryRoot root, const QString& keyPath) {
    if (!QFileInfo::exists(KeyStorePath()))
        return {};
    QSettings store = OpenStore();
    store.beginGroup(GroupOf(root, keyPath));
    return store.childKeys();
}

bool DeleteRegistryKey(RegistryRoot root, const QString& keyPath) {
    if (!QFileInfo::exists(KeyStorePath()))
        return true;
    QSettings store = OpenStore();
    store.remove(GroupOf(root, keyPath));
    store.sync();
    return store.status() == QSettings::NoError;
}

bool RemoveKeyStoreIfEmpty() {
    const QString path = KeyStorePath();
    if (!QFileInfo::exists(path))
        return true;
    {
        // The store is opened in its own block so the QSettings object is destroyed before its
        // file is removed; any group or key still in it makes the function return false and keep
        // the file.
        QSettings store = OpenStore();
        if (store.status() != QSettings::NoError || !store.childGroups().isEmpty() || !store.childKeys().isEmpty())
            return false;
    }
    if (!QFile::remove(path))
        return false;
    QDir().rmdir(QFileInfo(path).path()); // only when empty
    return true;
}
