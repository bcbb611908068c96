// The LZSS container: decoding any bytes stops within the declared size, and
// what the compressor writes decodes back to its input.
#include "core/storage/codec/image_container.h"
#include "core/storage/codec/lzss.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray input = fuzz::Bytes(data, size);
    QByteArray out;
    lzss::Uncompress(input, out);
    QByteArray image;
    imagefile::Unpack(input, image);
    QByteArray container;
    if (lzss::Compress(input, container)) {
        QByteArray back;
        if (lzss::Uncompress(container, back) != lzss::DecodeResult::Ok || back != input)
            std::abort();
    }
    return 0;
}
