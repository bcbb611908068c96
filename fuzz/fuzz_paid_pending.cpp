// paid_pending.json: the payments the server has not taken yet.
#include "core/storage/pending_paid_writes.h"
#include "fuzz_program_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::ProgramFile(QStringLiteral("paid_pending.json"), fuzz::Bytes(data, size));
    LoadPendingPaidWrites();
    return 0;
}
