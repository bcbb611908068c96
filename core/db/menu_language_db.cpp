/*
 * Writes a menu language into MYZIK and marks it deleted there. SaveMenuLanguageRow chooses insert
 * or update by IDbd, and both statements hand five parameters in a row to BindFiles. BindFiles
 * reads the flag and the check template through PictureFolderFile. Every write ends with the "DAT"
 * stamp.
 */
#include "core/db/menu_language_db.h"

#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/settings/settings.h"

namespace {

// The bytes of a file of the picture folder named by a stored name; empty
// when there is none.
QByteArray PictureFolderFile(const QString& storedName, TDateTime* time = nullptr) {
    // Only the bare form of the stored name is looked up in the picture folder. An empty path
    // gives no bytes.
    const QString path = StoredNameToPath(ThePaths().FotoDir, BareFileName(storedName));
    if (path.isEmpty())
        return {};
    FileProbe probe;
    // When ReadRegularFile gives nothing (it is capped at kMaxPictureFileSize), the result is
    // empty, and callers treat that as no file.
    std::optional<QByteArray> bytes = ReadRegularFile(path, kMaxPictureFileSize, &probe);
    if (!bytes)
        return {};
    // The caller's time is set only when a file was read. Otherwise it keeps its own value, 0 in
    // BindFiles.
    if (time)
        *time = ToDateTime(probe.modified.toLocalTime());
    return *bytes;
}

// Fills parameters first to first+4: flag name, flag bytes, template name, template bytes,
// template time. The insert passes 2 (:f2..:f6) and the update passes 1 (:f1..:f5).
void BindFiles(DbQuery& q, const AListMYzik& y, int first) {
    TDateTime chekTime = 0;
    const QByteArray flag = PictureFolderFile(y.Flag);
    const QByteArray chek = PictureFolderFile(y.Chek, &chekTime);
    q.setTextIfNotEmpty(first, BareFileName(y.Flag));
    if (!flag.isEmpty())
        q.setBlob(first + 1, flag);
    // The template's name is bound only when its bytes were read. The flag's name is bound even
    // when its file is missing.
    q.setTextIfNotEmpty(first + 2, chek.isEmpty() ? QString() : BareFileName(y.Chek));
    if (!chek.isEmpty()) {
        q.setBlob(first + 3, chek);
        q.setTime(first + 4, chekTime);
    }
}

} // namespace

void SaveMenuLanguageRow(AListMYzik& y) {
    // An IDbd of 0 or below counts as no row yet.
    if (y.IDbd <= 0) {
        DbQuery q(QStringLiteral("insert into MYZIK (ID_ZAV, NAME, NFLAG, FLAG, NCHEK, FCHEK, DCHEK) values "
                                 "(:f0, :f1, :f2, :f3, :f4, :f5, :f6) returning ID"));
        q.setInt(0, TheSettings().CurZavedId);
        q.setTextIfNotEmpty(1, y.Name);
        BindFiles(q, y, 2);
        q.exec();
        // The key from "returning ID" is read before finish().
        const qint32 id = q.intField(QStringLiteral("ID"));
        q.finish();
        y.ID = id;
        y.IDbd = id;
    } else {
        DbQuery q(QStringLiteral("update MYZIK set NAME=:f0, NFLAG=:f1, FLAG=:f2, NCHEK=:f3, FCHEK=:f4, DCHEK=:f5 "
                                 "where ID=") +
                  SqlInt(y.IDbd));
        q.setTextIfNotEmpty(0, y.Name);
        BindFiles(q, y, 1);
        q.exec();
        q.finish();
    }
    // Reached only when exec did not throw, so a failed write leaves Izm set.
    y.Izm = false;
    StampChangeNow(QStringLiteral("DAT"));
}

void DeleteMenuLanguageRow(const AListMYzik& y) {
    if (y.IDbd <= 0)
        return;
    // The row stays in MYZIK. Only UDAL_DT is set, to ServerNow's value.
    DbExec(QStringLiteral("update MYZIK set UDAL_DT=") + SqlReal(ServerNow()) + QStringLiteral(" where ID=") +
           SqlInt(y.IDbd));
    StampChangeNow(QStringLiteral("DAT"));
}
