/*
 * UnpackAhead starts one std::async worker per path and records each future in g_pending under
 * g_lock. TakeUnpackedAhead removes the matching entry, waits for its worker, and returns the
 * image only if the file's stamp still equals the one taken when it was read. Drop swaps the
 * pending list out under the lock and waits outside it, so each new UnpackAhead first waits for
 * and discards results left from the previous one.
 */
#include "core/storage/unpack_ahead.h"

#include "core/base/program_state.h"
#include "core/storage/safe_file.h"

#include <QFile>

#include <sys/stat.h>

#include <future>
#include <memory>
#include <mutex>
#include <vector>

namespace {

// What identifies a file's contents for the start: the same file, its size
// and its last change to the nanosecond.
struct FileStamp {
    dev_t dev = 0;
    ino_t ino = 0;
    // A size of -1 never matches a real file's size.
    off_t size = -1;
    timespec mtime{};
    timespec ctime{};

    bool operator==(const FileStamp& o) const {
        // ctime is compared as well as mtime, so an inode change that leaves mtime unchanged still
        // counts as a different file.
        return dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

std::optional<FileStamp> StampOf(const QString& path) {
    struct stat st {};
    // A failed stat or a non-regular file gives no stamp, and that file is left to the load.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

struct Read {
    FileStamp stamp;
    UnpackedAhead file;
};

// A file is used only when it did not change while it was read.
std::optional<Read> ReadAndUnpack(const QString& path) {
    const std::optional<FileStamp> before = StampOf(path);
    if (!before)
        return std::nullopt;
    std::optional<QByteArray> bytes = ReadWholeFile(path);
    // The file is stamped before and after the read. Any difference means it changed while being
    // read, and the bytes are dropped.
    if (!bytes || StampOf(path) != before)
        return std::nullopt;
    Read r{*before, {}};
    r.file.fileSize = bytes->size();
    // A Corrupt result is still returned; the load decides what to do with it.
    r.file.unpacked = imagefile::Unpack(*bytes, r.file.image);
    return r;
}

struct Pending {
    QString path;
    std::future<std::optional<Read>> read;
};

std::mutex g_lock;
KAVIO_PROGRAM_STATE_KEPT(g_lock, "a lock");
std::vector<Pending> g_pending;

void Drop() {
    std::vector<Pending> pending;
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        pending.swap(g_pending);
    }
    for (Pending& p : pending)
        if (p.read.valid())
            p.read.wait();
}

} // namespace
KAVIO_PROGRAM_STATE(g_pending, Drop());

void UnpackAhead(const QStringList& paths) {
    // Any earlier batch is waited for and discarded, so only this list stays pending.
    Drop();
    const std::lock_guard<std::mutex> hold(g_lock);
    for (const QString& path : paths)
        g_pending.push_back({path, std::async(std::launch::async, ReadAndUnpack, path)});
}

std::optional<UnpackedAhead> TakeUnpackedAhead(const QString& path) {
    std::future<std::optional<Read>> read;
    {
        const std::lock_guard<std::mutex> hold(g_lock);
        for (auto it = g_pending.begin(); it != g_pending.end(); ++it)
            if (it->path == path) {
                read = std::move(it->read);
                g_pending.erase(it);
                break;
            }
    }
    if (!read.valid())
        return std::nullopt;
    std::optional<Read> r = read.get();
    // The stamp is checked again here because the file may have changed after the worker finished.
    if (!r || StampOf(path) != r->stamp)
        return std::nullopt;
    return std::move(r->file);
}

void WaitUnpackedAhead() {
    // The lock is held while waiting, so a concurrent Take or UnpackAhead blocks until every
    // worker is done.
    const std::lock_guard<std::mutex> hold(g_lock);
    for (Pending& p : g_pending)
        if (p.read.valid())
            p.read.wait();
}

void DropUnpackedAhead() { Drop(); }
