#pragma once
// The state, history and data files: the input is the decoded image; it is
// packed as the writers pack it, written to the program folder and read as
// at start.
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/codec/image_container.h"
#include "core/storage/storage_hooks.h"
#include "fuzz_program_folder.h"

namespace fuzz {

inline void FreshProgram() {
    ResetSettings();
    ResetModel();
    ResetStorageHooks();
}

// The packed file of `image`.
inline QByteArray Packed(const QByteArray& image) { return imagefile::Pack(image, 0); }

} // namespace fuzz
