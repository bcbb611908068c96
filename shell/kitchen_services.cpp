/*
 * Holds the installed kitchen message and preview services in file-level pointers; each getter
 * returns null until its Install call, and nothing here deletes them.
 */
#include "shell/services.h"

namespace {
KitchenMessages* g_kitchenMessages = nullptr;
KitchenPreview* g_kitchenPreview = nullptr;
} // namespace

KitchenMessages* KitchenMessaging() { return g_kitchenMessages; }
void InstallKitchenMessages(KitchenMessages* service) { g_kitchenMessages = service; }
KitchenPreview* KitchenPreviewService() { return g_kitchenPreview; }
void InstallKitchenPreview(KitchenPreview* service) { g_kitchenPreview = service; }
