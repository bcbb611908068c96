/*
 * Narrows a file's rights to owner read and write only when its path lies below the program folder
 * held by ThePaths. Both overloads decide through InProgramFolder, so before SetExeDir has run, or
 * for any path elsewhere, every file keeps the rights it has.
 */
#include "core/base/file_rights.h"
#include "core/base/paths.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

namespace {
constexpr QFileDevice::Permissions kOwnerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
} // namespace

bool InProgramFolder(const QString& path) {
    if (ThePaths().ExeDir.isEmpty() || path.isEmpty())
        return false;
    const QString folder = QDir::cleanPath(QDir(ThePaths().ExeDir).absolutePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The appended '/' keeps a sibling such as /app2 from passing for the folder /app, and keeps
    // the folder itself from counting as inside it.
    return file.startsWith(folder + QLatin1Char('/'));
}

void OwnerOnlyInProgramFolder(QFileDevice& file, const QString& path) {
    if (InProgramFolder(path))
        file.setPermissions(kOwnerReadWrite);
}

void OwnerOnlyInProgramFolder(const QString& path) {
    if (InProgramFolder(path))
        QFile::setPermissions(path, kOwnerReadWrite);
}
