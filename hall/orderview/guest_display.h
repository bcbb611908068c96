#pragma once
// What the hall shows on the customer display facing the guest (through the
// cash desk's display service; nothing without one).
#include <QString>

struct AListStolB;

// An order line's dish with its amount (quantity × price) over "Итого: " and
// the order's total, after a dish was added or a quantity changed.
void DisplayLineAndTotal(const AListStolB& line, double total);
// Two texts over a third with an amount (a discount, a service charge, a card).
void DisplayTextsAndAmount(const QString& text1, const QString& text2, const QString& text3, double amount);
