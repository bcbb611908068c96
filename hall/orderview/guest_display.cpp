/*
 * Passes order lines and amounts to the guest display service, and does nothing without one.
 */
#include "hall/orderview/guest_display.h"

#include "core/model/records.h"
#include "core/settings/money.h"
#include "core/text/ui_text.h"
#include "core/text/ui_line_ids.h"
#include "shell/services.h"

// The line amount is RoundMoney of quantity times price; 2 at 1.5 shows 3.
void DisplayLineAndTotal(const AListStolB& line, double total) {
    if (GuestDisplay* display = GuestDisplayService())
        display->showItemAndTotal(line.Naim, UiLine(UiLineId::Total) + QStringLiteral(": "), total,
                                  RoundMoney(line.Kol * line.Cena));
}

void DisplayTextsAndAmount(const QString& text1, const QString& text2, const QString& text3, double amount) {
    if (GuestDisplay* display = GuestDisplayService())
        display->showTextsAndAmount(text1, text2, text3, amount);
}
