#pragma once
// What the installer leaves for the uninstaller: the installed file names,
// the names of the links, and the record of the installation in the key
// store (in place of the uninstall key of the registry). The record holds the
// uninstaller's path, the product title, the start-menu folder name and the
// paths of the links the installer actually wrote.
#include <QString>
#include <QStringList>

inline constexpr char kMainProgramFile[] = "Kavio209";
inline constexpr char kUninstallerFile[] = "Uninstall_Kavio209";
inline constexpr char kIconFile[] = "Kavio209.svg";
inline constexpr char kLanguageIndexFile[] = "yazik.txt";

// The product title: "Kavio 2.09".
QString ProductTitle();
// The key of the record: "Software\Microsoft\Windows\CurrentVersion\Uninstall\Kavio 2.09".
QString UninstallKeyPath();

// Names of the links: the main program's (start menu and desktop) is named
// after the start-menu folder, the other two after the product.
QString MainLinkName(const QString& menuFolder);
QString UninstallLinkName();
QString HelpLinkName();

// The start-menu folder as a submenu of the menu's "Office" section: the
// menu file merged into the desktop's applications menu and the file that
// gives the submenu its name and icon, both named after the folder.
QString MenuMergeFilePath(const QString& menuFolder);
QString MenuDirectoryFilePath(const QString& menuFolder);
// The menu's own name of a launcher in the start-menu folder (its desktop
// file ID): "<folder>-<link file name>".
QString MenuEntryId(const QString& menuFolder, const QString& linkName);

// A start-menu folder name is one path component: not empty, not "." or
// "..", no separator, no control character, and no blanks at either end.
bool IsValidMenuFolderName(const QString& name);

struct InstallRecord {
    QString UninstallString; // installation folder + "/" + the uninstaller
    QString DisplayName;     // the product title
    QString Nazva_Papki;     // the start-menu folder name
    QStringList Links;       // full paths of the links written
    bool exists() const { return !UninstallString.isEmpty() || !Nazva_Papki.isEmpty() || !Links.isEmpty(); }
};

InstallRecord ReadInstallRecord();
// Replaces the record (the old key with all its values goes first); false
// when the key store could not be written.
bool WriteInstallRecord(const InstallRecord& record);
bool DeleteInstallRecord();

// Removes the links of a record that lie where the installer puts them (in
// the start-menu folder of its Nazva_Papki, when that is a valid name, or on
// the desktop) and carry the link extension, and the two submenu files of
// that folder name, except those in `keep`; then the start-menu folder when it
// is empty. Nothing else is touched.
void RemoveRecordedLinks(const InstallRecord& record, const QStringList& keep = {});

// The installation folder of a record: the folder of its UninstallString.
QString RecordedInstallFolder(const InstallRecord& record);
