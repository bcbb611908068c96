/*
 * Finds picture files in the picture folder by bare name and writes scaled copies of them. Both
 * resizers compute the target size first (ScaledToHeight or ScaledToSide) and reject an empty one.
 * The JPEG copy is drawn onto a white RGB32 bitmap and swallows every error; the PNG copy keeps an
 * alpha channel and throws PictureError.
 */
#include "shell/picture_files.h"

#include "core/base/paths.h"
#include "platform/desktop/picture_file.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Halves go up for positive sizes: 2.5 gives 3.
qint64 RoundHalfAway(double x) { return qint64(std::floor(x + 0.5)); }

// Draws the picture stretched into a bitmap of the new size.
QImage Stretched(const QImage& source, const QSize& size) {
    QImage out(size, QImage::Format_RGB32);
    // The white fill means transparent parts of the source come out white in the JPEG.
    out.fill(Qt::white);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(QPoint(0, 0), size), source);
    p.end();
    return out;
}

bool SaveImage(const QImage& image, const QString& target, const char* format) {
    return WritePictureFile(image, target, format);
}

} // namespace

QString DishPicturePath(const QString& storedName) {
    const QString bare = BareFileName(storedName);
    if (bare.isEmpty())
        return {};
    return StoredNameToPath(ThePaths().FotoDir, bare);
}

qint64 PhotoFileSize(const QString& fileName) {
    const QString path = DishPicturePath(fileName);
    // A name without a bare file name, a missing path and a folder all give -1.
    if (path.isEmpty())
        return -1;
    const QFileInfo info(path);
    return info.exists() && info.isFile() ? info.size() : -1;
}

QSize ScaledToHeight(const QSize& size, int maxHeight) {
    if (maxHeight <= 0 || size.height() <= maxHeight)
        return size;
    // 800x600 with maxHeight 300: ratio 2, giving 400x300.
    const double ratio = double(size.height()) / maxHeight;
    return QSize(int(RoundHalfAway(size.width() / ratio)), maxHeight);
}

QSize ScaledToSide(const QSize& size, int maxSide) {
    if (maxSide <= 0)
        return size;
    // Only a strictly taller picture uses the height; a square one goes through the width branch.
    // 600x900 with maxSide 300: ratio 3, giving 200x300.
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
        // A very narrow picture can round to zero width: 1x1000 with maxHeight 100 gives width
        // 0.1, rounded to 0, so no file is written.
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
