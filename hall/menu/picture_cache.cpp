/*
 * Maps dish pictures to files in the picture folder. Database pictures are cached per dish and
 * size class. FetchDishPhoto reads the stored size and extension, and FetchDishPhotoOfSize checks
 * the cache file by size. Only a missing or differently sized file makes it read the blob and hand
 * it to CacheDishPhoto, which writes it. StoreDishPhoto makes resized copies of chosen pictures,
 * and the delete functions remove database pictures and cached files.
 */
#include "hall/menu/picture_cache.h"
#include "core/base/file_rights.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/picture_db.h"
#include "core/db/reference_db.h"
#include "core/base/paths.h"
#include "core/storage/safe_file.h"
#include "core/model/records.h"
#include "core/text/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace {

// A source picture chosen by the user: a bare name lies in the picture folder.
QString SourcePath(const QString& source) {
    // A path with either separator is used as given, with '/' separators; a bare name such as
    // "soup.jpg" becomes FotoDirBS + "soup.jpg".
    if (source.contains(u'/') || source.contains(u'\\'))
        return QDir::fromNativeSeparators(source);
    return ThePaths().FotoDirBS + source;
}

QString CacheFileName(qint32 dishId, QChar sizeClass, const QString& ext) {
    // Dish 42, class 'S' and ".png" give FotoDirBS + "foto42_S.png"; every caller passes an
    // extension that went through SafePictureExtension.
    return ThePaths().FotoDirBS + QStringLiteral("foto") + QString::number(dishId) + QLatin1Char('_') + sizeClass + ext;
}

} // namespace

QString SafePictureExtension(const QString& rassh) {
    static const QStringList allowed = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("bmp"), QStringLiteral("gif")};
    // An optional leading dot, then one to five letters or digits: " .PNG " trims and lower-cases
    // to ".png", while "tar.gz" fails the pattern and falls back to ".jpg".
    static const QRegularExpression plain(QStringLiteral("^\\.?([A-Za-z0-9]{1,5})$"));
    const auto match = plain.match(rassh.trimmed());
    if (match.hasMatch()) {
        const QString ext = match.captured(1).toLower();
        if (allowed.contains(ext))
            return QLatin1Char('.') + ext;
    }
    return QStringLiteral(".jpg");
}

QString CacheDishPhoto(qint32 dishId, QChar sizeClass, qint64 storedSize, const QString& rassh,
                       const QByteArray& blob) {
    if (storedSize <= 100)
        return {};
    const QString name = CacheFileName(dishId, sizeClass, SafePictureExtension(rassh));
    const QFileInfo info(name);
    // A file whose size matches either the stored size or the blob's length is taken as current
    // and is not rewritten.
    if (info.exists() && (info.size() == storedSize || (!blob.isEmpty() && info.size() == blob.size())))
        return name;
    // Only a real picture is cached; its own bytes, so the file keeps the
    // stored size and is not written again at the next load.
    if (blob.isEmpty() || QImage::fromData(blob).isNull())
        return info.exists() ? name : QString();
    QDir().mkpath(ThePaths().FotoDir);
    // Written whole or not at all, and never through a link at the name.
    if (!TryWriteFileAtomic(name, blob, kOwnerOnly))
        return info.exists() ? name : QString();
    return name;
}

QString FetchDishPhotoOfSize(qint32 dishId, QChar sizeClass, qint64 storedSize, const QString& rassh) {
    // Only the size classes B, S and M, in either case, are cached; any other class, or a stored
    // size of 100 bytes or less, answers empty before the database is read.
    const QChar c = sizeClass.toUpper();
    if (storedSize <= 100 || (c != u'B' && c != u'S' && c != u'M'))
        return {};
    const QString name = CacheFileName(dishId, c, SafePictureExtension(rassh));
    const QFileInfo info(name);
    if (info.exists() && info.size() == storedSize)
        return name;
    return CacheDishPhoto(dishId, c, storedSize, rassh, ReadDishPicture(dishId, c));
}

bool FetchDishPhoto(qint32 dishId, QChar sizeClass, QString& fileName) {
    fileName.clear();
    const QChar c = sizeClass.toUpper();
    if (c != u'B' && c != u'S' && c != u'M')
        return false;
    const DishPictureInfo stored = ReadDishPictureInfo(dishId, c);
    fileName = FetchDishPhotoOfSize(dishId, c, stored.size, stored.extension);
    return !fileName.isEmpty();
}

bool StoreDishPhoto(const QString& source, int maxHeight, QString& fileName) {
    fileName.clear();
    if (!QDir().mkpath(ThePaths().FotoDir))
        return false;
    QString stamp = FloatToDotText(ServerNow());
    // The stamp is the server time's text without its dot, e.g. "45123.5" becomes "451235"; text
    // without a dot is left as it is.
    stamp.remove(stamp.indexOf(u'.'), stamp.contains(u'.') ? 1 : 0);
    const QString path = SourcePath(source);
    const QString suffix = QFileInfo(path).suffix();
    // A source without a suffix gives a name without an extension; any other suffix is mapped
    // through SafePictureExtension.
    const QString name = ThePaths().FotoDirBS + stamp + QStringLiteral("_B") +
                         (suffix.isEmpty() ? QString() : SafePictureExtension(suffix));
    if (!ResizeJpegFile(path, name, maxHeight) || !QFileInfo::exists(name))
        return false;
    fileName = name;
    return true;
}

void DeleteCachedDishPhotos(qint32 dishId, const QString& fileName) {
    const QString suffix = QFileInfo(QDir::fromNativeSeparators(fileName)).suffix();
    if (suffix.isEmpty())
        return;
    const QString ext = SafePictureExtension(suffix);
    // "JPG" maps to ".jpg" and matches, so the files are deleted; "tif" also maps to ".jpg", does
    // not match, and deletes nothing.
    if (ext.mid(1) != suffix.toLower())
        return; // not a picture kind we cache: nothing of ours to delete
    for (QChar c : {u'M', u'S', u'B'})
        QFile::remove(CacheFileName(dishId, c, ext));
}

void DeleteDishPhotos(const AListBl& dish, const QString& fileName) {
    // Outside network mode nothing is removed, not even the cached files.
    if (!IsNetworkMode())
        return;
    ClearDishPictures(dish.ID);
    if (!dish.Foto.isEmpty())
        DeleteCachedDishPhotos(dish.ID, fileName);
}
