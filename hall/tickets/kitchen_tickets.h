#pragma once
// The kitchen and bar tickets of an order: the service check that sends the
// dishes not yet printed to the cook stations and the role printers, the
// ticket procedures it shares with the refusal tickets of order editing, and
// the store of an order before its bill in network mode.
//
// A line counts as printed (BilPet := Kol) only once the ticket that lists
// it has printed; a printer failure leaves its lines unprinted, so the next
// service check prints them again. Failures are collected while the other
// tickets print and reported once at the end. A ticket of an order without
// a worker leaves out the layout's lines that show only the worker (the
// built-in "[dolznost]: [rabotnik]"), so no bare ":" is printed.
#include "core/base/types.h"
#include "core/model/records.h"
#include "hall/editing/editing_seams.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

struct AListStol;
struct AListStolB;

// The role codes of the tickets; a station ticket passes kStationTicket.
inline constexpr int kStationTicket = 99;

// The four roles a ticket is printed for, as an order line carries them
// (AListStolB::Otvets).
enum class TicketRole : quint8 { Kitchen = 0, Bar = 1, Waiter = 2, Cashier = 3 };
inline constexpr TicketRole kTicketRoles[] = {TicketRole::Kitchen, TicketRole::Bar, TicketRole::Waiter,
                                              TicketRole::Cashier};

// One ticket: the order it is for (table and order index), whose lines it
// lists (a role's, or a cook station's for a station ticket), the printer it
// goes to and its rows, which the service check takes from the order and a
// refusal brings along.
struct TicketJob {
    qint32 table = 0;
    quint8 order = 0;
    TicketRole role = TicketRole::Kitchen;
    bool stationTicket = false; // role code 99: the lines of `station`
    qint32 station = 0;
    QString printer;
    std::vector<AListZakPr> rows;
    QString title;
    QString templateFile; // a station ticket's own layout in the picture folder
    // A refusal ticket names the check its lines came from, which may have
    // been emptied or left since.
    std::optional<RefusalOrigin> refusedFrom;
};
// The role code of the job's lines: the role, or kStationTicket.
int TicketRoleCode(const TicketJob& job);

// With both printers of a role on: what one of them still owes of a line
// because its last ticket did not print while the other one's did.
struct OwedTicketLine {
    qint32 table = 0;
    int order = 0;
    const AListStolB* line = nullptr; // compared only, with the dish and its name
    qint32 dish = 0;
    QString name;
    double first = 0, second = 0;
};

struct TicketState {
    QStringList failures; // the printer errors of the current run
    std::vector<OwedTicketLine> owed;
};
TicketState& TheTicketState();
void ResetTicketState();
// What the printers owe, kept in the program folder ("tickets_owed.json")
// whenever a service check changes it, read again once the state file is
// read at start: entries whose line is no longer there are dropped.
void LoadOwedTickets();

// The service check of CurStol / CurZak (see above). Printer failures are
// shown at the end; the run goes on with the other tickets.
void PrintOrderTickets();
// Which printer of a role with both printers on a ticket goes to: such a
// ticket lists, besides what was never printed, what that printer still owes
// (TicketState::owed), and marks nothing.
enum class TicketPrinterOfPair { None, First, Second };
// Whether the job's order has something for its role and, when so, prints
// its ticket. Answers whether a ticket printed.
bool PrintRoleTicket(TicketJob job, bool keepUnprinted, bool rowsReady,
                     TicketPrinterOfPair pair = TicketPrinterOfPair::None);
// Prints one ticket of the job's order: with `rowsReady` the job's rows,
// else the rows taken from the order's lines of the job, which are marked
// printed once the ticket is out (unless `keepUnprinted` or a pair printer).
// Answers whether it printed. Throws ReportError when the printer or the
// print fails (the lines then stay unprinted).
bool PrintKitchenTicket(TicketJob job, bool keepUnprinted, bool rowsReady,
                        TicketPrinterOfPair pair = TicketPrinterOfPair::None);
// Prints exactly the job's rows on its printer with the variables of its
// order; false when the order is not there, there is no row or no copy.
// Throws ReportError as above.
bool PrintTicketJob(const TicketJob& job);

// Whether an order line belongs to the ticket of `role` (kStationTicket for a
// station ticket) and `station`. With stations in use a station ticket holds
// its station's lines, a role ticket the role's lines without a station
// that prints (no station, a deleted one or one without a printer).
bool LineOnTicket(const AListStolB& line, int role, qint32 station);

// The printer name a ticket goes to: a share path of this workstation,
// "\\<own address>\<share>", becomes the local printer <share>; any other
// name stays as it is.
QString LocalPrinterName(const QString& printer, const QStringList& ownAddresses);
// This workstation's own addresses (IPv4, without loopback). Tests replace
// them; an empty function puts the system's back.
QStringList OwnAddresses();
void SetOwnAddresses(std::function<QStringList()> addresses);

// The worker and the guest count of the order from the order panel, as the
// service check and the store before a bill take them. False (after its
// message) when one that is required is not chosen.
bool TakeWorkerAndGuests(AListStol& order, bool orderKeepsWorker);

// Stores the current order before its bill. Local mode: marks the hall
// changed, writes the state file and answers false. Network mode: checks the
// worker and the guest count as the service check does and writes the order
// to the database; answers whether it was stored. When the database did not
// take it, `failure` (when given) gets the reason in words.
bool SendOrderToDb(QString* failure = nullptr);

// The services of the other subsystems: the service check (TicketPrinter)
// and the refusal tickets of order editing. Installed once at start by the
// program (app/work_areas.cpp).
class RefusalTicketPrinter;
class TicketPrinter;
TicketPrinter& TheTicketPrinter();
RefusalTicketPrinter& TheRefusalTicketPrinter();
