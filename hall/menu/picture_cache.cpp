#include "hall/menu/picture_cache.h"
#include "core/base/file_rights.h"

#include "core/db/db_common.h"
#include "core/db/db_connection.h"
#include "core/db/db_query.h"
#include "core/db/reference_db.h"
#include "core/base/paths.h"
#include "core/model/records.h"
#include "core/text/numbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

#include <cmath>

namespace {

qint64 RoundHalfAway(double x) { return qint64(std::floor(x + 0.5)); }

// Draws the picture stretched into a bitmap of the new size.
QImage Stretched(const QImage& source, const QSize& size) {
    QImage out(size, QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size), source);
    p.end();
    return out;
}

bool SaveImage(const QImage& image, const QString& target, const char* format) {
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    OwnerOnlyInProgramFolder(file, target);
    if (!image.save(&file, format))
        return false;
    return file.commit();
}

// A source picture chosen by the user: a bare name lies in the picture folder.
QString SourcePath(const QString& source) {
    if (source.contains(u'/') || source.contains(u'\\'))
        return QDir::fromNativeSeparators(source);
    return P().FotoDirBS + source;
}

QString CacheFileName(qint32 dishId, QChar sizeClass, const QString& ext) {
    return P().FotoDirBS + QStringLiteral("foto") + QString::number(dishId) + QLatin1Char('_') + sizeClass + ext;
}

} // namespace

QString DishPicturePath(const QString& storedName) {
    const QString bare = BareFileName(storedName);
    if (bare.isEmpty())
        return {};
    return StoredNameToPath(P().FotoDir, bare);
}

qint64 PhotoFileSize(const QString& fileName) {
    const QString path = DishPicturePath(fileName);
    if (path.isEmpty())
        return -1;
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? info.size() : -1;
}

QSize ScaledToHeight(const QSize& size, int maxHeight) {
    if (maxHeight <= 0 || size.height() <= maxHeight)
        return size;
    const double ratio = double(size.height()) / maxHeight;
    return QSize(int(RoundHalfAway(size.width() / ratio)), maxHeight);
}

QSize ScaledToSide(const QSize& size, int maxSide) {
    if (maxSide <= 0)
        return size;
    if (size.height() > size.width()) {
        if (size.height() <= maxSide)
            return size;
        const double ratio = double(size.height()) / maxSide;
        return QSize(int(RoundHalfAway(size.width() / ratio)), maxSide);
    }
    if (size.width() <= maxSide)
        return size;
    const double ratio = double(size.width()) / maxSide;
    return QSize(maxSide, int(RoundHalfAway(size.height() / ratio)));
}

bool ResizeJpegFile(const QString& source, const QString& target, int maxHeight) {
    try {
        QImage image;
        if (!image.load(source))
            return false;
        const QSize size = ScaledToHeight(image.size(), maxHeight);
        if (size.isEmpty())
            return false;
        return SaveImage(Stretched(image, size), target, "JPG");
    } catch (...) {
        return false;
    }
}

void ResizePngFile(const QString& source, const QString& target, int maxSide) {
    QImage image;
    if (!image.load(source))
        throw PictureError("The picture cannot be read: " + source.toStdString());
    const QSize size = ScaledToSide(image.size(), maxSide);
    if (size.isEmpty())
        throw PictureError("The picture is empty: " + source.toStdString());
    QImage out =
        image.convertToFormat(QImage::Format_ARGB32).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!SaveImage(out, target, "PNG"))
        throw PictureError("The picture cannot be written: " + target.toStdString());
}

QString SafePictureExtension(const QString& rassh) {
    static const QStringList allowed = {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"),
                                        QStringLiteral("bmp"), QStringLiteral("gif")};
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
    if (info.exists() && (info.size() == storedSize || (!blob.isEmpty() && info.size() == blob.size())))
        return name;
    // Only a real picture is cached; its own bytes, so the file keeps the
    // stored size and is not written again at the next load.
    if (blob.isEmpty() || QImage::fromData(blob).isNull())
        return info.exists() ? name : QString();
    QDir().mkpath(P().FotoDir);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return info.exists() ? name : QString();
    OwnerOnlyInProgramFolder(file, name);
    if (file.write(blob) != blob.size() || !file.commit())
        return info.exists() ? name : QString();
    return name;
}

QString FetchDishPhotoOfSize(qint32 dishId, QChar sizeClass, qint64 storedSize, const QString& rassh) {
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
    if (!QDir().mkpath(P().FotoDir))
        return false;
    QString stamp = FloatToDotText(ServerNow());
    stamp.remove(stamp.indexOf(u'.'), stamp.contains(u'.') ? 1 : 0);
    const QString path = SourcePath(source);
    const QString suffix = QFileInfo(path).suffix();
    const QString name =
        P().FotoDirBS + stamp + QStringLiteral("_B") + (suffix.isEmpty() ? QString() : SafePictureExtension(suffix));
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
    if (ext.mid(1) != suffix.toLower())
        return; // not a picture kind we cache: nothing of ours to delete
    for (QChar c : {u'M', u'S', u'B'})
        QFile::remove(CacheFileName(dishId, c, ext));
}

void DeleteDishPhotos(const AListBl& dish, const QString& fileName) {
    if (!IsNetworkMode())
        return;
    PrepareServerAccess();
    DbExec(QStringLiteral("update BLUDO set FOTOB=null, SIZEB=null, FOTOS=null, SIZES=null, FOTOM=null, "
                          "RASSH=null where ID=") +
           SqlInt(dish.ID));
    if (!dish.Foto.isEmpty())
        DeleteCachedDishPhotos(dish.ID, fileName);
}
