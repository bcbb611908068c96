#pragma once
// Table reservations: the list of all reservations (ListBron), the check
// every 59 seconds that marks a booked table on the hall screen around its
// time and drops a reservation once it is over, adding and deleting one (in
// network mode also as rows of BRON), and the pop-up item that opens the
// booking dialog.
#include "core/model/records.h"

#include <QString>

class TAForm1;

// A minute of the marking window (PredBron) and an hour of a reservation.
inline constexpr double ReservationMinute = 0.0007;
inline constexpr double ReservationHour = 0.041666666;

// One pass over ListBron at the workstation time (NowDateTime; nothing
// unless IspBronStol is on): over ones are dropped and their tables unmarked;
// tables within the window of their reservation are marked (ID_Bron, hint
// texts, colour CvBron).
void ReservationTick();

// Whether a new reservation from `start` for `hours` collides with an
// existing one: the two time spans share any moment (a booking that encloses
// another collides too). Touching ends do not collide.
bool ReservationsOverlap(TDateTime start, int hours, TDateTime existStart, int existHours);
// The first reservation of that table in ListBron that collides, or nullptr.
const AListBron* ConflictingReservation(qint32 table, TDateTime start, int hours);

// The date and time of a reservation as the lists show it: "dd.mm.yyyy
// hh:nn:ss", the date alone plus " 00:00" at exactly midnight.
QString ReservationTimeText(TDateTime t);

// Adds a reservation to ListBron (note cleaned by SanitizeSqlText): in
// network mode its BRON row is written first and gives the key (the user
// waits for it in the wait of shell/db_wait.h), else the key is the highest
// of the list + 1. Database errors throw DbError and nothing is added;
// nothing either when the user gave up waiting (null).
AListBron* AddReservation(qint32 table, TDateTime start, int hours, int guests, const QString& note);
// Deletes the reservation of that key from ListBron (and, in network mode,
// first its BRON row, in the same wait); the table it marks is unmarked and
// redrawn. Database errors throw DbError and nothing is deleted.
enum class ReservationDeleted { Deleted, NotFound, Stopped /* the user gave up waiting: it stays */ };
ReservationDeleted DeleteReservation(qint32 id);

// The pop-up item "Бронировать столик" (Ctrl+B): the reservation password,
// the booking dialog, the hints again, one refresh.
void Bron_StolClick();

// Makes the pop-up item, connects Timer_Bron and installs the check as the
// hall's reservation hook.
void InstallReservations(TAForm1& form);
