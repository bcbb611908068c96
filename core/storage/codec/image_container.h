#pragma once
// The common framing of the data, state and history files in memory: an image
// of fields (field_codec.h) packed into one LZSS container, and back.
#include <QByteArray>
#include <QtGlobal>

namespace imagefile {

// What a packed file holds: a compressed container, or (when the codec refuses
// an image too small to shrink) the same container format with every byte a
// literal item.
enum class Packing { Compressed, Literals };

// Packs an image at level 4; falls back to literal items when compression
// fails. Pads the result with zero bytes up to minFileSize (the reader stops at
// the declared size, so trailing bytes are never read), so that a reader that
// treats short files as missing still reads it.
QByteArray Pack(const QByteArray& image, qsizetype minFileSize, Packing* how = nullptr);

enum class Unpacked { Ok, Corrupt, WrongTag };
// Decodes a file's bytes into its image and tests the version tag. `image`
// holds the decoded image for Ok and WrongTag, and is empty for Corrupt.
Unpacked Unpack(const QByteArray& fileBytes, QByteArray& image);

} // namespace imagefile
