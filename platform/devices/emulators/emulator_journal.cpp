/*
 * Writes an emulator's journal and state files in the configured folder. Journal entries are
 * appended one compact JSON line at a time with a time field, and ReadEmulatorJournal reads them
 * back line by line. The state is written through TryWriteFileAtomic and read with a size cap. An
 * empty folder turns every write into a no-op that returns false, and every load into an empty
 * result.
 */
#include "platform/devices/emulators/emulator_journal.h"
#include "core/base/clock.h"
#include "core/base/file_rights.h"

#include "core/base/paths.h"
#include "core/settings/local_config.h"

#include "core/base/file_probe.h"
#include "core/storage/safe_file.h"

#include <QDateTime>
#include <QDir>
#include <QJsonDocument>

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Caps on what is read back: 1 MiB for a state file and 1 GiB for a journal.
constexpr qint64 kMaxStateSize = qint64(1) << 20;
constexpr qint64 kMaxJournalSize = qint64(1) << 30;
} // namespace

EmulatorJournal::EmulatorJournal(const QString& dir, const QString& baseName) : dir_(dir), baseName_(baseName) {}

QString EmulatorJournal::journalPath() const {
    return dir_.isEmpty() ? QString() : QDir(dir_).filePath(baseName_ + QStringLiteral(".journal"));
}

QString EmulatorJournal::statePath() const {
    return dir_.isEmpty() ? QString() : QDir(dir_).filePath(baseName_ + QStringLiteral(".state"));
}

bool EmulatorJournal::append(QJsonObject entry) const {
    if (dir_.isEmpty())
        return false;
    // Overwrites any "time" the caller put in the entry.
    entry.insert(QStringLiteral("time"), TheClock().currentDateTime().toString(Qt::ISODate));
    QDir().mkpath(dir_);
    // Never through a link at the name, never into a FIFO or a device.
    const QString path = journalPath();
    // Files inside the program folder get owner-only mode 0600; elsewhere they are made 0644.
    const int fd = OpenRegularForWriting(path, O_APPEND, InProgramFolder(path) ? 0600 : 0644);
    if (fd < 0)
        return false;
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    qsizetype written = 0;
    // write may take only part of the line, so the loop resumes at the offset and retries an EINTR
    // interruption; any other error or a zero-length write stops it.
    while (written < line.size()) {
        const ssize_t n = ::write(fd, line.constData() + written, size_t(line.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += qsizetype(n);
    }
    ::close(fd);
    // A partly written line counts as failure.
    return written == line.size();
}

QJsonObject EmulatorJournal::loadState() const {
    if (dir_.isEmpty())
        return {};
    const std::optional<QByteArray> bytes = ReadRegularFile(statePath(), kMaxStateSize);
    // A missing, oversized or unreadable file, or JSON that is no object, yields an empty object,
    // as if nothing had been saved.
    return bytes ? QJsonDocument::fromJson(*bytes).object() : QJsonObject();
}

bool EmulatorJournal::saveState(const QJsonObject& state) const {
    if (dir_.isEmpty())
        return false;
    QDir().mkpath(dir_);
    const QString path = statePath();
    return TryWriteFileAtomic(path, QJsonDocument(state).toJson(QJsonDocument::Indented),
                              InProgramFolder(path) ? kOwnerOnly : kWorldReadable);
}

std::vector<QJsonObject> ReadEmulatorJournal(const QString& path) {
    std::vector<QJsonObject> entries;
    const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxJournalSize);
    if (!bytes)
        return entries;
    // Blank lines and lines that do not parse to an object are skipped, so one damaged line does
    // not hide the rest.
    for (const QByteArray& raw : bytes->split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty())
            continue;
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        if (doc.isObject())
            entries.push_back(doc.object());
    }
    return entries;
}

QString EmulatorJournalDir() {
    const QString configured = DevCfg().DeviceJournalDir;
    // A configured folder always wins over the default.
    if (!configured.isEmpty())
        return configured;
    if (ThePaths().ExeDir.isEmpty())
        return {};
    return ThePaths().ExeDirBS + QStringLiteral("devices");
}
