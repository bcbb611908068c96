/*
 * Feeds the input, packed as Stol.kv9, to the start-time state load with HranKas set.
 */
#include "core/storage/statefile.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshProgram();
    TheSettings().HranKas = true;
    fuzz::ProgramFile(QStringLiteral("Stol.kv9"), fuzz::Packed(fuzz::Bytes(data, size)));
    LoadStateFileAtStart();
    return 0;
}
