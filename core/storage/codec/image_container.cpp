/*
 * Packs a field image into the LZSS container, falling back to an all-literal container when
 * compression refuses it, and zero-pads to a minimum size. Unpacking decodes the container, then
 * checks the image's version tag.
 */
#include "core/storage/codec/image_container.h"

#include "core/storage/codec/field_codec.h"
#include "core/storage/codec/lzss.h"

namespace imagefile {

QByteArray Pack(const QByteArray& image, qsizetype minFileSize, Packing* how) {
    QByteArray out;
    // A failed Compress leaves out empty, so the fallback assigns a whole new container.
    const bool compressed = lzss::Compress(image, out, lzss::kDefaultLevel);
    if (!compressed)
        out = lzss::StoreLiterals(image);
    if (how)
        *how = compressed ? Packing::Compressed : Packing::Literals;
    // A container already at or above minFileSize is left unpadded.
    if (out.size() < minFileSize)
        out.append(minFileSize - out.size(), '\0');
    return out;
}

Unpacked Unpack(const QByteArray& fileBytes, QByteArray& image) {
    if (lzss::Uncompress(fileBytes, image) != lzss::DecodeResult::Ok)
        return Unpacked::Corrupt;
    FieldReader r(image);
    return r.CheckVersionTag() ? Unpacked::Ok : Unpacked::WrongTag;
}

} // namespace imagefile
