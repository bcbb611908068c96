/*
 * Reads and writes the TABEL rows of the current establishment, taking its ID from the settings at
 * each call. Both selects join OB for the worker's name and go through ReadRow, which fills
 * missing counted times from the registration times. Keys come from the insert's RETURNING. The
 * update and delete report whether a row with that key was hit.
 */
#include "core/db/timesheet_db.h"

#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/settings/settings.h"

namespace {
// The column list both selects share; OB.NAME is aliased OBNAME so it does not clash with
// TABEL.NAME.
const QString kColumns = QStringLiteral("TABEL.ID, TABEL.IDOB, TABEL.NAME, OB.NAME as OBNAME, TABEL.DATREGP, "
                                        "TABEL.DATPRIH, TABEL.DATREGU, TABEL.DATUHOD");

TimesheetRow ReadRow(const DbQuery& q) {
    TimesheetRow r;
    r.ID = q.intField(QStringLiteral("ID"));
    r.IDOB = q.intField(QStringLiteral("IDOB"));
    r.Name = q.textField(QStringLiteral("NAME"));
    // Through the left join, a worker gone from OB also gives an empty OBNAME, so the name stays
    // empty.
    if (r.Name.isEmpty())
        r.Name = q.textField(QStringLiteral("OBNAME"));
    r.DatRegP = q.realField(QStringLiteral("DATREGP"));
    r.DatPrih = q.realField(QStringLiteral("DATPRIH"));
    r.DatRegU = q.realField(QStringLiteral("DATREGU"));
    r.DatUhod = q.realField(QStringLiteral("DATUHOD"));
    // Rows written without the counted times count from the registrations.
    if (r.DatPrih <= 0)
        r.DatPrih = r.DatRegP;
    // A leave of 0 or below takes DatRegU, so a row with no leave registered keeps both leave
    // times at 0.
    if (r.DatUhod <= 0)
        r.DatUhod = r.DatRegU;
    return r;
}

QString Zav() { return SqlInt(TheSettings().CurZavedId); }
} // namespace

bool LatestTimesheetRow(qint32 workerId, TimesheetRow& row) {
    // "first 1" with a descending key order picks the row with the highest ID; row is left
    // untouched when nothing is found.
    DbQuery q(QStringLiteral("select first 1 ") + kColumns +
              QStringLiteral(" from TABEL left join OB on TABEL.IDOB=OB.ID where TABEL.ID_ZAV=") + Zav() +
              QStringLiteral(" and TABEL.IDOB=") + SqlInt(workerId) + QStringLiteral(" order by TABEL.ID desc"));
    const bool found = q.execFirst();
    if (found)
        row = ReadRow(q);
    q.finish();
    return found;
}

qint32 InsertTimesheetArrival(qint32 workerId, const QString& name, TDateTime registered, TDateTime arrival) {
    DbQuery q(QStringLiteral("insert into TABEL (ID_ZAV, IDOB, DATREGP, DATPRIH, NAME) values (:f0, :f1, :f2, :f3, "
                             ":f4) returning ID"));
    q.setInt(0, TheSettings().CurZavedId);
    // The worker's key is written only when positive, and the name only when not empty, after
    // being cut to 150 characters.
    q.setIntIfPositive(1, workerId);
    q.setTime(2, registered);
    q.setTime(3, arrival);
    q.setTextIfNotEmpty(4, name.left(150));
    q.exec();
    const qint32 id = q.intField(QStringLiteral("ID"));
    q.finish();
    return id;
}

bool StoreTimesheetLeave(qint32 id, TDateTime registered, TDateTime leave) {
    DbQuery q(QStringLiteral("update TABEL set DATREGU=:f0, DATUHOD=:f1 where ID=") + SqlInt(id));
    q.setTime(0, registered);
    q.setTime(1, leave);
    q.exec();
    // No row has that key when 0 rows were affected.
    const int n = q.rowsAffected();
    q.finish();
    return n > 0;
}

bool DeleteTimesheetRow(qint32 id) {
    return DbExecCount(QStringLiteral("delete from TABEL where ID=") + SqlInt(id)) > 0;
}

std::vector<TimesheetRow> LoadTimesheetRows(TDateTime start, TDateTime end) {
    // The arrival is DATPRIH, or DATREGP when DATPRIH is null, and both bounds are inclusive. Rows
    // with a null DATREGU are taken whatever their date, so a shift still open from an earlier day
    // is listed.
    DbQuery q(QStringLiteral("select ") + kColumns +
              QStringLiteral(" from TABEL left join OB on TABEL.IDOB=OB.ID where TABEL.ID_ZAV=") + Zav() +
              QStringLiteral(" and ((coalesce(TABEL.DATPRIH, TABEL.DATREGP)>=") + SqlReal(start) +
              QStringLiteral(" and coalesce(TABEL.DATPRIH, TABEL.DATREGP)<=") + SqlReal(end) +
              QStringLiteral(") or TABEL.DATREGU is null) order by TABEL.ID"));
    q.exec();
    std::vector<TimesheetRow> rows;
    while (q.next())
        rows.push_back(ReadRow(q));
    q.finish();
    return rows;
}
