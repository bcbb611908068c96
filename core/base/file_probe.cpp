/*
 * Probes and reads regular files without following a link at the file's own name, and records the
 * outcome in a FileProbe. OpenRegular does the checking: it runs lstat on the name, opens with
 * O_NOFOLLOW and O_NONBLOCK, then checks with fstat that the same device and inode were opened.
 * ProbeFile reads the file to the end and drops the data, while ReadRegularFile keeps it up to a
 * size limit and reads ":/" paths through QFile. Writing opens and the time setter refuse anything
 * but a regular file. A mutex-guarded set of absolute paths records files to be kept untouched.
 */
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

// Keys are absolute paths, so a relative and an absolute spelling of the same name match; links
// are not resolved.
QString KeptKey(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

} // namespace

namespace {

// Opens `path` for reading without following a link at its name and without
// blocking, and answers what it is; -1 unless it is a regular file.
int OpenRegular(const QString& path, FileProbe& probe, qint64* size = nullptr) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at the name itself, so a link is seen as a link rather than as its target.
    if (::lstat(name.constData(), &st) != 0) {
        // ENOENT and ENOTDIR mean Missing; any other failure means Unreadable.
        probe.state = errno == ENOENT || errno == ENOTDIR ? FileState::Missing : FileState::Unreadable;
        probe.error = errno;
        return -1;
    }
    probe.owner = st.st_uid;
    // Only the permission, setuid, setgid and sticky bits are kept.
    probe.mode = st.st_mode & 07777;
    if (S_ISLNK(st.st_mode)) {
        probe.state = FileState::Link;
        probe.linkTarget = QFileInfo(path).symLinkTarget();
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        probe.state = FileState::NotRegular;
        return -1;
    }
    // O_NONBLOCK keeps the open from hanging on a FIFO; O_NOFOLLOW makes the open fail with ELOOP
    // if the name has become a link, reported as Link below.
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        probe.state = errno == ELOOP ? FileState::Link : FileState::Unreadable;
        probe.error = errno;
        return -1;
    }
    // What was opened is what was looked at: a name swapped in between for
    // a FIFO or a device is refused as well.
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != st.st_dev ||
        opened.st_ino != st.st_ino) {
        ::close(fd);
        probe.state = FileState::NotRegular;
        return -1;
    }
    if (size)
        *size = qint64(opened.st_size);
    probe.modified =
        QDateTime::fromMSecsSinceEpoch(qint64(opened.st_mtim.tv_sec) * 1000 + qint64(opened.st_mtim.tv_nsec) / 1000000);
    probe.state = FileState::Readable;
    return fd;
}

// Reads `fd` to its end (into `out` when given, at most `maxSize` bytes);
// false with errno in `probe` when a read failed or the file is larger.
bool ReadAll(int fd, FileProbe& probe, QByteArray* out, qint64 maxSize) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            if (out) {
                // The limit is checked before appending, which also stops a file that grew after
                // fstat. E.g. with maxSize 100000, two full reads would reach 131072 and fail with
                // EFBIG.
                if (out->size() + n > maxSize) {
                    probe.state = FileState::Unreadable;
                    probe.error = EFBIG;
                    return false;
                }
                out->append(buffer, qsizetype(n));
            }
            continue;
        }
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            probe.state = FileState::Unreadable;
            probe.error = errno;
            return false;
        }
        // A zero-byte read is the end of the file.
        return true;
    }
}

// Any open failure of a built-in file counts as Missing; the size is checked before reading.
std::optional<QByteArray> ReadBuiltIn(const QString& path, qint64 maxSize, FileProbe& probe) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        probe.state = FileState::Missing;
        return std::nullopt;
    }
    if (file.size() > maxSize) {
        probe.state = FileState::Unreadable;
        probe.error = EFBIG;
        return std::nullopt;
    }
    probe.state = FileState::Readable;
    return file.readAll();
}

} // namespace

FileProbe ProbeFile(const QString& path) {
    FileProbe probe;
    const int fd = OpenRegular(path, probe);
    if (fd < 0)
        return probe;
    // Read to the end: a bad sector shows only there.
    ReadAll(fd, probe, nullptr, 0);
    ::close(fd);
    return probe;
}

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxSize, FileProbe* probe) {
    FileProbe local;
    FileProbe& p = probe ? *probe : local;
    // The probe is reset so no field from an earlier use survives.
    p = FileProbe{};
    // The program's own built-in files are in its memory, not on a disk.
    if (path.startsWith(QLatin1String(":/")))
        return ReadBuiltIn(path, maxSize, p);
    qint64 size = 0;
    const int fd = OpenRegular(path, p, &size);
    if (fd < 0)
        return std::nullopt;
    // The size from fstat is checked before any reserve or read.
    if (size > maxSize) {
        ::close(fd);
        p.state = FileState::Unreadable;
        p.error = EFBIG;
        return std::nullopt;
    }
    QByteArray data;
    data.reserve(qsizetype(size));
    const bool ok = ReadAll(fd, p, &data, maxSize);
    ::close(fd);
    if (!ok)
        return std::nullopt;
    return data;
}

int OpenRegularForWriting(const QString& path, int flags, unsigned mode) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | flags, mode_t(mode));
    if (fd < 0)
        return -1;
    struct stat st {};
    // Anything but a regular file is closed and reported as -1 with errno EINVAL.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Written as an ordinary file from here on.
    const int status = ::fcntl(fd, F_GETFL);
    if (status >= 0)
        ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK);
    return fd;
}

bool SetRegularFileTime(const QString& path, const QDateTime& modified) {
    FileProbe probe;
    const int fd = OpenRegular(path, probe);
    if (fd < 0)
        return false;
    const qint64 ms = modified.toMSecsSinceEpoch();
    struct timespec times[2];
    // UTIME_OMIT leaves the access time as it is; only the modification time changes, e.g. 1234 ms
    // gives 1 s and 234000000 ns.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(ms / 1000);
    times[1].tv_nsec = long((ms % 1000) * 1000000);
    const bool ok = ::futimens(fd, times) == 0;
    ::close(fd);
    return ok;
}

bool NameTaken(const QString& path) {
    struct stat st {};
    // lstat counts a name as taken even when it is a link whose target is gone.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

QString UserName(unsigned uid) {
    struct passwd pw {};
    struct passwd* found = nullptr;
    char buffer[4096];
    // The reentrant lookup uses a 4096-byte buffer; on any failure the answer is "uid" followed by
    // the number.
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
    // The emptiness test comes first, so no path is made absolute while nothing is kept.
    return !KeptFiles().isEmpty() && KeptFiles().contains(KeptKey(path));
}

void ForgetKeptFiles() {
    const QMutexLocker lock(&g_keptLock);
    KeptFiles().clear();
}
