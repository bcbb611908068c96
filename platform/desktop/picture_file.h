#pragma once
// Pictures of the program's folder (the picture folder "foto", the menu
// pictures, flags, holder and staff photos), read and written the one safe
// way the program's other files are: never through a link at the name, only
// a regular file, opened without blocking, so that a FIFO or a link planted
// there neither hangs the program nor leads it elsewhere.
#include <QImage>
#include <QString>

// The picture at `path`; a null image when nothing readable stands there
// (missing, a link, a FIFO, a device, too large, or no picture).
QImage ReadPictureFile(const QString& path);

// Writes `image` to `path` in `format` ("JPG", "PNG"): whole or not at all,
// owner-only in the program folder, replacing what stood at the name (a link is replaced, never
// written through). False when it could not be encoded or written.
bool WritePictureFile(const QImage& image, const QString& path, const char* format);
