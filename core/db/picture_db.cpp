// The pictures of the database's rows: the photo and picture blobs of the
// dishes, card holders and staff read and cleared, and the picture folder the
// catalogue reads fetch the pictures and ticket templates of rows into (only
// under bare file names).
#include "core/db/picture_db.h"

#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/db/catalogue_read.h"
#include "core/db/db_common.h"
#include "core/db/db_query.h"
#include "core/db/db_thread.h"
#include "core/storage/safe_file.h"
#include "core/text/numbers.h"

std::optional<QByteArray> ReadRowPicture(const QString& table, qint32 id) {
    DbQuery q(QStringLiteral("select ID, FOTOB from ") + table + QStringLiteral(" where ID=") + SqlInt(id));
    if (!q.execFirst())
        return std::nullopt;
    QByteArray blob = q.blobField(QStringLiteral("FOTOB"));
    q.finish();
    return blob;
}

QByteArray ReadDishBigPicture(qint32 id) {
    DbQuery q(QStringLiteral("select FOTOS from BLUDO where ID=") + SqlInt(id));
    q.execFirst();
    QByteArray blob = q.blobField(QStringLiteral("FOTOS"));
    q.finish();
    return blob;
}

void ReadStaffPictureRow(qint32 id, QString& foto, QByteArray& blob) {
    DbQuery q(QStringLiteral("select FOTO, FOTOB from OB where ID=") + SqlInt(id));
    q.execFirst();
    foto = q.textField(QStringLiteral("FOTO"));
    blob = q.blobField(QStringLiteral("FOTOB"));
    q.finish();
}

void ClearDishPictures(qint32 id) {
    DbExec(QStringLiteral("update BLUDO set FOTOB=null, SIZEB=null, FOTOS=null, SIZES=null, FOTOM=null, "
                          "RASSH=null where ID=") +
           SqlInt(id));
}

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace catalogue;

namespace {

QString PicturePath(const QString& bareName) { return ThePaths().FotoDirBS + bareName; }

// Where a row's picture or template name goes in the picture folder; a name
// that is not a bare file name is cleared and the path is empty.
QString PicturePathOrClear(QString& name) {
    const QString bare = PictureFileName(name);
    if (bare.isEmpty()) {
        name.clear();
        return {};
    }
    return PicturePath(bare);
}

bool LooksLikeJpeg(const QByteArray& b) {
    return b.size() > 3 && uchar(b[0]) == 0xFF && uchar(b[1]) == 0xD8 && uchar(b[2]) == 0xFF;
}
bool LooksLikePng(const QByteArray& b) { return b.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)); }

void SetFileTime(const QString& path, TDateTime t) {
    if (t <= 9999)
        return;
    SetRegularFileTime(path, FromDateTime(t));
}

} // namespace

namespace catalogue {

void EnsurePictureFolder() { QDir().mkpath(ThePaths().FotoDir); }

// The blob `column` of the row `id` of `table` (empty when there is none).
QByteArray ReadBlob(const QString& table, const QString& column, qint32 id) {
    DbQuery q(QStringLiteral("select ") + column + QStringLiteral(" from ") + table + QStringLiteral(" where ID=") +
              SqlInt(id));
    q.execFirst();
    const QByteArray blob = q.blobField(column);
    q.finish();
    return blob;
}

// The picture rule of staff, card holders and flags: only when the name is
// longer than 4 characters and no such file is in the picture folder, the
// blob is read; 100 bytes or less clears the name, a larger picture of the
// expected kind is saved under it. An unusable name or picture clears it.
void FetchPicture(QString& name, const QString& table, const QString& column, qint32 id, bool png) {
    if (name.size() <= 4)
        return;
    const QString path = PicturePathOrClear(name);
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    const QByteArray blob = ReadBlob(table, column, id);
    if (blob.size() <= 100 || !(png ? LooksLikePng(blob) : LooksLikeJpeg(blob))) {
        name.clear();
        return;
    }
    if (!TryWriteFileAtomic(path, blob, kOwnerOnly))
        name.clear();
}

// A ticket or receipt template from a row into the picture folder, with the
// row's template time as the file's time. An unusable name is cleared.
void FetchTemplate(QString& name, const QString& table, qint32 id, TDateTime time, bool onlyWhenOlder) {
    if (name.isEmpty())
        return;
    const QString path = PicturePathOrClear(name);
    if (path.isEmpty())
        return;
    if (onlyWhenOlder) {
        const QFileInfo info(path);
        if (info.exists() && (time <= 9999 || ToDateTime(info.lastModified()) >= time))
            return;
    }
    const QByteArray blob = ReadBlob(table, QStringLiteral("FCHEK"), id);
    if (blob.isEmpty())
        return; // nothing stored: an existing file is better than an empty one
    if (TryWriteFileAtomic(path, blob, kOwnerOnly))
        SetFileTime(path, time);
}

} // namespace catalogue

QString PictureFileName(const QString& storedName) {
    if (storedName.isEmpty() || storedName.contains(u'/') || storedName.contains(u'\\') || storedName.contains(u':'))
        return {};
    const QString bare = BareFileName(storedName);
    return bare == storedName ? bare : QString();
}

QByteArray ReadDishPicture(qint32 dishId, QChar sizeClass) {
    const QChar c = sizeClass.toUpper();
    if (c != u'B' && c != u'S' && c != u'M')
        return {};
    return ReadBlob(QStringLiteral("BLUDO"), QStringLiteral("FOTO") + c, dishId);
}

DishPictureInfo ReadDishPictureInfo(qint32 dishId, QChar sizeClass) {
    const QChar c = sizeClass.toUpper();
    if (c != u'B' && c != u'S' && c != u'M')
        return {};
    DbQuery q(QStringLiteral("select SIZE") + c + QStringLiteral(", RASSH from BLUDO where ID=") + SqlInt(dishId));
    DishPictureInfo info;
    if (q.execFirst()) {
        info.size = q.int64Field(QStringLiteral("SIZE") + c);
        info.extension = q.textField(QStringLiteral("RASSH"));
    }
    q.finish();
    return info;
}
