#pragma once
// The table buttons the hall shows in its list of tables, as a waiter sees
// them.
#include "hall/tables/table_buttons.h"

#include <QWidget>

inline int ShownTableButtons(const QWidget& window) {
    int shown = 0;
    for (const TableButton* b : window.findChildren<TableButton*>())
        shown += b->kind() == TableButton::List && !b->isHidden() ? 1 : 0;
    return shown;
}
