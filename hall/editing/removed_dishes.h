#pragma once
// What follows a dish out of an order: the journal of removed dishes
// (ListUdalBl, kept in the history file) with its event, the return of the
// quantity to the stop list, and the refusal tickets that tell the kitchen.
#include "core/base/types.h"
#include "hall/editing/editing_seams.h"

#include <QString>
#include <vector>

struct AListStol;
struct AListStolB;

// The line's role keeps the journal (VUchetUdalK/B/O/Ks by Otvets).
bool RoleKeepsJournal(const AListStolB& line);

// Who removes a dish: the worker logged in to the hall when workers log in
// with their own passwords, else the order's worker.
struct RemovalWorker {
    QString name;
    qint32 staffId = 0;
};
RemovalWorker CurrentRemovalWorker(const AListStol& order);

// The reason of a removal: DialogText and DialogValue2 after the removal
// dialog (asked only with VUchetUdalPS on). False when it was cancelled.
struct RemovalReason {
    QString text;
    quint8 writtenOff = 0;
};
bool AskRemovalReason(RemovalReason& reason);

// Appends one journal entry (the current table) and logs event 38.
void AddJournalEntry(const AListStol& order, const AListStolB& line, double quantity, TDateTime time,
                     const RemovalWorker& worker, const RemovalReason& reason);
// Writes the history file; a failure is logged and the entry stays in memory.
void SaveJournal();

// The journal entry of a removal: only for a line whose role keeps the
// journal. False only when the reason dialog was cancelled.
bool RecordRemovedDish(const AListStol& order, const AListStolB& line, double quantity, TDateTime time);

// Local mode, the stop list by dishes on, a menu dish that is not unlimited:
// the quantity goes back to its remainder, and a dish off sale comes back.
void ReturnToStopList(const AListStolB& line, double quantity);

// A refused quantity of one line, kept so that it can be printed after the
// line itself is gone.
struct RefusalJob {
    quint8 role = 0;
    qint32 station = 0;
    double porc = 0;
    QString edIzm;
    QString name;
    quint8 prim = 0;
    QString modif;
    qint32 idModif = 0;
    double quantity = 0;
};
RefusalJob MakeRefusalJob(const AListStolB& line, double quantity);

// The refusal tickets of one line (cook station, then the roles' first and
// second printers). A failed print is reported; nothing is undone. Answers
// false when a ticket failed.
bool PrintLineRefusal(const RefusalJob& job, const RefusalOrigin& from);
// The refusal tickets of a whole order's printed lines, by station and role.
bool PrintOrderRefusal(const std::vector<RefusalJob>& jobs, const RefusalOrigin& from);
