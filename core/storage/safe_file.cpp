#include "core/storage/safe_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
std::function<bool(const QString&)>& FailureHook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}
} // namespace

void SetWriteFailureHook(std::function<bool(const QString& path)> hook) { FailureHook() = std::move(hook); }

bool TryWriteFileAtomic(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    // Never fall back to writing in place: that is what could tear the file.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (FailureHook() && !FailureHook()(path)) {
        file.cancelWriting();
        file.commit();
        if (error)
            *error = QStringLiteral("No space left on device");
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

void WriteFileAtomic(const QString& path, const QByteArray& data) {
    QString error;
    if (!TryWriteFileAtomic(path, data, &error))
        throw FileWriteError(QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), error));
}

std::optional<QByteArray> ReadWholeFile(const QString& path, qint64 maxSize) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    if (file.size() > maxSize)
        return std::nullopt;
    QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return data;
}

QString SetAsideUnreadable(const QString& path) { return SetAsideUnreadable(path, QDateTime::currentDateTime()); }

QString SetAsideUnreadable(const QString& path, const QDateTime& when) {
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    if (!bytes)
        return {};
    // The same unreadable file met again (read once more before any save
    // replaced it) is not copied a second time.
    const QFileInfo info(path);
    const QDir folder = info.absoluteDir();
    for (const QFileInfo& copy : folder.entryInfoList({info.fileName() + QStringLiteral(".corrupt-*")}, QDir::Files)) {
        if (copy.size() == bytes->size() && ReadWholeFile(copy.filePath()) == bytes)
            return copy.filePath();
    }
    const QString base = path + QStringLiteral(".corrupt-") + when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = base;
    for (int n = 2; QFile::exists(target); ++n) {
        if (n > 1000)
            return {};
        target = base + QLatin1Char('-') + QString::number(n);
    }
    return QFile::copy(path, target) ? target : QString();
}
