#pragma once
// The stop list by dishes: the remainder KolSL of a dish counts down as it is
// ordered; a dish that runs out may leave the menu, and in network mode the
// other workstations learn of it through the menu change stamp.
#include <QtGlobal>

struct AListBl;

// The stop list counts this dish: it is on, by dish quantity, and the dish
// is not unlimited.
bool StopListCounts(const AListBl& dish);

// A quantity (already rounded to 3 decimals) may be taken from the remainder.
bool StopListAllows(const AListBl& dish, double quantity);

// Remainder and quantity compare at 3 decimals.
bool SameQuantity(double a, double b);

// Takes the dish off sale in memory and rebuilds the dish lists. With
// `database` in network mode also switches it off in BLUDO and stamps the
// menu change, on the database thread without anyone waiting; a failure
// there is only logged.
void TakeDishOffSale(AListBl& dish, bool database);

// Counts a quantity taken for an order off the remainder: whole portions
// only (a weighed part below 1 is not counted). A dish that runs out says
// so and, with NulOtklBl, leaves the menu; in local mode the catalogue is
// marked changed so that the data file keeps the remainder.
void CountDownStopList(AListBl& dish, double quantity);
