#include "core/base/file_probe.h"

#include "core/base/program_state.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>

#include <cerrno>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QMutex g_keptLock;
KAVIO_PROGRAM_STATE_KEPT(g_keptLock, "a lock");
QSet<QString>& KeptFiles() {
    static QSet<QString> files;
    return files;
}
KAVIO_PROGRAM_STATE(files, ForgetKeptFiles());

QString KeptKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

FileProbe ProbeFile(const QString& path) {
    FileProbe probe;
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        probe.state = errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
        probe.error = errno;
        return probe;
    }
    probe.owner = st.st_uid;
    probe.mode = st.st_mode & 07777;
    if (S_ISLNK(st.st_mode)) {
        probe.state = FileState::Link;
        probe.linkTarget = QFileInfo(path).symLinkTarget();
        return probe;
    }
    if (!S_ISREG(st.st_mode)) {
        probe.state = FileState::NotRegular;
        return probe;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        probe.state = FileState::Unreadable;
        probe.error = errno;
        return probe;
    }
    // Read to the end: a bad sector shows only there.
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            continue;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            probe.state = FileState::Unreadable;
            probe.error = errno;
        } else {
            probe.state = FileState::Readable;
        }
        break;
    }
    ::close(fd);
    return probe;
}

QString UserName(unsigned uid) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(uid_t(uid), &pw, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("uid %1").arg(uid);
}

void KeepUntouched(const QString& path) {
    const QMutexLocker lock(&g_keptLock);
    KeptFiles().insert(KeptKey(path));
}

bool IsKeptUntouched(const QString& path) {
    const QMutexLocker lock(&g_keptLock);
    return !KeptFiles().isEmpty() && KeptFiles().contains(KeptKey(path));
}

void ForgetKeptFiles() {
    const QMutexLocker lock(&g_keptLock);
    KeptFiles().clear();
}
