// returns_pending.json: the returns the server has not taken, or not taken back, yet.
#include "core/storage/pending_returns.h"
#include "fuzz_program_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ProgramFile(QStringLiteral("returns_pending.json"), fuzz::Bytes(data, size));
    LoadPendingReturns();
    return 0;
}
