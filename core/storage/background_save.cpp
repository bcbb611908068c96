/*
 * Runs the packing and atomic writing of a file image on worker threads and hands the outcome back
 * as a SaveResult. The two free functions do the work for both classes and turn a write error or
 * an exhausted allocation into a failed result that names the file. StagedFile starts its worker
 * as soon as it is constructed and leaves the packed file prepared until Commit renames it over
 * the target. BackgroundSave runs one job at a time per object: the worker stores its result under
 * the job's mutex and posts the delivery to a receiver object, so Done runs on the thread that
 * created that receiver, at most once, from the posted call or from Wait, whichever comes first.
 */
#include "core/storage/background_save.h"

#include "core/base/program_state.h"
#include "core/storage/codec/image_container.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <new>
#include <thread>

namespace {
SaveResult OutOfMemory(const QString& path) {
    return SaveResult::failed(QStringLiteral("%1: out of memory").arg(QFileInfo(path).fileName()));
}
SaveResult NotWritten(const QString& path, const QString& error) {
    return SaveResult::failed(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error));
}
} // namespace

// A std::bad_alloc from packing becomes a failed result naming the file, because an exception
// escaping a std::thread's function would call std::terminate.
SaveResult PackAndWriteFile(const QString& path, const QByteArray& image, qsizetype minFileSize,
                            QFileDevice::Permissions permissions, const WriteFailureHook& failureHook) {
    try {
        const QByteArray packed = imagefile::Pack(image, minFileSize);
        QString error;
        if (!WriteFileAtomicWith(path, packed, permissions, failureHook, &error))
            return NotWritten(path, error);
        return SaveResult::saved();
    } catch (const std::bad_alloc&) {
        return OutOfMemory(path);
    }
}

SaveResult PackAndPrepareFile(const QString& path, const QByteArray& image, qsizetype minFileSize,
                              QFileDevice::Permissions permissions, const WriteFailureHook& failureHook,
                              PreparedFile& prepared) {
    try {
        const QByteArray packed = imagefile::Pack(image, minFileSize);
        QString error;
        if (!PrepareFileAtomic(path, packed, permissions, failureHook, prepared, &error))
            return NotWritten(path, error);
        return SaveResult::saved();
    } catch (const std::bad_alloc&) {
        return OutOfMemory(path);
    }
}

// m_work owns this and it never moves, so the raw pointer the worker captures stays valid; the
// destructor joins before the unique_ptr frees it.
struct StagedFile::Work {
    std::thread thread;
    PreparedFile prepared;
    SaveResult result;
};

StagedFile::StagedFile(const QString& path, Build build, qsizetype minFileSize, QFileDevice::Permissions permissions)
    : m_path(path), m_work(std::make_unique<Work>()) {
    Work* work = m_work.get();
    work->thread = std::thread(
        [work, path, build = std::move(build), minFileSize, permissions, hook = CurrentWriteFailureHook()]() mutable {
            try {
                // The outer catch is still needed: build() runs as an argument, before
                // PackAndPrepareFile's own try is entered.
                work->result = PackAndPrepareFile(path, build(), minFileSize, permissions, hook, work->prepared);
            } catch (const std::bad_alloc&) {
                work->result = OutOfMemory(path);
            }
            build = nullptr; // the copy it held goes here, on the worker
        });
}

StagedFile::~StagedFile() {
    if (m_work->thread.joinable())
        m_work->thread.join();
}

SaveResult StagedFile::Wait() {
    if (m_work->thread.joinable())
        m_work->thread.join();
    return m_work->result;
}

// A failed Wait returns before prepared is touched, so the target stays as it was; a failed rename
// is stored in result, so a later Wait reports it too.
SaveResult StagedFile::Commit(bool syncFolder) {
    SaveResult r = Wait();
    if (!r.ok())
        return r;
    QString error;
    if (!m_work->prepared.Commit(&error, syncFolder)) {
        m_work->result = NotWritten(m_path, error);
        return m_work->result;
    }
    return r;
}

// result is written by the worker and read on the UI thread, hence the mutex; delivered and done
// are only used on the UI thread.
struct BackgroundSave::Job {
    std::thread thread;
    std::mutex mutex;
    SaveResult result;
    Done done;
    bool delivered = false;
};

BackgroundSave::BackgroundSave() = default;

BackgroundSave::~BackgroundSave() {
    if (m_job && m_job->thread.joinable())
        m_job->thread.join();
}

void BackgroundSave::Start(const QString& path, QByteArray image, qsizetype minFileSize,
                           QFileDevice::Permissions permissions, Done done) {
    // The image is moved into a Build so that both overloads share one path.
    Start(path, Build([image = std::move(image)] { return image; }), minFileSize, permissions, std::move(done));
}

void BackgroundSave::Start(const QString& path, Build build, qsizetype minFileSize,
                           QFileDevice::Permissions permissions, Done done) {
    // Delivering the previous job first means one object never has two workers, and the old Done
    // runs before this job replaces m_job.
    Wait();
    // The receiver is made on the first Start's thread, so the queued call is run by that thread's
    // event loop.
    if (!m_receiver)
        m_receiver = std::make_unique<QObject>();
    auto job = std::make_shared<Job>();
    job->done = std::move(done);
    m_job = job;
    QObject* receiver = m_receiver.get();
    // The hook is read here, on the UI thread; the worker gets a copy.
    WriteFailureHook hook = CurrentWriteFailureHook();
    // The posted call holds only a weak pointer: once Wait has taken the job and freed it, lock()
    // fails and nothing runs.
    std::weak_ptr<Job> weak = job;
    job->thread = std::thread([this, job = job.get(), weak, receiver, path, build = std::move(build), minFileSize,
                               permissions, hook = std::move(hook)]() mutable {
        SaveResult r;
        try {
            r = PackAndWriteFile(path, build(), minFileSize, permissions, hook);
        } catch (const std::bad_alloc&) {
            r = OutOfMemory(path);
        }
        build = nullptr; // the copy it held goes with it, here on the worker
        {
            std::lock_guard<std::mutex> lock(job->mutex);
            job->result = std::move(r);
        }
        // Back on the UI thread; dropped when the receiver is gone first.
        QMetaObject::invokeMethod(
            receiver,
            [this, weak] {
                if (auto j = weak.lock())
                    Deliver(j);
            },
            Qt::QueuedConnection);
    });
}

// The delivered flag makes whichever path comes second a no-op; the join returns soon because the
// worker has already stored its result.
void BackgroundSave::Deliver(const std::shared_ptr<Job>& job) {
    if (job->delivered)
        return;
    if (job->thread.joinable())
        job->thread.join();
    job->delivered = true;
    SaveResult r;
    {
        std::lock_guard<std::mutex> lock(job->mutex);
        r = job->result;
    }
    if (job->done)
        job->done(r);
}

SaveResult BackgroundSave::Wait() {
    if (!m_job)
        return SaveResult::nothingToSave();
    // m_job is moved out before Deliver, so a Done that calls Start again finds no job in its own
    // Wait, and Running turns false.
    std::shared_ptr<Job> job = std::move(m_job);
    Deliver(job);
    std::lock_guard<std::mutex> lock(job->mutex);
    return job->result;
}

bool BackgroundSave::Running() const { return m_job && !m_job->delivered; }

namespace {
bool& BackgroundFlag() {
    static bool on = false;
    return on;
}
// Off, as a start finds it: the saves in flight end first.
KAVIO_PROGRAM_STATE(on, SetBackgroundSaving(false));
} // namespace

// Turning saving off waits first, so no save is left running once this returns.
void SetBackgroundSaving(bool on) {
    if (!on)
        WaitForBackgroundSaves();
    BackgroundFlag() = on;
}

bool BackgroundSaving() { return BackgroundFlag(); }

BackgroundSave& StateFileSaver() {
    static BackgroundSave saver;
    return saver;
}
KAVIO_PROGRAM_STATE_KEPT(saver, "a worker thread's: a writer thread; a save in flight ends by Wait");

BackgroundSave& DataFileSaver() {
    static BackgroundSave saver;
    return saver;
}
KAVIO_PROGRAM_STATE_KEPT(saver, "a worker thread's: a writer thread; a save in flight ends by Wait");

void WaitForBackgroundSaves() {
    DataFileSaver().Wait();
    StateFileSaver().Wait();
}
