#pragma once
// "Импортировать из Excel" (Import_E) of the type list's pop-up menu: the
// dishes of the selected type replaced by the rows of a spreadsheet (.xlsx or
// .xls). Columns: name, price, portion, unit, role, barcode; the first row
// whose first cell is empty ends the list. The whole sheet is read first, and
// the type changes only when that succeeded.
#include "core/model/records.h"

#include <memory>
#include <vector>

class SheetData;

// The dishes the rows of the sheet describe, in order (new dishes: ID 0, on
// sale, changed; units found or added by name).
std::vector<std::unique_ptr<AListBl>> DishesFromSheet(const SheetData& sheet);

// The command: the file chosen in the open dialog, read, and the type's dishes
// replaced; a file that cannot be read, or whose first cell is empty, leaves
// the type as it was and says so. Imported barcodes that another dish already
// carries are listed afterwards.
void Import_EClick();
