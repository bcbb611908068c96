/*
 * Writes a whole file by writing a temporary and renaming it. PrepareFileAtomic creates a uniquely
 * named temporary beside the target with the wanted mode, then writes, fsyncs and closes it and
 * hands it to a PreparedFile. PreparedFile's Commit renames the temporary over the target and may
 * fsync the folder, while its destructor or Discard unlinks a temporary that was never committed.
 * WriteFileAtomicWith, TryWriteFileAtomic and WriteFileAtomic run both steps and differ only in
 * where the failure hook comes from and how a failure is reported. Two process-wide hooks, one
 * that can fail writes and one that observes file events, let tests stop a write or watch its
 * steps. The remaining functions remove leftover temporaries and copy an unreadable file aside.
 */
#include "core/storage/safe_file.h"

#include "core/base/file_probe.h"
#include "core/base/program_state.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

WriteFailureHook& FailureHook() {
    static WriteFailureHook hook;
    return hook;
}
KAVIO_PROGRAM_STATE(hook, SetWriteFailureHook({}));

// This mark joins the target name and the unique suffix. TemporaryPath and TemporaryNamePattern
// both use it, so leftovers can be found by name.
constexpr char kTemporaryMark[] = ".kvsave-";

// The hook is atomic because it is read on whichever thread writes, possibly a worker, while tests
// set it.
std::atomic<FileEventHook> g_fileEvent{nullptr};
KAVIO_PROGRAM_STATE(g_fileEvent, g_fileEvent.store(nullptr));

void FileEventAt(FileEvent event, const QString& path) {
    if (const FileEventHook hook = g_fileEvent.load())
        hook(event, path);
}

// Each Qt owner, group and other bit maps to its POSIX counterpart. Any Qt bit not tested here
// adds nothing to the mode.
mode_t ToMode(QFileDevice::Permissions p) {
    mode_t m = 0;
    if (p & QFileDevice::ReadOwner)
        m |= S_IRUSR;
    if (p & QFileDevice::WriteOwner)
        m |= S_IWUSR;
    if (p & QFileDevice::ExeOwner)
        m |= S_IXUSR;
    if (p & QFileDevice::ReadGroup)
        m |= S_IRGRP;
    if (p & QFileDevice::WriteGroup)
        m |= S_IWGRP;
    if (p & QFileDevice::ExeGroup)
        m |= S_IXGRP;
    if (p & QFileDevice::ReadOther)
        m |= S_IROTH;
    if (p & QFileDevice::WriteOther)
        m |= S_IWOTH;
    if (p & QFileDevice::ExeOther)
        m |= S_IXOTH;
    return m;
}

QString SystemError(const char* what, int err) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(err)));
}

// The loop is needed because write may store fewer bytes than asked. EINTR retries, and any other
// error returns false with errno left for the caller to read.
bool WriteAll(int fd, const char* p, qsizetype n) {
    while (n > 0) {
        const ssize_t k = ::write(fd, p, size_t(n));
        if (k < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += k;
        n -= k;
    }
    return true;
}

// A temporary name that no other write uses at the same time (the UI thread
// and a worker may write at once): the process, the thread and the clock.
// O_EXCL refuses a name that is taken anyway, and the caller tries another.
QString TemporaryPath(const QString& path, int attempt) {
    // The thread hash is cut to five digits, so two threads can share that part. The clock ticks
    // plus the attempt number keep names apart, and O_EXCL rejects whatever still collides.
    const auto thread = std::hash<std::thread::id>{}(std::this_thread::get_id());
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    return path + QLatin1String(kTemporaryMark) + QString::number(::getpid()) + QLatin1Char('-') +
           QString::number(quint64(thread) % 100000u) + QLatin1Char('-') + QString::number(qint64(ticks) + attempt);
}

} // namespace

void SetFileEventHook(FileEventHook hook) { g_fileEvent.store(hook); }

bool RemoveFile(const QString& path) {
    // A file that is already missing counts as removed and raises no event. Removed fires only
    // after an actual removal.
    if (!QFile::exists(path))
        return true;
    if (!QFile::remove(path))
        return false;
    FileEventAt(FileEvent::Removed, path);
    return true;
}

void SetWriteFailureHook(WriteFailureHook hook) { FailureHook() = std::move(hook); }
WriteFailureHook CurrentWriteFailureHook() { return FailureHook(); }

bool PrepareFileAtomic(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions,
                       const WriteFailureHook& failureHook, PreparedFile& prepared, QString* error) {
    // Any temporary that prepared still holds is dropped first, so a reused PreparedFile cannot
    // leave one behind.
    prepared.Discard();
    // A path marked by IsKeptUntouched is refused before any temporary is created.
    if (IsKeptUntouched(path)) {
        if (error)
            *error = QStringLiteral("the file could not be read at start and is kept as it was");
        return false;
    }
    const mode_t mode = ToMode(permissions);
    QByteArray tmpName;
    int fd = -1;
    // Created with the permissions (umask can only take away), so the bytes
    // are never readable by others; fchmod then sets them exactly.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmpName = QFile::encodeName(TemporaryPath(path, attempt));
        fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        // Only a name that is already taken (EEXIST) leads to a new name. Any other error ends the
        // loop with fd still -1, and so do eight taken names in a row.
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        const int err = errno;
        if (error)
            *error = SystemError("cannot create the file", err);
        return false;
    }
    // Each step runs only while all earlier ones succeeded, and err keeps the first errno. The
    // descriptor is closed on every path, and a close failure counts only when nothing failed
    // before it.
    bool ok = ::fchmod(fd, mode) == 0;
    int err = ok ? 0 : errno;
    if (ok && !WriteAll(fd, data.constData(), data.size())) {
        ok = false;
        err = errno;
    }
    if (ok && ::fsync(fd) != 0) {
        ok = false;
        err = errno;
    }
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) {
        ::unlink(tmpName.constData());
        if (error)
            *error = SystemError("cannot write the file", err);
        return false;
    }
    // The hook is asked only after the temporary is fully on disk, so a refusal goes through the
    // same cleanup as a real write error.
    if (failureHook && !failureHook(path)) {
        ::unlink(tmpName.constData());
        if (error)
            *error = QStringLiteral("No space left on device");
        return false;
    }
    // Only here does prepared take ownership of the temporary. After any earlier failure it stays
    // empty and Ready() is false.
    prepared.m_path = path;
    prepared.m_temporary = tmpName;
    FileEventAt(FileEvent::TemporaryWritten, path);
    return true;
}

PreparedFile::~PreparedFile() { Discard(); }

// The source's temporary is cleared so that its destructor does not unlink the file now owned
// here.
PreparedFile::PreparedFile(PreparedFile&& other) noexcept
    : m_path(std::move(other.m_path)), m_temporary(std::move(other.m_temporary)) {
    other.m_temporary.clear();
}

PreparedFile& PreparedFile::operator=(PreparedFile&& other) noexcept {
    if (this != &other) {
        // The temporary this object held is removed before it takes over the other one's.
        Discard();
        m_path = std::move(other.m_path);
        m_temporary = std::move(other.m_temporary);
        other.m_temporary.clear();
    }
    return *this;
}

void PreparedFile::Discard() {
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

bool PreparedFile::Commit(QString* error, bool syncFolder) {
    if (m_temporary.isEmpty()) {
        if (error)
            *error = QStringLiteral("nothing was written");
        return false;
    }
    // rename replaces the target in one step only within one file system, which is why the
    // temporary lives beside the target. On failure the temporary is removed and the old file
    // stays.
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int err = errno;
        Discard();
        if (error)
            *error = SystemError("cannot replace the file", err);
        return false;
    }
    // The name is cleared so that the destructor does not unlink it, since it now names the target
    // itself.
    m_temporary.clear();
    if (syncFolder)
        SyncFolderOf(m_path);
    FileEventAt(FileEvent::Replaced, m_path);
    return true;
}

void SyncFolderOf(const QString& path) {
    // Failures to open or sync the folder are ignored. The renames are then just not forced to
    // disk here.
    const int dirFd =
        ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

bool WriteFileAtomicWith(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions,
                         const WriteFailureHook& failureHook, QString* error) {
    PreparedFile prepared;
    // The rename itself reaches the disk with the folder.
    return PrepareFileAtomic(path, data, permissions, failureHook, prepared, error) && prepared.Commit(error, true);
}

bool TryWriteFileAtomic(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions,
                        QString* error) {
    return WriteFileAtomicWith(path, data, permissions, FailureHook(), error);
}

void WriteFileAtomic(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions) {
    QString error;
    if (!TryWriteFileAtomic(path, data, permissions, &error))
        throw FileWriteError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error));
}

QString TemporaryNamePattern(const QString& fileName) { return fileName + QLatin1String(kTemporaryMark) + '*'; }

int RemoveStaleTemporaries(const QString& folder, const QStringList& fileNames) {
    // An empty folder string returns 0 instead of letting QDir scan the current directory.
    if (folder.isEmpty())
        return 0;
    QStringList patterns;
    for (const QString& name : fileNames)
        patterns << TemporaryNamePattern(name);
    const QDir dir(folder);
    int removed = 0;
    // Only regular files, hidden ones included, are matched and never links. A file that cannot be
    // removed is skipped and not counted.
    for (const QFileInfo& f : dir.entryInfoList(patterns, QDir::Files | QDir::Hidden | QDir::NoSymLinks))
        if (QFile::remove(f.absoluteFilePath()))
            ++removed;
    return removed;
}

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxSize) { return ReadRegularFile(path, maxSize); }

QString SetAsideUnreadable(const QString& path) { return SetAsideUnreadable(path, QDateTime::currentDateTime()); }

QString SetAsideUnreadable(const QString& path, const QDateTime& when) {
    // A file that cannot be read, or is over ReadWholeFile's default size, sets nothing aside and
    // yields an empty string.
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return {};
    // The same unreadable file met again (read once more before any save
    // replaced it) is not copied a second time.
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    for (const QFileInfo& copy : folder.entryInfoList({info.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files)) {
        // Sizes are compared first, so only copies of the same size are read in full.
        if (copy.size() == bytes->size() && ReadWholeFile(copy.filePath()) == bytes)
            return copy.filePath();
    }
    const QString base = path + QStringLiteral(".corrupt-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    // The names tried are base, then base-2 up to base-1000. If all of them exist, nothing is
    // copied and an empty string is returned.
    for (int n = 2; QFile::exists(target); ++n) {
        if (n > 1000)
            return {};
        target = base + QLatin1Char('-') + QString::number(n);
    }
    // Written afresh (not copied) so that the copy is the owner's alone from
    // its first byte, whatever the damaged file's permissions were.
    return WriteFileAtomicWith(target, *bytes, kOwnerOnly, {}, nullptr) ? target : QString();
}
