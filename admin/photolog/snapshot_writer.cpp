/*
 * WriteSnapshot does one job on its calling thread: it resolves the folder, checks the free space,
 * picks the name, stamps and encodes the JPEG through EncodeSnapshot, then renames a temporary
 * file onto that name. SnapshotWriter runs posted jobs through it on a one-thread pool. It counts
 * queued and running jobs in an atomic, and delivers each result to `done` as a queued call on its
 * receiver.
 */
#include "admin/photolog/snapshot_writer.h"

#include "core/base/program_state.h"
#include "platform/desktop/disk_space.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QImageWriter>
#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QPainter>
#include <QTemporaryFile>
#include <QThreadPool>

#include <atomic>

// Integer division in whole mebibytes: exactly 100 MB (104857600 bytes) gives 100 and fails, as
// does anything up to 101 MB minus a byte; a negative count fails too.
bool EnoughFreeSpace(qint64 freeBytes) { return freeBytes >= 0 && freeBytes / 1048576 > 100; }

void DrawStamp(QImage& picture, const QString& text, const QFont& font) {
    if (text.isEmpty() || picture.isNull())
        return;
    // QPainter needs a paintable 32-bit format, so any other format is converted first.
    if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32 &&
        picture.format() != QImage::Format_ARGB32_Premultiplied)
        picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter p(&picture);
    p.setFont(font);
    const QFontMetrics fm(font, &picture);
    const QRect box(1, 1, fm.horizontalAdvance(text), fm.height());
    p.fillRect(box, Qt::white);
    p.setPen(Qt::black);
    // drawText takes the baseline, so adding the ascent puts the text's top at the box's top.
    p.drawText(box.left(), box.top() + fm.ascent(), text);
}

QByteArray EncodeSnapshot(const SnapshotJob& job) {
    QImage picture = job.picture;
    DrawStamp(picture, job.stamp, job.font);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpg");
    if (!writer.write(picture))
        return {};
    return bytes;
}

SnapshotResult WriteSnapshot(const SnapshotJob& job) {
    SnapshotResult r;
    const QString folder = job.resolveFolder ? job.resolveFolder() : QString();
    if (folder.isEmpty() || job.picture.isNull())
        return r;
    r.path = QDir(folder).filePath(job.fileName);
    if (!EnoughFreeSpace(FreeDiskBytes(folder))) {
        r.outcome = SnapshotOutcome::LowSpace;
        return r;
    }
    if (job.uniqueName) {
        const QFileInfo named(r.path);
        // For "a.jpg" the names tried are "a_2.jpg" up to "a_99.jpg"; when all of them exist the
        // last one stays and the check below reports Exists.
        for (int n = 2; QFileInfo::exists(r.path) && n < 100; ++n)
            r.path = named.dir().filePath(named.completeBaseName() + QStringLiteral("_%1.").arg(n) + named.suffix());
    }
    if (QFileInfo::exists(r.path)) {
        r.outcome = SnapshotOutcome::Exists;
        return r;
    }
    const QByteArray jpeg = EncodeSnapshot(job);
    if (jpeg.isEmpty())
        return r;
    // Where the system allows it the temporary file has no name at all until
    // the rename gives it the picture's.
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral(".snapshot_XXXXXX")));
    if (!file.open() || file.write(jpeg) != jpeg.size() || !file.flush())
        return r;
    // The rename never replaces a picture that is there already.
    if (file.rename(r.path)) {
        // Without this the temporary file's destructor would remove the file that now carries the
        // picture's name.
        file.setAutoRemove(false);
        r.outcome = SnapshotOutcome::Written;
    } else if (QFileInfo::exists(r.path)) {
        r.outcome = SnapshotOutcome::Exists;
    }
    return r;
}

struct SnapshotWriter::Impl {
    QThreadPool pool;
    QObject receiver; // lives on the UI thread: the `done` calls go there
    std::atomic<int> pending{0};
};

SnapshotWriter::SnapshotWriter() : d(std::make_unique<Impl>()) {
    d->pool.setMaxThreadCount(1); // one picture after another
    d->pool.setExpiryTimeout(30000);
}

SnapshotWriter::~SnapshotWriter() { d->pool.waitForDone(); }

bool SnapshotWriter::post(SnapshotJob job, Done done) {
    // At kMaxPending (8) queued or running jobs the job is dropped and its `done` never runs.
    if (d->pending.load() >= kMaxPending)
        return false;
    ++d->pending;
    Impl* impl = d.get(); // outlives the job: the destructor waits for it
    d->pool.start([impl, job = std::move(job), done = std::move(done)] {
        const SnapshotResult result = WriteSnapshot(job);
        --impl->pending;
        if (done)
            QMetaObject::invokeMethod(
                &impl->receiver, [done, result] { done(result); }, Qt::QueuedConnection);
    });
    return true;
}

void SnapshotWriter::wait() {
    d->pool.waitForDone();
    // The worker queued each `done` before its task ended, so once the pool is idle this delivers
    // them all at once.
    QCoreApplication::sendPostedEvents(&d->receiver);
}

int SnapshotWriter::pending() const { return d->pending.load(); }

SnapshotWriter& PhotoLogWriter() {
    static SnapshotWriter writer;
    return writer;
}
KAVIO_PROGRAM_STATE_KEPT(writer, "a worker thread's: a writer thread; it finishes its snapshots");
