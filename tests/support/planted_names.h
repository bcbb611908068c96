#pragma once
// Something other than the program's own file planted at one of its names:
// a FIFO, or a link to a file or to a FIFO elsewhere.
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QString>

#include <sys/stat.h>

namespace testsupport {

enum class Planted { Fifo, LinkToAFile, LinkToAFifo };
inline constexpr Planted kEveryPlanted[] = {Planted::Fifo, Planted::LinkToAFile, Planted::LinkToAFifo};

inline const char* PlantedText(Planted p) {
    switch (p) {
    case Planted::Fifo: return "a FIFO";
    case Planted::LinkToAFile: return "a link to a file";
    case Planted::LinkToAFifo: return "a link to a FIFO";
    }
    return "";
}

// Replaces what stands at `name` with `planted`, the links pointing to
// `file` or `fifo`; false when it could not be made.
inline bool PlantAt(const QString& name, Planted planted, const QString& file, const QString& fifo) {
    QFile::remove(name);
    if (planted == Planted::Fifo)
        return ::mkfifo(QFile::encodeName(name).constData(), 0600) == 0;
    return QFile::link(planted == Planted::LinkToAFile ? file : fifo, name);
}

// A picture and a FIFO outside the program folder, in `dir`, for the links
// planted at a name to point to.
struct OutsideTargets {
    QString picture;
    QString fifo;
};
// Makes them; false when they could not be made.
inline bool MakeOutsideTargets(const QString& dir, OutsideTargets& out) {
    QImage outside(QSize(40, 40), QImage::Format_RGB32);
    outside.fill(Qt::green);
    out.picture = dir + QStringLiteral("/outside.jpg");
    out.fifo = dir + QStringLiteral("/outside.fifo");
    return outside.save(out.picture, "JPG") && ::mkfifo(QFile::encodeName(out.fifo).constData(), 0600) == 0;
}

// Whether `path` is still a FIFO (nothing replaced it with a file).
inline bool IsFifo(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

} // namespace testsupport
