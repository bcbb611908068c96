#pragma once
// Applying a discount card to the current order: "Дисконтная Карта"
// (ButtonLabel_DK, Ctrl+Shift+K) through the card dialog, and the card of a
// scanned code.
#include <QString>

struct CardHolderFound;

// Puts the card's discount, advance, holder and code on the current order,
// shows it on the customer display and journals event 36. `writeToDb`
// has the refresh store the order at once, off the UI thread (a scanned
// card). False when another workstation holds the order.
bool PutCardOnOrder(const QString& code, qint32 discount, double advance, qint32 holderId, bool writeToDb);

// The card dialog for the current order; an unknown code changes nothing and
// is told. Only in the hall, with ButtonLabel_DK shown, for an order that is
// not a delivery and has lines.
void ApplyCardToOrder();
// The button's handler: the network timer paused, ApplyCardToOrder, one
// refresh, the timer by the sync rule, the focus back to the input field.
void ButtonLabel_DKClick();

// The message for a card code that names no holder.
void ReportUnknownCard(const QString& code);
