#pragma once
// What the fuzz targets share: the input as bytes.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace fuzz {

inline QByteArray Bytes(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
