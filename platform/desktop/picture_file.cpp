/*
 * Reads and writes pictures as whole byte buffers, so decoding and encoding happen in memory and
 * the file itself is touched once, through ReadRegularFile or TryWriteFileAtomic.
 */
#include "platform/desktop/picture_file.h"

#include "core/base/file_probe.h"
#include "core/base/file_rights.h"
#include "core/storage/safe_file.h"

#include <QBuffer>
#include <QImageReader>

#include <optional>

QImage ReadPictureFile(const QString& path) {
    if (path.isEmpty())
        return {};
    const std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxPictureFileSize);
    if (!bytes || bytes->isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(*bytes);
    buffer.open(QIODevice::ReadOnly);
    // With no format given, QImageReader picks the format from the bytes, not from the file's
    // extension.
    QImageReader reader(&buffer);
    return reader.read();
}

bool WritePictureFile(const QImage& image, const QString& path, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        return false;
    buffer.close();
    return TryWriteFileAtomic(path, bytes, InProgramFolder(path) ? kOwnerOnly : kWorldReadable);
}
