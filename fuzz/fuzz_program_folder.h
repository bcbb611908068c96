#pragma once
// A program folder of the run's own (a temporary folder, emptied before each
// input) for the readers that read a file of the program folder.
#include "core/base/paths.h"
#include "fuzz_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace fuzz {

// The program folder of the run, emptied; returns the path of `name` in it
// after writing `bytes` there.
inline QString ProgramFile(const QString& name, const QByteArray& bytes) {
    static QTemporaryDir dir;
    QDir folder(dir.path());
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QFileInfo(folder.filePath(entry)).isDir() ? (void)QDir(folder.filePath(entry)).removeRecursively()
                                                  : (void)folder.remove(entry);
    SetExeDir(dir.path());
    const QString path = folder.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

} // namespace fuzz
