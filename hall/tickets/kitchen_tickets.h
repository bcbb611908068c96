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
    qint32 TicketStol = 0; // the table the ticket procedures work on
    quint8 TicketZak = 0;  // and its order
    QStringList failures;  // the printer errors of the current run
    std::vector<OwedTicketLine> owed;
    // A refusal ticket names the check its lines came from, which may have
    // been emptied or left since.
    std::optional<RefusalOrigin> refusedFrom;
};
TicketState& TheTicketState();
void ResetTicketState();

// The service check of CurStol / CurZak (see above). Printer failures are
// shown at the end; the run goes on with the other tickets.
void PrintOrderTickets();
// Whether the order of TicketStol / TicketZak has something for the role
// and, when so, prints its ticket. Answers whether a ticket printed.
// Which printer of a role with both printers on a ticket goes to: such a
// ticket lists, besides what was never printed, what that printer still owes
// (TicketState::owed), and marks nothing.
enum class TicketPrinterOfPair { None, First, Second };
bool PrintRoleTicket(int role, qint32 station, const QString& printer, bool keepUnprinted, bool rowsReady,
                     const QString& title, const QString& templateFile,
                     TicketPrinterOfPair pair = TicketPrinterOfPair::None);
// Builds and prints one ticket of TicketStol / TicketZak; answers whether it
// printed. Throws ReportError when the printer or the print fails (the lines
// then stay unprinted).
bool PrintKitchenTicket(int role, qint32 station, const QString& printer, bool keepUnprinted, bool rowsReady,
                        const QString& title, const QString& templateFile,
                        TicketPrinterOfPair pair = TicketPrinterOfPair::None);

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
