#include "shell/program_state.h"

#include "core/db/db_common.h"
#include "core/db/reference_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/storage_hooks.h"
#include "core/text/ui_text.h"
#include "shell/access.h"
#include "shell/lang/lang.h"
#include "shell/status_bar.h"
#include "shell/work_area.h"

void ResetProgramState() {
    // The data core.
    ResetSettings();
    ResetModel();
    ResetExchange();
    ResetDbGlobals();
    ResetReferenceState();
    ResetDataFileHooks();
    ResetStorageHooks();
    // The shell.
    ResetStatusState();
    ResetLangState();
    ResetCardPollState();
    SetUiLineProvider({});
    // The work areas.
    for (WorkArea* area : WorkAreas())
        area->resetState();
}
