#include "shell/single_instance.h"

#include <QDir>
#include <QLockFile>

QString SingleInstance::LockPathIn(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(InstanceKey) + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString& folder) : path_(LockPathIn(folder)) {
    lock_ = std::make_unique<QLockFile>(path_);
    // A living holder keeps its lock however long it runs; only a lock of a
    // dead process counts as stale.
    lock_->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::anotherRuns() {
    if (lock_->isLocked())
        return false;
    // tryLock itself takes over the lock of a process that no longer runs.
    if (lock_->tryLock(0))
        return false;
    if (lock_->error() == QLockFile::LockFailedError)
        return true;
    // The folder cannot hold a lock (read-only, ...): do not refuse to start.
    return false;
}

QString SingleInstance::lockPath() const { return path_; }
