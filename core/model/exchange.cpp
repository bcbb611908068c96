#include "core/model/exchange.h"

DialogExchange& D() {
    static DialogExchange exchange;
    return exchange;
}

void ResetExchange() { D() = DialogExchange{}; }
