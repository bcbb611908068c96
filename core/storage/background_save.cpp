#include "core/storage/background_save.h"

#include "core/base/program_state.h"
#include "core/storage/codec/image_container.h"

#include <QFileInfo>
#include <QMetaObject>
#include <QObject>

#include <mutex>
#include <new>
#include <thread>

SaveResult PackAndWriteFile(const QString& path, const QByteArray& image, qsizetype minFileSize,
                            QFileDevice::Permissions permissions, const WriteFailureHook& failureHook) {
    try {
        const QByteArray packed = imagefile::Pack(image, minFileSize);
        QString error;
        if (!WriteFileAtomicWith(path, packed, permissions, failureHook, &error))
            return SaveResult::failed(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error));
        return SaveResult::saved();
    } catch (const std::bad_alloc&) {
        return SaveResult::failed(QStringLiteral("%1: out of memory").arg(QFileInfo(path).fileName()));
    }
}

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
    Start(path, Build([image = std::move(image)] { return image; }), minFileSize, permissions, std::move(done));
}

void BackgroundSave::Start(const QString& path, Build build, qsizetype minFileSize,
                           QFileDevice::Permissions permissions, Done done) {
    Wait();
    if (!m_receiver)
        m_receiver = std::make_unique<QObject>();
    auto job = std::make_shared<Job>();
    job->done = std::move(done);
    m_job = job;
    QObject* receiver = m_receiver.get();
    // The hook is read here, on the UI thread; the worker gets a copy.
    WriteFailureHook hook = CurrentWriteFailureHook();
    std::weak_ptr<Job> weak = job;
    job->thread = std::thread([this, job = job.get(), weak, receiver, path, build = std::move(build), minFileSize,
                               permissions, hook = std::move(hook)]() mutable {
        SaveResult r;
        try {
            r = PackAndWriteFile(path, build(), minFileSize, permissions, hook);
        } catch (const std::bad_alloc&) {
            r = SaveResult::failed(QStringLiteral("%1: out of memory").arg(QFileInfo(path).fileName()));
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
