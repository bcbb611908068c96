#pragma once
// The rows of the card-holder list ListView_DK. A restaurant may have ten
// thousand holders and the list is filled again after every save and
// delete, so a row keeps only what it shows of its holder, as the fill found
// it, and makes its texts when they are asked for: painting asks only for
// the rows in sight. The texts are those the row would have been given at
// the fill; a text set on a row afterwards is the one it shows.
#include "core/model/records.h"

#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

// The list's columns: "№" and the 12 after it.
inline constexpr int HolderListColumns = 13;

// One row for each holder, in list order, for QTreeWidget::addTopLevelItems.
QList<QTreeWidgetItem*> MakeHolderRows(const OwnedList<AListKlSkid>& holders);
