#pragma once
// Picture files of the picture folder "foto": the path of a stored picture
// name, and scaled copies of chosen picture files (dish, staff and flag
// pictures).
#include <QSize>
#include <QString>
#include <stdexcept>

// The path of a stored picture name: always inside the picture folder (a
// name from a file or a row never leaves it), by its bare file name; empty
// for a name without one.
QString DishPicturePath(const QString& storedName);

// The size in bytes of a picture file (a stored name as DishPicturePath finds
// it), -1 when missing.
qint64 PhotoFileSize(const QString& fileName);

// The target size of a picture scaled to a maximum height (ResizeJpegFile)
// or to a maximum longer side (ResizePngFile); unchanged when it fits.
QSize ScaledToHeight(const QSize& size, int maxHeight);
QSize ScaledToSide(const QSize& size, int maxSide);

// A scaled JPEG copy; any error is swallowed (false, no file written).
bool ResizeJpegFile(const QString& source, const QString& target, int maxHeight);
// A scaled PNG copy; errors are thrown (PictureError).
class PictureError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
void ResizePngFile(const QString& source, const QString& target, int maxSide);
