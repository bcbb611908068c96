#include "core/storage/packed_file.h"

#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"
#include "core/storage/unpack_ahead.h"

#include <QFileInfo>

FileLoadResult ReadPackedFile(const QString& path, qint64 missingSize,
                              const std::function<void(FieldReader& r)>& decode, QByteArray* packed) {
    // There but not readable: kept as it is, never replaced by an empty one.
    if (KeepIfUnreadable(path))
        return FileLoadResult::Corrupt;
    const QFileInfo info(path);
    if (!info.exists() || info.size() <= missingSize)
        return FileLoadResult::Missing;
    QByteArray image;
    imagefile::Unpacked unpacked = imagefile::Unpacked::Corrupt;
    // The image the start unpacked ahead, when the file is still the one
    // read then (not for a caller that keeps the packed bytes: only the image
    // was kept ahead).
    std::optional<UnpackedAhead> ahead;
    if (!packed)
        ahead = TakeUnpackedAhead(path);
    if (ahead && ahead->fileSize > missingSize) {
        unpacked = ahead->unpacked;
        image = std::move(ahead->image);
    } else {
        std::optional<QByteArray> bytes = ReadWholeFile(path);
        if (!bytes)
            return FileLoadResult::Missing;
        unpacked = imagefile::Unpack(*bytes, image);
        // The packed bytes go before the records are made, unless the caller
        // keeps them.
        if (packed && unpacked == imagefile::Unpacked::Ok)
            *packed = std::move(*bytes);
        bytes.reset();
    }
    switch (unpacked) {
    case imagefile::Unpacked::Corrupt:
        ReportUnreadableFile(path, SetAsideUnreadable(path));
        return FileLoadResult::Corrupt;
    case imagefile::Unpacked::WrongTag:
        ReportUnreadableFile(path, SetAsideUnreadable(path));
        return FileLoadResult::WrongTag;
    case imagefile::Unpacked::Ok: break;
    }
    FieldReader r(image);
    r.CheckVersionTag();
    try {
        decode(r);
    } catch (const CorruptImage&) {
        if (packed)
            packed->clear();
        ReportUnreadableFile(path, SetAsideUnreadable(path));
        return FileLoadResult::Corrupt;
    }
    return FileLoadResult::Loaded;
}
