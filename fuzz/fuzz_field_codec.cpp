// The field codec: a sequence of reads chosen by the input's first bytes over
// the rest of it never reads past the image; a damaged field only throws.
#include "core/storage/codec/field_codec.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const size_t ops = std::min<size_t>(data[0], size - 1);
    const QByteArray image = fuzz::Bytes(data + 1 + ops, size - 1 - ops);
    FieldReader r(image);
    r.CheckVersionTag();
    try {
        for (size_t i = 0; i < ops; ++i) {
            switch (data[1 + i] % 9) {
            case 0: r.GetByte(); break;
            case 1: r.GetFlag(); break;
            case 2: r.GetWord(); break;
            case 3: r.GetInteger(); break;
            case 4: fielddomain::Real(r.GetReal(), true); break;
            case 5: fielddomain::Time(r.GetTime()); break;
            case 6: r.GetText(); break;
            case 7: r.GetCount(2, 1000000); break;
            case 8: r.GetCountLessOne(1, 1000); break;
            }
        }
        r.SkipClose();
    } catch (const CorruptImage&) {}
    return 0;
}
