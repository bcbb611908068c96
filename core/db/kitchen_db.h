#pragma once
// What the kitchen screen reads and writes in the database (network mode):
// the open orders it follows, the stored lines of one order, and the ready
// mark of a dish. Every failure throws DbError to the caller.
#include "core/base/types.h"
#include "core/model/records.h"

#include <QString>

#include <map>
#include <tuple>
#include <vector>

// One open order row (STOL joined with the waiter's name).
struct KitchenOrderRow {
    qint32 id = 0, zav = 0, nom = 0, zak = 0, klient = 0, idOb = 0;
    TDateTime sozd = 0, izm = 0, chek = 0;
    QString waiter;
};

// The open-order condition of the kitchen: not deleted, not paid and, when
// ZakRZakK is not 0, the bill not printed.
QString KitchenOpenCondition();

// The open orders of the current establishment that carry an order index.
std::vector<KitchenOrderRow> ReadKitchenOpenOrders();
// The open orders of every establishment changed after `since`.
std::vector<KitchenOrderRow> ReadKitchenChangedOrders(TDateTime since);

// The key of every place (establishment, table, order) that holds an order
// belonging on the kitchen screen, in one read: for each place the oldest
// row, as GetKitchenOrderDbId answers it.
using KitchenPlace = std::tuple<qint32, qint32, qint32>;
std::map<KitchenPlace, qint32> ReadKitchenOrderKeys();

// One stored line of an order, with its modifier text.
struct KitchenLineRow {
    qint32 poz = 0, dish = 0, prim = 0, otv = 0, otvKuh = 0, idMod = 0, postSkid = 0;
    double kol = 0, porc = 0, cena = 0, cenaKalk = 0, kolBr = 0, got = 0;
    bool notSkid = false;
    TDateTime izm = 0, otm = 0;
    QString modif;
};
// The stored lines of order `key` in POZ order.
std::vector<KitchenLineRow> ReadKitchenLines(qint32 key);
// The stored lines of every order of `keys` (each in POZ order), in a few
// reads rather than one per order.
std::map<qint32, std::vector<KitchenLineRow>> ReadKitchenLinesOf(const std::vector<qint32>& keys);

// A dish's name, portion and unit from the menu.
struct KitchenDish {
    QString name, unit;
    double porc = 0;
};
KitchenDish ReadKitchenDish(qint32 dish);

// The name of establishment `id` (ZAVED.ZAVED), empty when none.
QString ReadEstablishmentName(qint32 id);

// The dish at `position` of order `key` is ready: its stored line gets the
// ready time and the whole quantity ready, and the order the change time, so
// the hall's next refresh takes the mark and the kitchen's next pass keeps
// it. A line that moved is found by dish, modifier and note bits among the
// lines not yet ready. One transaction; false when no stored line matched
// (nothing written). The order is taken first: one paid, deleted or moved
// meanwhile (a move marks the old order deleted and takes its lines with
// their marks) takes no mark; false then, with `orderGone` set.
bool StoreDishReady(qint32 key, const AListStolB& line, qint32 position, TDateTime time, bool* orderGone = nullptr);
