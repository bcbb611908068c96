// A language file chosen in the settings.
#include "shell/lang/lang.h"
#include "fuzz_program_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = fuzz::ProgramFile(QStringLiteral("lang.txt"), fuzz::Bytes(data, size));
    int badLine = 0;
    ReadLanguageFile(path, &badLine);
    // The folder is emptied for each file: the index file is read from its own path.
    ReadYazikIndex(fuzz::ProgramFile(QStringLiteral("yazik.txt"), fuzz::Bytes(data, size)));
    return 0;
}
