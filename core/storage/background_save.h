#pragma once
// Saving a packed file off the UI thread: the UI thread builds the image (the
// model is read there only), a worker compresses and writes it, and the
// result comes back to the UI thread. One object per file: a new save of the
// same file, a load of it and the program's close first wait for the one
// running.
#include "core/storage/save_result.h"
#include "core/storage/safe_file.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// Packs `image` (image_container.h) and writes it atomically. Touches no
// global: everything it needs is passed in, so it may run on any thread.
SaveResult PackAndWriteFile(const QString& path, const QByteArray& image, qsizetype minFileSize,
                            QFileDevice::Permissions permissions, const WriteFailureHook& failureHook);

// The same, the file left prepared beside its target (safe_file.h) for the
// caller to put in place.
SaveResult PackAndPrepareFile(const QString& path, const QByteArray& image, qsizetype minFileSize,
                              QFileDevice::Permissions permissions, const WriteFailureHook& failureHook,
                              PreparedFile& prepared);

// A packed file built, packed and written beside its target on a worker from
// the moment it is made, put in its target's place by Commit: the files of one
// step are so packed and flushed to disk at once and still replace their
// targets in the step's order. Destroyed uncommitted, it leaves the target as
// it was.
class StagedFile {
public:
    using Build = std::function<QByteArray()>;
    // The failure hook is read here; `build` may read only what it holds.
    StagedFile(const QString& path, Build build, qsizetype minFileSize, QFileDevice::Permissions permissions);
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Waits until the temporary is on disk: Saved, or Failed with the reason.
    SaveResult Wait();
    // Waits, then renames it over the target (see PreparedFile::Commit).
    SaveResult Commit(bool syncFolder);
    const QString& Path() const { return m_path; }

private:
    struct Work;
    QString m_path;
    std::unique_ptr<Work> m_work;
};

class BackgroundSave {
public:
    // Runs on the UI thread with the outcome of a save, exactly once.
    using Done = std::function<void(const SaveResult&)>;
    // Builds the image on the worker; it may read only what it holds itself
    // (a copy taken on the UI thread), never the model.
    using Build = std::function<QByteArray()>;

    BackgroundSave();
    ~BackgroundSave(); // waits for a running save; its Done is not called
    BackgroundSave(const BackgroundSave&) = delete;
    BackgroundSave& operator=(const BackgroundSave&) = delete;

    // Waits for the save still running (its Done runs first), then starts
    // this one on a worker thread and returns at once. `done` runs on the UI
    // thread when the worker has finished: from the event loop, or from
    // Wait(), whichever comes first.
    void Start(const QString& path, QByteArray image, qsizetype minFileSize, QFileDevice::Permissions permissions,
               Done done);
    // The same with the image built on the worker, before it is packed.
    void Start(const QString& path, Build build, qsizetype minFileSize, QFileDevice::Permissions permissions,
               Done done);
    // Waits for the last save started, runs its Done now when it has not run
    // yet, and returns its outcome (NothingToSave when no save was started
    // since the last Wait).
    SaveResult Wait();
    bool Running() const;

private:
    struct Job;
    void Deliver(const std::shared_ptr<Job>& job);

    std::shared_ptr<Job> m_job;
    std::unique_ptr<class QObject> m_receiver; // lives on the UI thread
};

// Whether the state and data files are saved on a worker (the program turns
// it on at start; off, the default, every save is written before it returns).
void SetBackgroundSaving(bool on);
bool BackgroundSaving();

// The savers of the two files that are saved in the background.
BackgroundSave& StateFileSaver();
BackgroundSave& DataFileSaver();
// Waits for both and delivers their outcomes (close, and tests).
void WaitForBackgroundSaves();
