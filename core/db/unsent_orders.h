#pragma once
// Orders changed here that the server has not taken yet (network mode), kept
// across a restart of the program. The state file keeps an order's lines but
// not that it waits to be written, nor the copy of the stored order it was
// changed from; without them the first refresh after a start would take the
// stored order in place of the one here. This file, beside the state file,
// keeps for every such order its place, its key, its change time and that
// copy, so the start merges what was entered here into the stored order as a
// running program does. Owner-only, replaced atomically; no file means
// nothing waits.
#include <QString>

// ExeDirBS + "unsent_orders.json".
QString UnsentOrdersPath();

// Writes the file from the hall: every order of the shown tables that has
// lines and waits to be written; none removes the file. Network mode only
// (elsewhere nothing is done). False when it could not be written (logged).
bool SaveUnsentOrders();

// At start, after the state file was read: each order of the file found at
// its place with the same creation time waits to be written again, with its
// key, change time and copy of the stored order. A file that cannot be read
// is set aside and told once; the orders of it that could be read whole are
// restored, and the file is written again with them. Answers how many orders
// were restored.
int RestoreUnsentOrders();

// After a refresh wrote the changed orders: the file goes once no order it
// keeps waits any longer (every one stored, or gone from its place).
void ForgetStoredUnsentOrders();
