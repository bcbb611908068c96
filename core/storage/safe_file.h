#pragma once
// Whole-file reads and atomic replacement for the program's own files, and the
// setting aside of a file that could not be read.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class QDateTime;

// A file could not be created or written; the old file, if any, is untouched.
class FileWriteError : public std::runtime_error {
public:
    explicit FileWriteError(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// Replaces `path` with `data`: written to a temporary file in the same folder
// and renamed over the old one, so a crash or a full disk leaves the old file
// or the new one, never a torn one. Throws FileWriteError.
void WriteFileAtomic(const QString& path, const QByteArray& data);
// The same without throwing; `error` receives the reason.
bool TryWriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);

// The whole file, or nothing when it does not exist or cannot be read. A file
// larger than maxSize is not read (nothing).
std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxSize = qint64(1) << 30);

// Copies an unreadable file aside as "<name>.corrupt-yyyyMMdd-HHmmss" in the
// same folder ("-2", "-3"... when that name is taken), so the next save cannot
// destroy what may still be recovered by hand. A file already set aside with
// the same bytes is not copied again. Returns the copy's path, or an empty
// string when nothing could be copied.
QString SetAsideUnreadable(const QString& path);
QString SetAsideUnreadable(const QString& path, const QDateTime& when);

// Test hook: when set, it is asked before every atomic write commits; returning
// false makes that write fail as a full disk would (the temporary file is
// discarded). Production leaves it empty.
void SetWriteFailureHook(std::function<bool(const QString& path)> hook);
