#pragma once
// A small key-value store in place of the system registry, shared by the
// program, the installer and the uninstaller: one INI file in the user's
// configuration folder ($XDG_CONFIG_HOME/kavio/keystore.ini). A registry key
// path ("Software\Microsoft\...\Kavio 2.09") under a root becomes one group of
// the file; its values are strings.
#include <QString>
#include <QStringList>

enum class RegistryRoot { CurrentUser, LocalMachine };

// The file of the store (its folder is created when a value is written).
QString KeyStorePath();

// The string value, empty when the key or the value cannot be read. Reading
// never creates the key.
QString ReadRegistryString(RegistryRoot root, const QString& keyPath, const QString& valueName);

// Writes one value (the key is created when missing); false when the store
// could not be written.
bool WriteRegistryString(RegistryRoot root, const QString& keyPath, const QString& valueName, const QString& value);

// The value names of a key, empty when the key does not exist.
QStringList RegistryValueNames(RegistryRoot root, const QString& keyPath);

// Deletes the key with its values and sub-keys; true when it is gone afterwards
// (also when it never existed).
bool DeleteRegistryKey(RegistryRoot root, const QString& keyPath);

// Removes the store's file, and its folder when that is then empty, once no
// key is left in it; true when nothing of the store is left afterwards.
bool RemoveKeyStoreIfEmpty();
