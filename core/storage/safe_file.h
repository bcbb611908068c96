#pragma once
// Whole-file reads and atomic replacement for the program's own files, and the
// setting aside of a file that could not be read.
#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include "core/base/file_probe.h"

#include <functional>
#include <optional>
#include <stdexcept>

class QDateTime;

// A file could not be created or written; the old file, if any, is untouched.
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// Readable and writable by the owner only: every file that holds orders,
// settings, passwords or the event log.
inline constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// Owner may write, everybody may read (pictures and other shared files).
inline constexpr QFileDevice::Permissions kWorldReadable = kOwnerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;

// Before every atomic write commits it is asked (with the target path) whether
// the write may go on; false makes the write fail as a full disk would.
using WriteFailureHook = std::function<bool(const QString& path)>;

// Replaces `path` with `data`: written to a temporary file in the same folder
// (created with `permissions` before its first byte), flushed to disk and
// renamed over the old one, so a crash or a full disk leaves the old file or
// the new one, never a torn one, and the contents are never readable by
// others, not even for a moment. The new file has `permissions` whatever the
// old one had. Throws FileWriteError.
void WriteFileAtomic(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions);
// The same without throwing; `error` receives the reason.
bool TryWriteFileAtomic(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions,
                        QString* error = nullptr);
// The same for a worker thread: it touches no global, so the failure hook is
// passed in (a copy taken on the UI thread; empty for none).
bool WriteFileAtomicWith(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions,
                         const WriteFailureHook& failureHook, QString* error);

// The first half of such a write: `data` written to a temporary file beside
// `path` and flushed to disk (the failure hook asked, the TemporaryWritten
// instant passed), not yet in the file's place. Several files can so be
// written at once, even on several threads, and then put in their places in
// a fixed order with one flush of the folder: a kill before a file's Commit
// leaves that file as it was (the temporary is a leftover the start removes).
class PreparedFile {
public:
    PreparedFile() = default;
    ~PreparedFile(); // an uncommitted temporary is removed
    PreparedFile(PreparedFile&& other) noexcept;
    PreparedFile& operator=(PreparedFile&& other) noexcept;
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;

    bool Ready() const { return !m_temporary.isEmpty(); }
    const QString& Path() const { return m_path; }
    // Renames the temporary over the file (the Replaced instant); with
    // `syncFolder` the folder is flushed first, so that the rename is on disk
    // before Commit returns. Without it the caller flushes the folder
    // (SyncFolderOf) before anything relies on the rename being on disk.
    bool Commit(QString* error = nullptr, bool syncFolder = true);
    // Removes the temporary; the file stays as it was.
    void Discard();

private:
    friend bool PrepareFileAtomic(const QString&, const QByteArray&, QFileDevice::Permissions, const WriteFailureHook&,
                                  PreparedFile&, QString*);
    QString m_path;
    QByteArray m_temporary;
};
bool PrepareFileAtomic(const QString& path, const QByteArray& data, QFileDevice::Permissions permissions,
                       const WriteFailureHook& failureHook, PreparedFile& prepared, QString* error);
// Flushes the folder of `path` to disk: the renames and removals made in it
// are kept by a power failure from then on.
void SyncFolderOf(const QString& path);

// The temporary name pattern of the writes above: "<file name>.kvsave-*".
// RemoveStaleTemporaries deletes, in `folder`, every such leftover of the
// given file names (a kill between writing and renaming leaves one); it must
// run before the first save of the session. Returns the count removed.
QString TemporaryNamePattern(const QString& fileName);
int RemoveStaleTemporaries(const QString& folder, const QStringList& fileNames);

// The whole file, or nothing when it does not exist or cannot be read. A file
// larger than maxSize is not read (nothing). Read as ReadRegularFile reads
// (core/base/file_probe.h): never through a link, never a FIFO or a device.
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxSize = qint64(1) << 30);

// Copies an unreadable file aside as "<name>.corrupt-yyyyMMdd-HHmmss" in the
// same folder ("-2", "-3"... when that name is taken), so the next save cannot
// destroy what may still be recovered by hand. The copy is readable by the
// owner only. A file already set aside with the same bytes is not copied
// again. Returns the copy's path, or an empty string when nothing could be
// copied.
QString SetAsideUnreadable(const QString& path);
QString SetAsideUnreadable(const QString& path, const QDateTime& when);

// Test hook: called at each instant of a write or a removal after which a
// kill leaves another disk (the temporary file written, the file replaced, a
// file removed), on whichever thread writes. Production leaves it unset.
enum class FileEvent { TemporaryWritten, Replaced, Removed };
using FileEventHook = void (*)(FileEvent event, const QString& path);
void SetFileEventHook(FileEventHook hook);

// Removes the file (one of those instants); true when it is gone.
bool RemoveFile(const QString& path);

// Test hook: when set, it is asked before every atomic write commits; returning
// false makes that write fail as a full disk would (the temporary file is
// discarded). Production leaves it empty.
void SetWriteFailureHook(WriteFailureHook hook);
// The hook in force (a copy), for handing to a worker thread.
WriteFailureHook CurrentWriteFailureHook();
