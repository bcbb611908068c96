#pragma once
// Puts every global of the program back to its start values, for tests that
// start and close the main window.
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "shell/lang/lang.h"
#include "shell/status_bar.h"

inline void ResetProgramState() {
    ResetSettings();
    ResetModel();
    ResetExchange();
    ResetStatusState();
    ResetLangState();
    ResetDataFileHooks();
    ResetStorageHooks();
    SetUiLineProvider({});
}
