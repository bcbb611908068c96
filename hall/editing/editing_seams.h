#pragma once
// The two outside pieces the editing handlers call: the refusal tickets of
// the kitchen and the dish dialog of an item off the menu. Each is an
// interface installed once at start; without one installed the default
// prints nothing (refusals) or says that the dialog is not available.
#include "core/base/types.h"

#include <QString>

#include <vector>

class FreeItemDialog;
struct AListBl;
struct AListKuh;
struct AListStol;
struct AListZakPr;

// The check refused lines came from, as it was before they left it: the
// removal may have emptied the order (which then loses its number) or made
// another check of the table current.
struct RefusalOrigin {
    qint32 table = 0; // index
    quint8 order = 0; // index on the table
    qint32 NChek = 0;
    TDateTime DAT_SOZD = 0;
    quint8 Klient = 0;
    QString Naim_OB;
    quint8 Otvets = 0;
};
RefusalOrigin RefusalOriginOf(qint32 table, quint8 order, const AListStol& zakaz);

// Prints a refusal ticket of the given rows (one per refused line) for the
// check the lines came from. A failure throws; the caller reports it and
// keeps what it changed.
class RefusalTicketPrinter {
public:
    virtual ~RefusalTicketPrinter() = default;
    // A cook station's ticket (role code 99) on the station's printer with
    // its template.
    virtual void printStationTicket(const AListKuh& station, const QString& title, const RefusalOrigin& from,
                                    const std::vector<AListZakPr>& rows) = 0;
    // A role's ticket (0 kitchen, 1 bar, 2 waiter, 3 cashier) on the role's
    // first or second printer.
    virtual void printRoleTicket(int role, bool secondPrinter, const QString& title, const RefusalOrigin& from,
                                 const std::vector<AListZakPr>& rows) = 0;
};

// The installed services (not owned); the defaults when none is installed.
RefusalTicketPrinter& RefusalTickets();
void InstallRefusalTicketPrinter(RefusalTicketPrinter* printer);
// The dish dialog for an item off the menu: the installed FreeItemDialog
// (shell/services.h), or one that says it is not available.
FreeItemDialog& FreeItemEditor();
