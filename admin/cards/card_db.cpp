/*
 * Sends card-page database writes through the shared reference-change writer, labelled as the
 * discount cards.
 */
#include "admin/cards/card_db.h"

#include "shell/messages.h"

bool WriteCardChange(const std::function<void()>& write) { return WriteReferenceChange("the discount cards", write); }
