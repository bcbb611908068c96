/*
 * Keeps the single exchange as a function-local static built on first use; resetting assigns a
 * default-built value.
 */
#include "core/model/exchange.h"

#include "core/base/program_state.h"

DialogExchange& TheDialogExchange() {
    static DialogExchange exchange;
    return exchange;
}
KAVIO_PROGRAM_STATE_BY(exchange, ResetExchange);

void ResetExchange() { TheDialogExchange() = DialogExchange{}; }
KAVIO_PROGRAM_RESET(ResetExchange, kResetRankCore + 50);
