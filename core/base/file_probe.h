#pragma once
// A look at one of the program's files before it is read or written, and
// the one way every program file is opened for reading.
#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

// What a program file in its folder is, as the start finds it. Only a
// regular file the program can read whole is of use; a name that is a link,
// is not a regular file, or cannot be read (no permission, another owner, an
// I/O error) is never written over, so that nothing it holds is lost and
// nothing lands where a link points.
enum class FileState { Missing, Readable, Link, NotRegular, Unreadable };
struct FileProbe {
    FileState state = FileState::Missing;
    int error = 0;      // errno of the failed open or read (Unreadable)
    unsigned owner = 0; // the owner's uid (not Missing)
    unsigned mode = 0;  // the permission bits (not Missing)
    QString linkTarget; // where a link points (Link)
    QDateTime modified; // the last change of the file opened (Readable)
};
FileProbe ProbeFile(const QString& path);

// Reads the whole file at `path` the only safe way: never through a link at
// its name, only a regular file, opened without blocking (a FIFO or a device
// planted at the name can neither hang the program nor feed it), at most
// `maxSize` bytes (a built-in file, ":/...", is read from the program's own
// resources). Nothing when the file is missing, is anything else, is
// larger, or cannot be read; `probe` (when given) then says why.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxSize, FileProbe* probe = nullptr);
// Opens `path` for writing the same safe way (`flags` adds O_APPEND,
// O_TRUNC, ...): never through a link at its name, never anything but a
// regular file, without blocking on a FIFO; a new file gets `mode`. The
// descriptor, or -1 (errno set).
int OpenRegularForWriting(const QString& path, int flags, unsigned mode);

// A picture, template or flag file of the program's picture folder is read
// up to this size.
inline constexpr qint64 kMaxPictureFileSize = qint64(64) << 20;
// Sets the last change time of the regular file at `path` (never through a
// link at its name, never anything else); false when it could not.
bool SetRegularFileTime(const QString& path, const QDateTime& modified);

// Whether anything stands at `path` (a link too, even one that points nowhere).
bool NameTaken(const QString& path);
// The user name of a uid ("uid 1234" when it has none).
QString UserName(unsigned uid);

// A file that was there but could not be read is kept as it is: every
// atomic write to it is refused for the rest of the run (any thread).
void KeepUntouched(const QString& path);
bool IsKeptUntouched(const QString& path);
// Forgets the files kept (tests, a new program folder).
void ForgetKeptFiles();
