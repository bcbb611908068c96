#pragma once
// What the fuzz targets share: the input as bytes, and a program folder of
// their own (a temporary folder, emptied before each input) for the readers
// that read a file of the program folder.
#include "core/base/paths.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
