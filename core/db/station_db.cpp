/*
 * Writes cook stations to KUH in network mode. StoreStationRow inserts or updates a station,
 * carrying its ticket template file. RemoveStationRow marks a station removed and clears it from
 * BLUDO. StoreStationPositions rewrites POZ in list order. Each write ends with the staff change
 * stamp. IDbd holds the database key; a station not yet stored has IDbd <= 0 and an ID that dishes
 * may already name.
 */
#include "core/db/station_db.h"

#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/text/dates.h"

#include <algorithm>

namespace {

// The template's bytes, and the file's modification time as a TDateTime.
struct TemplateFile {
    QByteArray bytes;
    TDateTime time = 0;
};

// Returns an empty template when FilChk has no bare file name or the file under FotoDir cannot be
// read within kMaxPictureFileSize.
TemplateFile ReadTemplate(const AListKuh& station) {
    TemplateFile t;
    const QString bare = BareFileName(station.FilChk);
    if (bare.isEmpty())
        return t;
    FileProbe probe;
    const std::optional<QByteArray> bytes = ReadRegularFile(ThePaths().FotoDirBS + bare, kMaxPictureFileSize, &probe);
    if (!bytes)
        return t;
    t.bytes = *bytes;
    t.time = ToDateTime(probe.modified.toLocalTime());
    return t;
}

} // namespace

void StoreStationRow(AListKuh& station, int position) {
    if (!IsNetworkMode())
        return;
    const TemplateFile tmpl = ReadTemplate(station);
    auto bind = [&](DbQuery& q) {
        q.setText(0, station.Povar);
        q.setInt(1, qint64(station.Color));
        q.setTextIfNotEmpty(2, station.Parol);
        q.setTextIfNotEmpty(3, station.Printr);
        q.setTextIfNotEmpty(4, station.FilChk);
        // Without template bytes, FCHEK and DCHEK are both written as null.
        if (!tmpl.bytes.isEmpty()) {
            q.setBlob(5, tmpl.bytes);
            q.setTime(6, tmpl.time);
        } else {
            q.setNull(5);
            q.setNull(6);
        }
    };
    // A position below 1 is written as 1.
    const QString pos = SqlInt(std::max(1, position));
    if (station.IDbd <= 0) {
        DbQuery q(
            QStringLiteral("insert into KUH (ID_ZAV, POZ, NAME, COL, PASW, PRINTER, NCHEK, FCHEK, DCHEK) values (") +
            SqlInt(TheSettings().CurZavedId) + QStringLiteral(", ") + pos +
            QStringLiteral(", :f0, :f1, :f2, :f3, :f4, :f5, :f6) returning ID"));
        bind(q);
        q.execFirst();
        station.IDbd = q.intField(QStringLiteral("ID"));
        q.finish();
        // Dishes given the station before it was stored follow its new ID.
        if (station.ID != station.IDbd)
            for (const auto& tip : TheModel().ListTip)
                for (const auto& dish : tip->Bludi)
                    if (dish->OtvKuh == station.ID)
                        dish->OtvKuh = station.IDbd;
        // ID takes the database key in either case. For example, with local ID 7 and key 42, the
        // dishes whose OtvKuh was 7 were already set to 42.
        station.ID = station.IDbd;
    } else {
        DbQuery q(
            QStringLiteral("update KUH set POZ=") + pos +
            QStringLiteral(", NAME=:f0, COL=:f1, PASW=:f2, PRINTER=:f3, NCHEK=:f4, FCHEK=:f5, DCHEK=:f6 where ID=") +
            SqlInt(station.IDbd));
        bind(q);
        q.exec();
        q.finish();
    }
    station.Izm = false;
    StampStaffChangeNow();
}

void RemoveStationRow(const AListKuh& station) {
    if (!IsNetworkMode() || station.IDbd <= 0)
        return;
    // One time serves both updates, so the station's UDAL_DT and the dishes' DAT_IZM carry the
    // same value.
    const TDateTime now = ServerNow();
    DbExec(QStringLiteral("update KUH set UDAL_DT=") + SqlReal(now) + QStringLiteral(" where ID=") +
           SqlInt(station.IDbd));
    // Every dish naming the station loses it, and its DAT_IZM records the change.
    DbExec(QStringLiteral("update BLUDO set OTVKUH=null, DAT_IZM=") + SqlReal(now) + QStringLiteral(" where OTVKUH=") +
           SqlInt(station.IDbd));
    StampStaffChangeNow();
}

// Positions count from 1 in ListKuh order; unstored stations take a number but get no write. One
// stamp follows all the updates.
void StoreStationPositions() {
    if (!IsNetworkMode())
        return;
    int pos = 0;
    for (const auto& k : TheModel().ListKuh) {
        ++pos;
        if (k->IDbd > 0)
            DbExec(QStringLiteral("update KUH set POZ=") + SqlInt(pos) + QStringLiteral(" where ID=") +
                   SqlInt(k->IDbd));
    }
    StampStaffChangeNow();
}
