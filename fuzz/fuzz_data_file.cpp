#include "core/storage/datafile.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FreshProgram();
    ResetDataFileHooks();
    const QString path = fuzz::ProgramFile(QStringLiteral("Posl.kv9"), fuzz::Packed(fuzz::Bytes(data, size)));
    // Nothing outside the program folder is touched, whatever the file names.
    const QString folder = QFileInfo(path).absolutePath();
    DataFileEnv().photoLogDir = [folder] { return folder; };
    DataFileEnv().askYesNo = [](const QString&) { return true; };
    LoadDataFile();
    return 0;
}
