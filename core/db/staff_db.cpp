// The staff in the database: the list of the current establishment read at
// the full load, and the staff list's changes written.
#include "core/db/staff_db.h"

#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/db/catalogue_read.h"
#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/model/model.h"
#include "core/settings/settings.h"

#include <algorithm>

namespace {

// A stored name shorter than 5 characters gives no photo. Otherwise the file under FotoDir is read
// up to kMaxPictureFileSize, and a missing or unreadable file gives empty bytes.
QByteArray WorkerPhotoBytes(const AListOB& worker) {
    if (worker.Foto.size() < 5)
        return {};
    const QString path = StoredNameToPath(ThePaths().FotoDir, worker.Foto);
    if (path.isEmpty())
        return {};
    return ReadRegularFile(path, kMaxPictureFileSize).value_or(QByteArray());
}

} // namespace

// A worker without a key (ID <= 0) is inserted and one with a key updated, both through the same
// bind. A position below 1 is written as 1. Izm is cleared and the change stamped only after the
// statement ran; an error reaching the caller skips both.
void StoreStaffRow(AListOB& worker, int position, bool photoChanged) {
    if (!IsNetworkMode())
        return;
    const QByteArray photo = WorkerPhotoBytes(worker);
    auto bind = [&](DbQuery& q, bool withPhoto) {
        q.setText(0, worker.Naim_OB);
        q.setIntIfNonZero(1, worker.Otvets);
        q.setInt(2, qint64(worker.Color));
        q.setTextIfNotEmpty(3, worker.Parol);
        q.setTextIfNotEmpty(4, worker.Foto);
        // When the photo parameter is bound but no bytes were read, FOTOB is written as null.
        if (withPhoto && !photo.isEmpty())
            q.setBlob(5, photo);
        else if (withPhoto)
            q.setNull(5);
    };
    if (worker.ID <= 0) {
        // The establishment and position are put into the statement text; the worker's own fields
        // are bound as :f0 to :f5.
        DbQuery q(QStringLiteral("insert into OB (ID_ZAV, POZ, NAME, OTV, COL, PASW, FOTO, FOTOB) values (") +
                  SqlInt(TheSettings().CurZavedId) + QStringLiteral(", ") + SqlInt(std::max(1, position)) +
                  QStringLiteral(", :f0, :f1, :f2, :f3, :f4, :f5) returning ID"));
        bind(q, true);
        // execFirst makes the RETURNING row readable for the new key.
        q.execFirst();
        worker.ID = q.intField(QStringLiteral("ID"));
        q.finish();
    } else {
        // The stored photo stays unless it was changed or removed here: this
        // workstation may have no file of it.
        DbQuery q(QStringLiteral("update OB set POZ=") + SqlInt(std::max(1, position)) +
                  QStringLiteral(", NAME=:f0, OTV=:f1, COL=:f2, PASW=:f3, FOTO=:f4") +
                  (photoChanged ? QStringLiteral(", FOTOB=:f5") : QString()) + QStringLiteral(" where ID=") +
                  SqlInt(worker.ID));
        // Without photoChanged the statement has no :f5, so bind leaves parameter 5 unbound.
        bind(q, photoChanged);
        q.exec();
        q.finish();
    }
    worker.Izm = false;
    StampStaffChangeNow();
}

// The row is marked with the server's time in UDAL_DT, not deleted, and ReadStaff skips such rows.
// A worker without a key was never stored, so nothing is written for him.
void RemoveStaffRow(const AListOB& worker) {
    if (!IsNetworkMode() || worker.ID <= 0)
        return;
    DbExec(QStringLiteral("update OB set UDAL_DT=") + SqlReal(ServerNow()) + QStringLiteral(" where ID=") +
           SqlInt(worker.ID));
    StampStaffChangeNow();
}

// Positions count from 1 in ListOB order. Unstored workers take a number but get no write: with
// ListOB [stored, new, stored], the two stored rows get POZ 1 and 3. One stamp follows all the
// updates.
void StoreStaffPositions() {
    if (!IsNetworkMode())
        return;
    int pos = 0;
    for (const auto& ob : TheModel().ListOB) {
        ++pos;
        if (ob->ID > 0)
            DbExec(QStringLiteral("update OB set POZ=") + SqlInt(pos) + QStringLiteral(" where ID=") + SqlInt(ob->ID));
    }
    StampStaffChangeNow();
}

// ---- the read ----

namespace catalogue {

OwnedList<AListOB> ReadStaff(const ReadContext& c) {
    // Only workers not removed whose OTV is below 4 or null are read, in POZ order, so they come
    // back in the positions StoreStaffPositions wrote.
    return ReadRows<AListOB>(
        QStringLiteral("select ID, NAME, OTV, COL, PASW, FOTO, POZ from OB where ") + c.zavedFilter +
            QStringLiteral(" and (UDAL_DT is null) and ((OTV<4) or (OTV is null)) order by POZ"),
        [&c](AListOB& ob, const DbQuery& q) {
            ob.ID = q.intField(QStringLiteral("ID"));
            ob.Naim_OB = q.textField(QStringLiteral("NAME"));
            ob.Otvets = ToByte(q.intField(QStringLiteral("OTV")), 3);
            ob.Color = TColor(q.int64Field(QStringLiteral("COL")));
            ob.Parol = q.textField(QStringLiteral("PASW"));
            ob.Foto = q.textField(QStringLiteral("FOTO"));
            ob.Izm = false;
            // FetchPicture is called only when c.fotoBD is false.
            if (!c.fotoBD)
                FetchPicture(ob.Foto, QStringLiteral("OB"), QStringLiteral("FOTOB"), ob.ID, false);
        },
        "staff");
}

} // namespace catalogue
