#pragma once
// The check tabs of the current table (PageControlKZ): one tab per order
// that holds lines, plus the order shown last. Each tab keeps its order index
// as tab data, so nothing has to be read back from a caption.
#include <QString>

// " " + the table's name or number + "." + (order + 1) + " ".
QString CheckTabCaption(int table, int order);

// Rebuilds the tabs of a table; answers how many were made.
int RebuildCheckTabs(int table);

int CheckTabCount();
// The order of tab `tab` (-1 when there is no such tab).
int CheckTabOrder(int tab);
// The tab of order `order` (-1 when it has none).
int CheckTabOfOrder(int order);
// The order of the active tab (-1 when there is none).
int ActiveCheckTabOrder();
// Makes the tab of `order` active without running the tab-switch handler.
void SetActiveCheckTab(int order);

// Inserts the tab of `order` of the current table at its place among the
// tabs (by order index) and answers its position; an existing tab is kept.
int InsertCheckTab(int order);
// Removes the tab of `order` (no tab-switch handler runs).
void RemoveCheckTab(int order);
// Gives the tab of `order` the printed-bill look (picture and PslPet colour)
// or the unprinted one (Neopl colour).
void SetCheckTabPrinted(int order, bool printed);

// A click on a check tab: that order becomes current.
void PageControlKZChange(int tab);
