#include "platform/devices/emulators/emulator_journal.h"
#include "core/base/clock.h"
#include "core/base/file_rights.h"

#include "core/base/paths.h"
#include "core/settings/local_config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>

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
    entry.insert(QStringLiteral("time"), TheClock().currentDateTime().toString(Qt::ISODate));
    QDir().mkpath(dir_);
    QFile file(journalPath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    OwnerOnlyInProgramFolder(file, file.fileName());
    const QByteArray line = QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    return file.write(line) == line.size();
}

QJsonObject EmulatorJournal::loadState() const {
    if (dir_.isEmpty())
        return {};
    QFile file(statePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.read(1 << 20)).object();
}

bool EmulatorJournal::saveState(const QJsonObject& state) const {
    if (dir_.isEmpty())
        return false;
    QDir().mkpath(dir_);
    QSaveFile file(statePath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    OwnerOnlyInProgramFolder(file, statePath());
    file.write(QJsonDocument(state).toJson(QJsonDocument::Indented));
    return file.commit();
}

std::vector<QJsonObject> ReadEmulatorJournal(const QString& path) {
    std::vector<QJsonObject> entries;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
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
    if (!configured.isEmpty())
        return configured;
    if (ThePaths().ExeDir.isEmpty())
        return {};
    return ThePaths().ExeDirBS + QStringLiteral("devices");
}
