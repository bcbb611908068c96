/*
 * Maps the CSIDL numbers to QStandardPaths folders, cleans text for file names and writes
 * freedesktop launchers. CreateShellLink builds the entry text, escaping each value with
 * EntryValue and each Exec argument with ExecArgument. It then hands the text to ReplaceFile,
 * which writes a temporary file beside the target and renames it into place. EnsureDocumentsFolder
 * ties these together: it names the folder with SafeFileNamePart and puts a launcher to it on the
 * desktop, but only when it has just created the folder.
 */
#include "platform/desktop/special_folders.h"

#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#include <cstdio>
#include <unistd.h>

namespace {
// A value of a desktop entry: backslash, line breaks and tabs escaped.
QString EntryValue(const QString& text) {
    // Example: a\b followed by a tab becomes a\\b\t, keeping the value on one line of the entry.
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        default: out += c;
        }
    }
    return out;
}

// One argument of an Exec line: quoted, with the characters the quoting
// rules reserve escaped, and '%' doubled (it starts a field code).
QString ExecArgument(const QString& arg) {
    // Example: a"b%c becomes "a\"b%%c", quotes included.
    QString out = QStringLiteral("\"");
    for (const QChar c : arg) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            out += QLatin1Char('%');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

// The Exec value of a command: each argument quoted.
QString ExecLine(const QStringList& command) {
    QStringList args;
    for (const QString& a : command)
        args << ExecArgument(a);
    // A launcher looks its program up by the first argument as it stands, with
    // "%%" not yet turned into "%" (GLib does so): a program whose path holds
    // a percent sign is started by the shell, which gets the path as an
    // argument of its own.
    if (!command.isEmpty() && command.first().contains(QLatin1Char('%')))
        args.prepend(QStringLiteral("sh -c \"exec \\\"\\$0\\\" \\\"\\$@\\\"\""));
    return args.join(QLatin1Char(' '));
}
} // namespace

QString SpecialFolderPath(int csidl) {
    QString path;
    switch (csidl) {
    case CSIDL_PROGRAMS: path = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); break;
    case CSIDL_PERSONAL: path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation); break;
    case CSIDL_DESKTOPDIRECTORY: path = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); break;
    case CSIDL_APPDATA: path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation); break;
    default: return {};
    }
    // The size check keeps a bare "/" rather than chopping it to an empty string.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

QString SafeFileNamePart(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool reserved = c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
                              c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('"') ||
                              c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char('|');
        // Example: a:b* becomes a_b_; tabs and DEL become '_' as well.
        out += (reserved || c.unicode() < 0x20 || c.unicode() == 0x7F) ? QLatin1Char('_') : c;
    }
    out = out.trimmed();
    // Trim, strip dots, trim again: "x . " gives "x", and ".." gives "", which the next check
    // turns into "_"; an empty input stays empty.
    while (out.endsWith(QLatin1Char('.')))
        out.chop(1);
    out = out.trimmed();
    if (out.isEmpty() && !text.isEmpty())
        out = QStringLiteral("_");
    return out;
}

bool ReplaceFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions,
                 const std::function<bool(int)>& prepare) {
    // The temporary file lies in the target's folder, so the rename stays on one file system and
    // swaps the name in a single step.
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open())
        return false;
    // The chain stops at the first failure; fsync puts the bytes on disk before the name is
    // switched.
    const bool written = file.setPermissions(permissions) && (!prepare || prepare(file.handle())) &&
                         file.write(bytes) == bytes.size() && file.flush() && ::fsync(file.handle()) == 0;
    // On failure the QTemporaryFile still auto-removes, so no temporary file is left behind.
    if (!written ||
        std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) != 0)
        return false;
    // The rename has already moved the file, so the destructor is told not to remove it by its
    // temporary name.
    file.setAutoRemove(false);
    return true;
}

void CreateShellLink(const QString& workDir, const QString& target, const QString& description, const QString& linkFile,
                     const LinkExtras& extras) {
    const QFileInfo link(linkFile);
    const QString folder = link.absolutePath();
    // mkdir makes one level only, so a link folder whose parent is missing raises DesktopError.
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        throw DesktopError(QStringLiteral("Cannot create the folder %1").arg(folder));

    QString name = link.fileName();
    // Example: Kavio.desktop gives the shown name Kavio.
    if (name.endsWith(QLatin1String(kLinkExtension)))
        name.chop(int(qstrlen(kLinkExtension)));

    QString entry = QStringLiteral("[Desktop Entry]\n");
    // A folder or a document (a file that is not a program) opens in its
    // application, or with the command given for it; a program is started.
    const QFileInfo targetInfo(target);
    // A target that does not exist is neither a folder nor a file, so it is written as a program
    // launcher.
    const bool document = targetInfo.isDir() || (targetInfo.isFile() && !targetInfo.isExecutable());
    if (document && extras.openWith.isEmpty()) {
        entry += QStringLiteral("Type=Link\n");
        entry += QStringLiteral("URL=") + EntryValue(QUrl::fromLocalFile(target).toString(QUrl::FullyEncoded)) +
                 QLatin1Char('\n');
        // The folder icon is only a default; when an icon is given, it is written once, below.
        if (targetInfo.isDir() && extras.icon.isEmpty())
            entry += QStringLiteral("Icon=folder\n");
    } else {
        const QStringList command = document ? extras.openWith + QStringList{target} : QStringList{target};
        entry += QStringLiteral("Type=Application\n");
        // There are two levels of escaping: ExecLine quotes for the Exec rules, then EntryValue
        // doubles each backslash, so a single backslash in a path is written as four.
        entry += QStringLiteral("Exec=") + EntryValue(ExecLine(command)) + QLatin1Char('\n');
        if (!workDir.isEmpty())
            entry += QStringLiteral("Path=") + EntryValue(workDir) + QLatin1Char('\n');
        entry += QStringLiteral("Terminal=false\n");
        if (!extras.categories.isEmpty())
            entry += QStringLiteral("Categories=") + EntryValue(extras.categories) + QLatin1Char('\n');
        if (!extras.startupWMClass.isEmpty())
            entry += QStringLiteral("StartupWMClass=") + EntryValue(extras.startupWMClass) + QLatin1Char('\n');
    }
    if (!extras.icon.isEmpty())
        entry += QStringLiteral("Icon=") + EntryValue(extras.icon) + QLatin1Char('\n');
    entry += QStringLiteral("Name=") + EntryValue(name) + QLatin1Char('\n');
    // The locale is written unescaped; only the name is escaped.
    for (const auto& [locale, localized] : extras.localizedNames)
        entry += QStringLiteral("Name[") + locale + QStringLiteral("]=") + EntryValue(localized) + QLatin1Char('\n');
    if (!description.isEmpty())
        entry += QStringLiteral("Comment=") + EntryValue(description) + QLatin1Char('\n');

    // Desktops start only launchers that are marked executable.
    const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!ReplaceFile(linkFile, entry.toUtf8(), mode))
        throw DesktopError(QStringLiteral("Cannot write the shortcut %1").arg(linkFile));
}

QString DocumentsFolderName() {
    return SafeFileNamePart(UiLine(UiLineId::CashCloseAndReports) + QLatin1Char(' ') + QLatin1String(kProductTitle));
}

QString EnsureDocumentsFolder() {
    const QString documents = SpecialFolderPath(CSIDL_PERSONAL);
    const QString name = DocumentsFolderName();
    // With no documents folder the name stands alone, as a path relative to the current directory.
    const QString folder = documents.isEmpty() ? name : documents + QLatin1Char('/') + name;
    // An existing folder is returned as it is, with no check that its desktop shortcut still
    // exists.
    if (QFileInfo(folder).isDir())
        return folder;
    if (!QDir().mkpath(folder))
        throw DesktopError(QStringLiteral("Cannot create the folder %1").arg(folder));
    const QString desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
    const QString link = desktop + QLatin1Char('/') + name + QLatin1String(kLinkExtension);
    // Target and working folder are both the new folder, so CreateShellLink writes a Type=Link
    // entry with the folder icon.
    CreateShellLink(folder, folder, QLatin1String(kProductTitle) + QStringLiteral("   VESTRAN"), link);
    return folder;
}
