/*
 * Writes and deletes the establishment's BRON rows for the establishment a ReservationTarget
 * names. After each change it stamps the "DAT" change with the server's time over the link or the
 * local clock, as the target chose. The one-argument overloads build the target from the settings
 * at the call.
 */
#include "core/db/reservation_db.h"

#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/settings/settings.h"

namespace {
TDateTime StampTime(const ReservationTarget& t) { return t.serverClock ? ServerClockOnLink() : NowDateTime(); }
} // namespace

ReservationTarget ReservationTargetNow() { return {TheSettings().CurZavedId, ServerNowAsksServer()}; }

// The key comes from the insert's RETURNING and is read before finish. The change stamp is written
// only after the insert succeeded.
qint32 InsertReservationRow(const AListBron& b, const ReservationTarget& target) {
    DbQuery q(QStringLiteral("insert into BRON (ID_ZAV, STOL, DAT, PRODLZ, KGOST, PRIM) values "
                             "(:f0, :f1, :f2, :f3, :f4, :f5) returning ID"));
    q.setInt(0, target.establishment);
    q.setInt(1, b.Stol);
    q.setReal(2, b.DatVrem);
    q.setInt(3, b.Prodolz);
    q.setIntIfPositive(4, b.KGost);
    q.setTextIfNotEmpty(5, b.Prim);
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    StampChangeOf(target.establishment, QStringLiteral("DAT"), StampTime(target));
    return id;
}

void DeleteReservationRow(qint32 id, const ReservationTarget& target) {
    // Deleting a key that has no row still stamps the change.
    DbExec(QStringLiteral("delete from BRON where ID=") + SqlInt(id));
    StampChangeOf(target.establishment, QStringLiteral("DAT"), StampTime(target));
}

qint32 InsertReservationRow(const AListBron& b) { return InsertReservationRow(b, ReservationTargetNow()); }

void DeleteReservationRow(qint32 id) { DeleteReservationRow(id, ReservationTargetNow()); }
