#include "core/storage/storage_hooks.h"

StorageHooks& GetStorageHooks() {
    static StorageHooks hooks;
    return hooks;
}

void ResetStorageHooks() { GetStorageHooks() = StorageHooks{}; }

TDateTime StorageServerNow() {
    const StorageHooks& h = GetStorageHooks();
    return h.ServerNow ? h.ServerNow() : NowDateTime();
}
