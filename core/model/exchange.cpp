#include "core/model/exchange.h"

DialogExchange& TheDialogExchange() {
    static DialogExchange exchange;
    return exchange;
}

void ResetExchange() { TheDialogExchange() = DialogExchange{}; }
