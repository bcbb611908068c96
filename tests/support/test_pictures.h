#pragma once
// Small one-colour JPEG pictures for the tests: as bytes (a database blob)
// or as a file.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

inline QImage PlainPicture(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

inline QByteArray JpegBytes(QSize size, QColor color = Qt::darkCyan) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    PlainPicture(size, color).save(&buffer, "JPG");
    return bytes;
}

// False when the file could not be written.
inline bool SaveJpeg(const QString& path, QSize size, QColor color = Qt::darkCyan) {
    return PlainPicture(size, color).save(path, "JPG");
}
