#pragma once
// One copy of the program per program folder: a lock file named after the
// program's instance key, so two copies never write the same data files. A
// lock left by a process that died is taken over.
#include <QString>
#include <memory>

class QLockFile;

inline constexpr const char* InstanceKey = "95607lyyx395xv658ty99y7";

class SingleInstance {
public:
    explicit SingleInstance(const QString& folder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True when another living process holds the lock; false when this one
    // took it (it keeps it until it is destroyed).
    bool anotherRuns();
    QString lockPath() const;
    // The lock file's path in `folder`.
    static QString LockPathIn(const QString& folder);

private:
    std::unique_ptr<QLockFile> lock_;
    QString path_;
};
