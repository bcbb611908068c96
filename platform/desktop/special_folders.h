#pragma once
// Special folders, shortcut files and the user's own program folder under the
// documents folder. The folders come from QStandardPaths (the freedesktop user
// folders on this system); shortcuts are freedesktop ".desktop" launchers.
#include <QFileDevice>
#include <QPair>
#include <QString>
#include <QStringList>
#include "core/build_info.h"
#include <functional>
#include <stdexcept>

// Raised when a folder or a shortcut cannot be made.
class DesktopError : public std::runtime_error {
public:
    explicit DesktopError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// The numbers of the special folders the program and the installer ask for.
enum SpecialFolder : int {
    CSIDL_PROGRAMS = 2,          // the start menu's programs (the launcher folder)
    CSIDL_PERSONAL = 5,          // the user's documents
    CSIDL_DESKTOPDIRECTORY = 16, // the desktop
    CSIDL_APPDATA = 26,          // the user's application data
};

// The extension of a shortcut file.
inline constexpr const char* kLinkExtension = ".desktop";

// The path of a special folder, without a trailing separator; empty for a
// number this system has no folder for.
QString SpecialFolderPath(int csidl);

// A UI line made fit for one part of a file or folder name: path separators,
// the characters Windows reserves (: * ? " < > |) and control characters become
// '_', leading and trailing blanks and trailing dots are dropped, and "." or
// ".." become "_".
QString SafeFileNamePart(const QString& text);

// Writes `bytes` as a new file that takes the name `path`: a temporary file
// of the same folder, given `permissions` and passed to `prepare` (its open
// descriptor; false ends the write), is renamed over the name. Whatever had
// the name, a symbolic link too, is replaced and never written through.
// False when the file could not be written.
bool ReplaceFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                 const std::function<bool(int)>& prepare = {});

// What a launcher carries besides its target.
struct LinkExtras {
    QString icon;         // Icon: a theme icon's name or an absolute file
    QString categories;   // Categories of a launcher that starts something, e.g. "Office;Finance;"
    QStringList openWith; // a document is opened by this command (a launcher menus list) rather than linked
    // The name in other languages: (locale, name) pairs written as Name[locale].
    QList<QPair<QString, QString>> localizedNames;
    // StartupWMClass of a launcher that starts a program: the class of the
    // program's window, so that a dock tells the running window by its entry.
    QString startupWMClass;
};

// Writes a shortcut file to `linkFile`: a link to the folder or document when
// `target` is a folder or a file that is not a program (a launcher of
// `extras.openWith` with the document when that is given), otherwise a
// launcher that runs `target` in `workDir`. The command is written so that
// GLib, KDE and the freedesktop rules read the same path, whatever its
// characters (percent signs, quotes, dollars, backslashes, blanks). The link's folder is created
// when missing (one level); the file replaces whatever had its name
// (ReplaceFile). Raises DesktopError when the folder or the file cannot be
// written.
void CreateShellLink(const QString& workDir, const QString& target, const QString& description, const QString& linkFile,
                     const LinkExtras& extras = {});

// The user's program folder: the documents folder, UI line 136, a blank and the
// product title. When it does not exist, it is created with a shortcut to it on
// the desktop, named the same with the shortcut extension. Returns the folder
// with no trailing separator. Raises DesktopError when the folder or the
// shortcut cannot be made.
QString EnsureDocumentsFolder();

// The name of the program folder (and of its shortcut, without extension).
QString DocumentsFolderName();
