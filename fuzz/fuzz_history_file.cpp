#include "core/storage/historyfile.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshProgram();
    TheSettings().IstorZakz = true;
    fuzz::ProgramFile(QStringLiteral("Istr.kv9"), fuzz::Packed(fuzz::Bytes(data, size)));
    LoadHistoryFileAtStart();
    // The checks the start let through are made without a fault.
    HistoryChecks();
    return 0;
}
