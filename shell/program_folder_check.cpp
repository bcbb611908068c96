#include "shell/program_folder_check.h"

#include "core/settings/local_config.h"
#include "core/storage/datafile.h"
#include "core/storage/safe_file.h"
#include "shell/lang/program_texts.h"
#include "shell/single_instance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr unsigned kOthersMayWrite = S_IWGRP | S_IWOTH;
constexpr unsigned kOthersMayAny = S_IRWXG | S_IRWXO;

QString Rights(unsigned mode) { return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0')); }

QString Reason(int error) {
    switch (error) {
    case EACCES:
    case EPERM: return ProgramText(ProgramTextId::ReasonNoPermission);
    case EIO: return ProgramText(ProgramTextId::ReasonIoError);
    default: return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString Refusal(const QString& path, const FileProbe& probe) {
    const QString name = QFileInfo(path).fileName();
    switch (probe.state) {
    case FileState::Link:
        return ProgramText(ProgramTextId::FileIsLink).arg(name, QDir::toNativeSeparators(probe.linkTarget));
    case FileState::NotRegular: return ProgramText(ProgramTextId::FileNotRegular).arg(name);
    case FileState::Unreadable:
        return ProgramText(ProgramTextId::FileUnreadable)
            .arg(QDir::toNativeSeparators(path), Reason(probe.error), UserName(probe.owner), Rights(probe.mode),
                 UserName(::geteuid()));
    case FileState::Missing:
    case FileState::Readable: break;
    }
    return {};
}

// A path as one word of the shell, whatever its characters.
QString ShellWord(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// The one command that makes unreadable files the user's own again: another
// owner's files (left by a start as root) are given to the user, the user's
// own files get back their owner's rights. Empty when a read error, not the
// rights, is what stops the files.
QString GiveBackCommand(const QStringList& foreign, const QStringList& own) {
    QStringList parts;
    if (!foreign.isEmpty()) {
        QStringList words{QStringLiteral("sudo chown"), ShellWord(UserName(::geteuid()) + QLatin1Char(':'))};
        for (const QString& path : foreign)
            words << ShellWord(QDir::toNativeSeparators(path));
        parts << words.join(QLatin1Char(' '));
    }
    if (!own.isEmpty()) {
        QStringList words{QStringLiteral("chmod u+rw")};
        for (const QString& path : own)
            words << ShellWord(QDir::toNativeSeparators(path));
        parts << words.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" && "));
}

} // namespace

QStringList CheckedProgramFiles() {
    QStringList names = ProgramFileNames();
    names << QFileInfo(LocalConfigPath().isEmpty() ? QStringLiteral("kavio.conf") : LocalConfigPath()).fileName()
          << QFileInfo(SingleInstance::LockPathIn(QStringLiteral("."))).fileName();
    names.removeDuplicates();
    return names;
}

ProgramFolderCheck CheckProgramFolder(const QString& folder) {
    ProgramFolderCheck check;
    if (folder.isEmpty())
        return check;
    QStringList refusals;
    QStringList opened;
    QStringList foreign, own; // unreadable for want of rights: another owner's, the user's own
    for (const QString& name : CheckedProgramFiles()) {
        const QString path = QDir(folder).filePath(name);
        const FileProbe probe = ProbeFile(path);
        if (probe.state == FileState::Missing)
            continue;
        if (probe.state != FileState::Readable) {
            KeepUntouched(path);
            refusals << Refusal(path, probe);
            if (probe.state == FileState::Unreadable && (probe.error == EACCES || probe.error == EPERM))
                (probe.owner == ::geteuid() ? own : foreign) << path;
            continue;
        }
        if ((probe.mode & kOthersMayAny) == 0)
            continue;
        // The program's files are the owner's alone, as every save writes
        // them; a file of another owner is replaced so at its next save.
        if (probe.owner == ::geteuid())
            ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR);
        // Only what others could change is said: a file others may only read
        // (as the installer leaves the language index) is just closed.
        if ((probe.mode & kOthersMayWrite) != 0)
            opened << QStringLiteral("%1 (%2)").arg(name, Rights(probe.mode));
    }
    if (!refusals.isEmpty()) {
        // The files one by one, then once what gives them back.
        if (const QString command = GiveBackCommand(foreign, own); !command.isEmpty())
            refusals << ProgramText(ProgramTextId::GiveFilesBack).arg(UserName(::geteuid()), command);
        check.refusal = refusals.join(QStringLiteral("\n\n")) + QStringLiteral("\n\n") +
                        ProgramText(ProgramTextId::ProgramEndsFilesKept);
        return check;
    }
    QStringList warnings;
    struct stat st {};
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && (st.st_mode & kOthersMayWrite) != 0)
        warnings
            << ProgramText(ProgramTextId::FolderOpenToOthers).arg(QDir::toNativeSeparators(folder), Rights(st.st_mode));
    if (!opened.isEmpty())
        warnings << ProgramText(ProgramTextId::FilesOpenToOthers).arg(opened.join(QLatin1Char('\n')));
    check.warning = warnings.join(QStringLiteral("\n\n"));
    return check;
}
