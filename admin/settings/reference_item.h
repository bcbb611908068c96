#pragma once
// The reference lists of the settings pages (staff, cook stations,
// establishments, discount steps, card holders, menu languages): their rows
// from the model, and the selection of one entry with its editors filled.
class QTreeWidget;
class QWidget;

// Fills every reference list found below root from its model list.
void FillReferenceLists(QWidget* root);

// Selects entry `index` (cut to the last one) of the list and fills the
// editors of that entry; the status text of the station list is
// written on every way out.
void ShowReferenceItem(int index, QTreeWidget* list);
