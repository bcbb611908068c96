/*
 * Collects the program's reset functions into one ordered list and runs them: the data core's
 * first, then the platform layers' and the shell's own, then those of every registered work area.
 * ResetProgramState runs the own list and then calls each work area's resetState.
 * ProgramStateResets instead returns the own list followed by each area's stateResets entries, so
 * a caller can inspect or run the steps one at a time.
 */
#include "shell/program_state.h"

#include "core/db/db_common.h"
#include "core/db/db_thread.h"
#include "core/db/reference_db.h"
#include "core/model/exchange.h"
#include "core/model/model.h"
#include "core/refresh/refresh_timer.h"
#include "core/settings/connection_choice.h"
#include "core/settings/local_config.h"
#include "core/settings/settings.h"
#include "core/storage/datafile.h"
#include "core/storage/storage_hooks.h"
#include "core/sync/sync_tick.h"
#include "core/text/ui_text.h"
#include "platform/cardreader/card_reader.h"
#include "platform/report/report_font.h"
#include "platform/report/report_texts.h"
#include "shell/access.h"
#include "shell/lang/lang.h"
#include "shell/status_bar.h"
#include "shell/work_area.h"

namespace {
// Puts back an empty line provider, so that no provider installed during a run outlives the reset.
void ResetUiLineProvider() { SetUiLineProvider({}); }

// The resets below the work areas, in their order.
std::vector<StateReset> OwnResets() {
    // The list is built afresh on each call. Its order is the order in which ResetProgramState
    // runs the entries and ProgramStateResets lists them.
    return {
        // The data core.
        KAVIO_STATE_RESET(ResetSettings),
        KAVIO_STATE_RESET(ResetConnectionChoice),
        KAVIO_STATE_RESET(ResetLocalConfig),
        KAVIO_STATE_RESET(ResetModel),
        KAVIO_STATE_RESET(ResetExchange),
        KAVIO_STATE_RESET(ResetDbGlobals),
        KAVIO_STATE_RESET(ResetRefreshTimer),
        KAVIO_STATE_RESET(ResetLongestBlockedWait),
        KAVIO_STATE_RESET(ResetFreeWait),
        KAVIO_STATE_RESET(ResetReferenceState),
        KAVIO_STATE_RESET(ResetSyncState),
        KAVIO_STATE_RESET(ResetDataFileHooks),
        KAVIO_STATE_RESET(ResetStorageHooks),
        // The platform layers.
        KAVIO_STATE_RESET(ResetReportTexts),
        KAVIO_STATE_RESET(ResetReportFont),
        KAVIO_STATE_RESET(ResetMainCardReader),
        // The shell.
        KAVIO_STATE_RESET(ResetStatusState),
        KAVIO_STATE_RESET(ResetLangState),
        KAVIO_STATE_RESET(ResetCardPollState),
        KAVIO_STATE_RESET(ResetUiLineProvider),
    };
}
} // namespace

void ResetProgramState() {
    for (const StateReset& reset : OwnResets())
        reset.run();
    for (WorkArea* area : WorkAreas())
        area->resetState();
}

std::vector<StateReset> ProgramStateResets() {
    std::vector<StateReset> all = OwnResets();
    for (const WorkArea* area : WorkAreas())
        for (const StateReset& reset : area->stateResets())
            all.push_back(reset);
    return all;
}
