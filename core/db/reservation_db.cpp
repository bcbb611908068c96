#include "core/db/reservation_db.h"

#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/settings/settings.h"

qint32 InsertReservationRow(const AListBron& b) {
    DbQuery q(QStringLiteral("insert into BRON (ID_ZAV, STOL, DAT, PRODLZ, KGOST, PRIM) values "
                             "(:f0, :f1, :f2, :f3, :f4, :f5) returning ID"));
    q.setInt(0, TheSettings().CurZavedId);
    q.setInt(1, b.Stol);
    q.setReal(2, b.DatVrem);
    q.setInt(3, b.Prodolz);
    q.setIntIfPositive(4, b.KGost);
    q.setTextIfNotEmpty(5, b.Prim);
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    StampChangeNow(QStringLiteral("DAT"));
    return id;
}

void DeleteReservationRow(qint32 id) {
    DbExec(QStringLiteral("delete from BRON where ID=") + SqlInt(id));
    StampChangeNow(QStringLiteral("DAT"));
}
