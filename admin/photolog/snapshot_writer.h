#pragma once
// The photo log's pictures are stamped, encoded and written on a worker
// thread of their own, one after another, so a slow disk never holds up the
// UI thread. A picture is written only when the volume of its folder has
// more than 100 MB free, and never over a picture of the same name (the
// first picture of a second is kept). Nothing is written beside it: the
// JPEG goes to a temporary file of the folder (without a name at all where
// the system allows it) that takes the picture's name in one rename, so a
// picture is whole or not there. The free space is the disk's
// (FreeDiskBytes), asked on the worker thread.
#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>

class QObject;

// More than 100 MB free (free bytes / 1048576 above 100).
bool EnoughFreeSpace(qint64 freeBytes);

struct SnapshotJob {
    QImage picture;
    QString stamp; // drawn black on white at (1, 1); empty: no stamp
    QFont font;    // of the stamp
    // The folder: ResolveFolder runs on the worker (it may create folders).
    std::function<QString()> resolveFolder;
    QString fileName;
    // A picture of that name is there: the photo log keeps it and writes
    // nothing; with uniqueName (a card holder's photo) the new picture takes
    // the name with "_2", "_3", ... before the extension instead.
    bool uniqueName = false;
};

enum class SnapshotOutcome {
    Written,
    Exists,   // a picture of that name was there: it is kept
    LowSpace, // 100 MB or less free: nothing written, nothing said
    Failed,   // no folder, or the disk refused the file
};

struct SnapshotResult {
    SnapshotOutcome outcome = SnapshotOutcome::Failed;
    QString path; // the picture's path (also when it existed)
};

// Draws the stamp on the picture: the text in black on a white box at (1, 1).
void DrawStamp(QImage& picture, const QString& text, const QFont& font);
// The picture as JPEG bytes (the stamp drawn first).
QByteArray EncodeSnapshot(const SnapshotJob& job);
// Does the whole job on the calling thread.
SnapshotResult WriteSnapshot(const SnapshotJob& job);

class SnapshotWriter {
public:
    SnapshotWriter();
    ~SnapshotWriter(); // waits for the pictures still being written

    using Done = std::function<void(const SnapshotResult&)>;
    // Queues the job; `done` runs on the UI thread once it is written (from
    // the event loop, or from wait()). False when the queue is full (a disk
    // that lags this far behind loses the newest pictures, not the memory).
    bool post(SnapshotJob job, Done done = {});
    // Waits until every queued picture is written and runs their `done`.
    void wait();
    int pending() const;

    static constexpr int kMaxPending = 8;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The photo log's one writer.
SnapshotWriter& PhotoLogWriter();
