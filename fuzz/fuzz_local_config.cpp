// kavio.conf beside the data files.
#include "core/settings/local_config.h"
#include "fuzz_program_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ResetLocalConfig();
    // ProgramFile empties the run's temporary folder and makes it the program folder before
    // writing the config.
    fuzz::ProgramFile(QStringLiteral("kavio.conf"), fuzz::Bytes(data, size));
    LoadLocalConfig();
    return 0;
}
