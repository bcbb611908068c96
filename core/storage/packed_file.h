#pragma once
// Reading one of the program's packed files (the state and history files): the
// size test, the container, the version tag, and the setting aside of a file
// that cannot be used, in one place.
#include "core/storage/file_load.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

class FieldReader;

// Missing: no file, `missingSize` bytes or less, or unreadable (decode is not
// called). Corrupt: the container could not be decoded, or decode threw
// CorruptImage; the file is set aside. WrongTag: decoded but another
// version's image; the file is set aside and decode is not called. Loaded:
// decode read the image (the reader stands after the version tag).
// With `packed`, a Loaded file's bytes as they were read are kept there.
FileLoadResult ReadPackedFile(const QString& path, qint64 missingSize,
                              const std::function<void(FieldReader& r)>& decode, QByteArray* packed = nullptr);
