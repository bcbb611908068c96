#pragma once
// The state, history and data files: the input is the decoded image; it is
// packed into the files' container, written to the program folder and read as
// at start.
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/codec/lzss.h"
#include "core/storage/storage_hooks.h"
#include "fuzz_program_folder.h"

namespace fuzz {

inline void FreshProgram() {
    ResetSettings();
    ResetModel();
    ResetStorageHooks();
}

// The packed file of `image`: its bytes as literal items, which the reader
// decodes as it decodes a compressed file. Compressing each input (a chain
// table of megabytes per call) would slow the run tenfold; the compressed
// streams are the LZSS target's.
inline QByteArray Packed(const QByteArray& image) { return lzss::StoreLiterals(image); }

} // namespace fuzz
