#include "setup/install/installer.h"

#include "platform/desktop/help_file.h"
#include "platform/desktop/key_store.h"
#include "platform/desktop/special_folders.h"
#include "setup/common/install_record.h"
#include "setup/payload/payload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStorageInfo>
#include <QXmlStreamWriter>
#include <QtEndian>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {
const QString kNewSuffix = QStringLiteral(".kavio-new");
const QString kOldSuffix = QStringLiteral(".kavio-old");

} // namespace

QString PayloadProblemText(const PayloadCheck& check) {
    switch (check.error) {
    case PayloadError::None: return {};
    case PayloadError::CannotRead: return QStringLiteral("Файл установки не читается.");
    case PayloadError::NoTrailer:
    case PayloadError::BadTrailer:
        return QStringLiteral("Файл установки неполный или повреждён: нет описания его содержимого. "
                              "Скачайте файл установки заново.");
    case PayloadError::ProgramChanged:
        return QStringLiteral("Файл установки повреждён: программа установки изменена. "
                              "Скачайте файл установки заново.");
    case PayloadError::FileChanged:
        return QStringLiteral("Файл установки повреждён: файл \"%1\" изменён. Скачайте файл установки заново.")
            .arg(check.entryName);
    }
    return {};
}

namespace {
QFileDevice::Permissions ModeToPermissions(int mode) {
    QFileDevice::Permissions p;
    const std::pair<int, QFileDevice::Permissions> bits[] = {{0400, QFileDevice::ReadOwner | QFileDevice::ReadUser},
                                                             {0200, QFileDevice::WriteOwner | QFileDevice::WriteUser},
                                                             {0100, QFileDevice::ExeOwner | QFileDevice::ExeUser},
                                                             {0040, QFileDevice::ReadGroup},
                                                             {0020, QFileDevice::WriteGroup},
                                                             {0010, QFileDevice::ExeGroup},
                                                             {0004, QFileDevice::ReadOther},
                                                             {0002, QFileDevice::WriteOther},
                                                             {0001, QFileDevice::ExeOther}};
    for (const auto& [bit, perm] : bits)
        if (mode & bit)
            p |= perm;
    return p;
}

// The folders from `path` up to the first existing one, the deepest first.
QStringList MissingFolders(const QString& path) {
    QStringList missing;
    QString p = QDir::cleanPath(path);
    while (!p.isEmpty() && !QFileInfo::exists(p)) {
        missing << p;
        const QString up = QFileInfo(p).path();
        if (up == p)
            break;
        p = up;
    }
    return missing;
}

// Whether a file at a link's name belongs to someone else: only a file this
// program wrote (the earlier record names it, or it carries this program's
// description) is written over.
bool IsForeignFile(const QString& path, const InstallRecord& earlier, const QString& description) {
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return false;
    if (earlier.Links.contains(path))
        return false;
    if (info.isSymLink() || !info.isFile())
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    // A launcher or a directory file carries the description as its comment,
    // the submenu file as its XML comment.
    const QList<QByteArray> lines = file.read(64 * 1024).split('\n');
    for (const QByteArray& line : lines)
        if (line == (QStringLiteral("Comment=") + description).toUtf8() ||
            line.trimmed() == (QStringLiteral("<!-- ") + description + QStringLiteral(" -->")).toUtf8())
            return false;
    return true;
}

// The names of the launchers in the UI languages that have the words, by
// their freedesktop locale; the product title stays as it is.
using LocalizedNames = QList<QPair<QString, QString>>;
LocalizedNames Localized(const char16_t* const (&names)[5]) {
    static const char* const kLocales[] = {"ru", "uk", "be", "pl", "bg"};
    LocalizedNames out;
    for (int i = 0; i < 5; ++i)
        out.append({QLatin1String(kLocales[i]), QString::fromUtf16(names[i]).arg(ProductTitle())});
    return out;
}
LocalizedNames UninstallNames() {
    static const char16_t* const names[5] = {u"Удаление %1", u"Видалення %1", u"Выдаленне %1", u"Odinstalowanie %1",
                                             u"Премахване на %1"};
    return Localized(names);
}
LocalizedNames HelpNames() {
    static const char16_t* const names[5] = {u"Справка %1", u"Довідка %1", u"Даведка %1", u"Pomoc %1", u"Помощ за %1"};
    return Localized(names);
}

// What every launcher of the installation carries: the program's icon. The
// launchers of the start-menu folder are named in the menu's "Office" section
// by the submenu's menu file alone: a category "Office" of their own would
// put them into the section itself as well, as a standard root menu takes
// the section's entries by category after the merged files.
LinkExtras LauncherExtras(const QString& folder) {
    LinkExtras extras;
    extras.icon = folder + QLatin1Char('/') + QLatin1String(kIconFile);
    extras.categories = QStringLiteral("Finance;");
    return extras;
}

// A launcher of a program: the class of its window (Qt's is the program
// file's name), so that a dock matches the running window with the entry.
LinkExtras ProgramExtras(const QString& folder, const char* program, const LocalizedNames& names = {}) {
    LinkExtras extras = LauncherExtras(folder);
    extras.startupWMClass = QLatin1String(program);
    extras.localizedNames = names;
    return extras;
}

// The desktop's icon is in no menu: it keeps the section's category.
LinkExtras DesktopExtras(const QString& folder) {
    LinkExtras extras = ProgramExtras(folder, kMainProgramFile);
    extras.categories = QStringLiteral("Office;Finance;");
    return extras;
}

// The help launcher opens the page of the language in the desktop's browser.
LinkExtras HelpExtras(const QString& folder) {
    LinkExtras extras = LauncherExtras(folder);
    extras.openWith = {QStringLiteral("xdg-open")};
    extras.localizedNames = HelpNames();
    return extras;
}

// The submenu of the start-menu folder inside the menu's "Office" section,
// with its launchers.
QByteArray MenuMergeFile(const QString& menuFolder, const QStringList& linkNames, const QString& description) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.writeDTD(QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                                " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">"));
    xml.writeComment(QLatin1Char(' ') + description + QLatin1Char(' '));
    xml.writeStartElement(QStringLiteral("Menu"));
    xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("Applications"));
    xml.writeStartElement(QStringLiteral("Menu"));
    xml.writeTextElement(QStringLiteral("Name"), QStringLiteral("Office"));
    xml.writeStartElement(QStringLiteral("Menu"));
    xml.writeTextElement(QStringLiteral("Name"), menuFolder);
    xml.writeTextElement(QStringLiteral("Directory"), QFileInfo(MenuDirectoryFilePath(menuFolder)).fileName());
    xml.writeStartElement(QStringLiteral("Include"));
    for (const QString& name : linkNames)
        xml.writeTextElement(QStringLiteral("Filename"), MenuEntryId(menuFolder, name));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

QString EntryText(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return out;
}

QByteArray MenuDirectoryFile(const QString& menuFolder, const QString& icon, const QString& description) {
    return (QStringLiteral("[Desktop Entry]\nType=Directory\nName=") + EntryText(menuFolder) +
            QStringLiteral("\nComment=") + EntryText(description) + QStringLiteral("\nIcon=") + EntryText(icon) +
            QLatin1Char('\n'))
        .toUtf8();
}

bool Rename(const QString& from, const QString& to) {
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// The folders of a payload file below the installation folder ("help" and
// "help/ru" for "help/ru/index.html"), made when missing and given to the
// user; a link or a file where a folder belongs is refused, so that nothing
// is written outside the installation folder. The folders made are added to
// `made`.
bool MakeEntryFolders(const SetupIdentity& id, const QString& folder, const QString& name, QStringList& made) {
    const QStringList parts = name.split(QLatin1Char('/'));
    QString path = folder;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        path += QLatin1Char('/') + parts[i];
        const QFileInfo info(path);
        if (info.isSymLink() || (info.exists() && !info.isDir()))
            return false;
        if (info.exists())
            continue;
        if (!QDir().mkdir(path))
            return false;
        made << path;
        OwnToUser(id, path);
    }
    return true;
}
} // namespace

qint64 FreeBytesFor(const QString& path) {
    QString p = QDir::cleanPath(path);
    while (!QFileInfo::exists(p)) {
        const QString up = QFileInfo(p).path();
        if (up == p)
            return -1;
        p = up;
    }
    const QStorageInfo storage(p);
    return storage.isValid() ? storage.bytesAvailable() : -1;
}

namespace {

// Why the installation cannot begin (empty when it can): the whole payload is
// checked, the disk's room and the start-menu folder's name, before anything
// is written.
QString RefusalBeforeWriting(const InstallRequest& request, Payload& payload) {
    const PayloadCheck check = VerifyPayload(request.setupFile, payload);
    if (!check.ok())
        return PayloadProblemText(check);
    const qint64 need = payload.totalSize();
    const qint64 free = request.freeSpace ? request.freeSpace(request.folder) : -1;
    if (free >= 0 && free < need)
        return QStringLiteral("Недостаточно места на диске: нужно %1 Mb, свободно %2 Mb.")
            .arg((need + 1048575) / 1048576)
            .arg(free / 1048576);
    if (request.startMenu && !IsValidMenuFolderName(request.menuFolder))
        return QStringLiteral("Недопустимое имя папки в Пуск -> программы.");
    return {};
}

// What this installation has written so far, to be taken back when it
// cannot go on: the new files under their temporary names, the folders of
// the payload and the folders above the installation folder it made.
struct NewFiles {
    QString folder;
    QStringList createdFolders;
    QStringList written;
    QStringList entryFolders; // folders of the payload made in the installation folder

    void undo() const {
        for (const QString& p : written)
            QFile::remove(p);
        for (auto f = entryFolders.crbegin(); f != entryFolders.crend(); ++f)
            QDir().rmdir(*f);
        for (const QString& f : createdFolders)
            QDir().rmdir(f);
    }
};

// The installation folder, with the folders above it that were missing,
// given to the user.
bool MakeInstallFolder(const SetupIdentity& id, NewFiles& files, QString& message) {
    files.createdFolders = MissingFolders(files.folder);
    if (!QDir().mkpath(files.folder) || !QFileInfo(files.folder).isDir()) {
        message = QStringLiteral("Не удалось создать папку %1.").arg(files.folder);
        return false;
    }
    for (const QString& f : files.createdFolders)
        OwnToUser(id, f);
    return true;
}

// Every file of the payload under its temporary name, the progress told in
// percent of the payload's bytes. On a failure what was written goes again.
bool WriteUnderTemporaryNames(const InstallRequest& request, const Payload& payload, NewFiles& files,
                              const std::function<void(int)>& progress, QString& message) {
    const SetupIdentity& id = request.identity;
    const QString& folder = files.folder;
    const qint64 need = payload.totalSize();
    qint64 done = 0;
    int shown = -1;
    auto report = [&](qint64 bytes) {
        const int percent = need > 0 ? int(bytes * 100 / need) : 100;
        if (percent != shown && progress) {
            shown = percent;
            progress(percent);
        }
    };
    report(0);
    for (const PayloadEntry& e : payload.entries) {
        bool ok = false;
        const QByteArray bytes = ReadPayloadEntry(request.setupFile, e, &ok);
        const QString temp = folder + QLatin1Char('/') + e.name + kNewSuffix;
        // A new file of our own: whatever had the temporary name goes first
        // (a link planted there is removed, not followed), and the mode and
        // the owner are set on the open file.
        QFile out(temp);
        ok = ok && MakeEntryFolders(id, folder, e.name, files.entryFolders);
        if (ok && (QFileInfo(temp).isSymLink() || QFileInfo(temp).isFile()))
            QFile::remove(temp);
        if (ok && out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            files.written << temp;
            ok = out.setPermissions(ModeToPermissions(e.mode)) &&
                 (!id.ownsToUser() || ::fchown(out.handle(), id.uid, id.gid) == 0);
            // In blocks, so that the progress bar moves within a large file.
            constexpr qint64 kBlock = 256 * 1024;
            for (qint64 at = 0; ok && at < bytes.size(); at += kBlock) {
                const qint64 n = std::min(kBlock, qint64(bytes.size()) - at);
                ok = out.write(bytes.constData() + at, n) == n;
                report(done + at + n);
            }
            ok = ok && out.flush();
            out.close();
            ok = ok && out.error() == QFileDevice::NoError;
        } else {
            ok = false;
        }
        if (!ok) {
            files.undo();
            message = QStringLiteral("Не удалось записать файл %1 в папку %2. Прежняя установка не изменена.")
                          .arg(e.name, folder);
            return false;
        }
        done += e.size;
    }
    return true;
}

// All were written: the old files step aside, the new ones take their names,
// and the old files go. A rename that fails puts every old file back.
bool PutNewFilesInPlace(const Payload& payload, NewFiles& files, QString& message) {
    const QString& folder = files.folder;
    QStringList moved;    // targets whose old file is now under the old suffix
    QStringList replaced; // targets that hold the new file
    bool ok = true;
    for (const PayloadEntry& e : payload.entries) {
        const QString target = folder + QLatin1Char('/') + e.name;
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink()) {
            if (!Rename(target, target + kOldSuffix)) {
                ok = false;
                break;
            }
            moved << target;
        }
        if (!Rename(target + kNewSuffix, target)) {
            ok = false;
            break;
        }
        files.written.removeAll(target + kNewSuffix);
        replaced << target;
    }
    if (!ok) {
        for (const QString& target : replaced)
            QFile::remove(target);
        for (const QString& target : moved)
            Rename(target + kOldSuffix, target);
        files.undo();
        message = QStringLiteral("Не удалось заменить файлы в папке %1. Прежняя установка не изменена.").arg(folder);
        return false;
    }
    // The old files, also those an earlier run left when it was cut off
    // between moving a file aside and putting the new one in its place.
    for (const PayloadEntry& e : payload.entries) {
        const QString old = folder + QLatin1Char('/') + e.name + kOldSuffix;
        if (QFileInfo(old).isFile() || QFileInfo(old).isSymLink())
            QFile::remove(old);
    }
    return true;
}

// The start-menu launchers with their submenu and the desktop launcher, as
// the request asks; what was written is in `result.links`. On a failure the
// links written go again and false comes with the message.
bool WriteLinks(const InstallRequest& request, const QString& folder, const InstallRecord& earlier,
                const QString& description, InstallResult& result) {
    const SetupIdentity& id = request.identity;
    const QString workDir = folder + QLatin1Char('/');
    auto refuseForeign = [&](const QString& path) {
        if (IsForeignFile(path, earlier, description))
            throw DesktopError(QStringLiteral("файл %1 уже есть и принадлежит не этой программе. "
                                              "Выберите другое имя папки в Пуск -> программы.")
                                   .arg(path));
    };
    auto writeLink = [&](const QString& target, const QString& link, const LinkExtras& extras) {
        refuseForeign(link);
        CreateShellLink(workDir, target, description, link, extras);
        result.links << link;
        OwnToUser(id, link);
    };
    // A file of the submenu, with the folders above it that were missing.
    auto writeMenuFile = [&](const QString& path, const QByteArray& bytes) {
        refuseForeign(path);
        const QStringList newFolders = MissingFolders(QFileInfo(path).path());
        if (!QDir().mkpath(QFileInfo(path).path()))
            throw DesktopError(QStringLiteral("Не удалось создать папку %1.").arg(QFileInfo(path).path()));
        for (const QString& f : newFolders)
            OwnToUser(id, f);
        if (!ReplaceFile(path, bytes,
                         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                             QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther))
            throw DesktopError(QStringLiteral("Не удалось записать файл %1.").arg(path));
        result.links << path;
        OwnToUser(id, path);
    };
    QStringList menuNames; // the launchers of the start-menu folder
    try {
        if (id.writesLinks() && request.startMenu) {
            const QString menu = SpecialFolderPath(CSIDL_PROGRAMS) + QLatin1Char('/') + request.menuFolder;
            const QStringList newFolders = MissingFolders(menu);
            if (!QDir().mkpath(menu))
                throw DesktopError(QStringLiteral("Не удалось создать папку %1.").arg(menu));
            for (const QString& f : newFolders)
                OwnToUser(id, f);
            const struct {
                QString name, target;
                LinkExtras extras;
            } links[] = {
                {UninstallLinkName(), folder + QLatin1Char('/') + QLatin1String(kUninstallerFile),
                 ProgramExtras(folder, kUninstallerFile, UninstallNames())},
                {MainLinkName(request.menuFolder), result.mainProgram, ProgramExtras(folder, kMainProgramFile)},
                {HelpLinkName(), folder + QLatin1Char('/') + HelpFileName(request.langIndex), HelpExtras(folder)}};
            for (const auto& l : links) {
                writeLink(l.target, menu + QLatin1Char('/') + l.name, l.extras);
                menuNames << l.name;
            }
        }
        if (id.writesLinks() && request.desktop) {
            const QString desktop = SpecialFolderPath(CSIDL_DESKTOPDIRECTORY);
            const bool newDesktop = !QFileInfo(desktop).isDir();
            const QString name = request.startMenu ? request.menuFolder : ProductTitle();
            writeLink(result.mainProgram, desktop + QLatin1Char('/') + MainLinkName(name), DesktopExtras(folder));
            if (newDesktop)
                OwnToUser(id, desktop);
        }
        // The start-menu folder as a submenu, once its launchers are there.
        if (!menuNames.isEmpty()) {
            writeMenuFile(MenuDirectoryFilePath(request.menuFolder),
                          MenuDirectoryFile(request.menuFolder, LauncherExtras(folder).icon, description));
            writeMenuFile(MenuMergeFilePath(request.menuFolder),
                          MenuMergeFile(request.menuFolder, menuNames, description));
        }
    } catch (const DesktopError& e) {
        for (const QString& link : result.links)
            QFile::remove(link);
        result.links.clear();
        result.message =
            QStringLiteral("Файлы установлены, но ярлыки записать не удалось: %1").arg(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

// The record of the installation, once the files and the links are in place;
// the links of an earlier installation that this one did not write again
// (another start-menu folder, no desktop link this time) would be known to no
// record: they go now.
bool WriteRecord(const InstallRequest& request, const QString& folder, const InstallRecord& earlier,
                 InstallResult& result) {
    const SetupIdentity& id = request.identity;
    InstallRecord record;
    record.UninstallString = folder + QLatin1Char('/') + QLatin1String(kUninstallerFile);
    record.DisplayName = ProductTitle();
    record.Nazva_Papki = request.menuFolder;
    record.Links = result.links;
    const QStringList keyFolders = MissingFolders(QFileInfo(KeyStorePath()).path());
    if (!WriteInstallRecord(record)) {
        result.message = QStringLiteral("Файлы и ярлыки установлены, но запись об установке сделать не удалось.");
        return false;
    }
    for (const QString& f : keyFolders)
        OwnToUser(id, f);
    OwnToUser(id, KeyStorePath());
    RemoveRecordedLinks(earlier, result.links);
    return true;
}

} // namespace

InstallResult Ustanov(const InstallRequest& request, const std::function<void(int)>& progress) {
    InstallResult result;
    Payload payload;
    result.message = RefusalBeforeWriting(request, payload);
    if (!result.message.isEmpty())
        return result;

    // Every file under its temporary name first, then all in their places.
    NewFiles files;
    files.folder = QDir::cleanPath(request.folder);
    if (!MakeInstallFolder(request.identity, files, result.message) ||
        !WriteUnderTemporaryNames(request, payload, files, progress, result.message) ||
        !PutNewFilesInPlace(payload, files, result.message))
        return result;
    const QString& folder = files.folder;
    result.mainProgram = folder + QLatin1Char('/') + QLatin1String(kMainProgramFile);

    // The links and the record go into the user's own folders: as root on
    // behalf of a user they are written with the user's rights.
    const ActAsUser asUser(request.identity);
    if (!asUser.ok()) {
        result.message = QStringLiteral("Файлы установлены, но ярлыки записать не удалось: нет прав пользователя.");
        return result;
    }
    const QString description = ProductTitle() + QStringLiteral(" от VESTRAN");
    const InstallRecord earlier = ReadInstallRecord();
    if (!WriteLinks(request, folder, earlier, description, result) || !WriteRecord(request, folder, earlier, result))
        return result;
    result.ok = true;
    return result;
}

bool PointHelpLink(const InstallResult& installed, qint32 langIndex, const SetupIdentity& identity) {
    const QString folder = QFileInfo(installed.mainProgram).path();
    for (const QString& link : installed.links) {
        if (QFileInfo(link).fileName() != HelpLinkName())
            continue;
        const ActAsUser asUser(identity);
        if (!asUser.ok())
            return false;
        try {
            CreateShellLink(folder + QLatin1Char('/'), folder + QLatin1Char('/') + HelpFileName(langIndex),
                            ProductTitle() + QStringLiteral(" от VESTRAN"), link, HelpExtras(folder));
        } catch (const DesktopError&) {
            return false;
        }
        return OwnToUser(identity, link);
    }
    return true;
}

bool WriteLanguageIndex(const QString& folder, qint32 index, const SetupIdentity& identity) {
    const QString path = QDir(folder).filePath(QLatin1String(kLanguageIndexFile));
    char bytes[4];
    qToLittleEndian<qint32>(index, bytes);
    // A new file in place of whatever has the name, given to the user while
    // it is open: the folder may be the user's.
    return ReplaceFile(
        path, QByteArray(bytes, 4),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
            QFileDevice::ReadGroup | QFileDevice::ReadOther,
        [&identity](int fd) { return !identity.ownsToUser() || ::fchown(fd, identity.uid, identity.gid) == 0; });
}

bool ProgramRunsFrom(const QString& folder) {
    const QString dir = QDir::cleanPath(folder);
    // The program's instance lock (its instance key), as a second copy of it
    // would try it; a lock of a process that died is no copy that runs.
    const QString lockPath = dir + QStringLiteral("/95607lyyx395xv658ty99y7.lock");
    if (QFileInfo::exists(lockPath)) {
        QLockFile lock(lockPath);
        lock.setStaleLockTime(0);
        if (lock.tryLock(0))
            lock.unlock();
        else if (lock.error() == QLockFile::LockFailedError)
            return true;
    }
    // A copy started from the folder with its data elsewhere.
    const QString program = dir + QLatin1Char('/') + QLatin1String(kMainProgramFile);
    const QStringList exes = {program, program + QStringLiteral(" (deleted)")};
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (pid.isEmpty() || !pid[0].isDigit())
            continue;
        char target[4096];
        const ssize_t n =
            ::readlink(QFile::encodeName(QStringLiteral("/proc/") + pid + QStringLiteral("/exe")).constData(), target,
                       sizeof target);
        if (n > 0 && size_t(n) < sizeof target && exes.contains(QFile::decodeName(QByteArray(target, int(n)))))
            return true;
    }
    return false;
}
