/*
 * Holds the one process-wide set of program folders and turns names stored in files into paths.
 * SetExeDir derives every other folder from the program folder, so ThePaths is filled only once it
 * has run. StoredNameToPath and BareFileName accept either separator, so a name written as
 * "a\b.jpg" is handled like "a/b.jpg".
 */
#include "core/base/paths.h"

#include "core/base/program_state.h"

#include <QDir>
#include <QStringList>

Paths& ThePaths() {
    static Paths paths;
    return paths;
}
KAVIO_PROGRAM_STATE_KEPT(paths, "set once for the process: the program folder, set at start right after the reset");

void SetExeDir(const QString& dir) {
    Paths& p = ThePaths();
    QString d = QDir::cleanPath(dir);
    // cleanPath already drops a trailing '/' except on the root; the size check keeps "/" whole,
    // and then ExeDirBS stays "/" rather than becoming "//".
    while (d.size() > 1 && d.endsWith('/'))
        d.chop(1);
    p.ExeDir = d;
    p.ExeDirBS = d.endsWith('/') ? d : d + '/';
    p.FotoDir = p.ExeDirBS + "foto";
    p.FotoDirBS = p.FotoDir + '/';
    p.FotoLogDirDefault = p.ExeDirBS + "fotolog";
}

QString StoredNameToPath(const QString& folder, const QString& storedName) {
    QString name = storedName;
    name.replace('\\', '/');
    // A leading '/' or a drive letter makes the name absolute: "C:\pic.jpg" becomes "C:/pic.jpg"
    // and is refused, as is "/etc/x".
    if (name.isEmpty() || name.startsWith('/') || (name.size() >= 2 && name[1] == ':'))
        return {};
    const QStringList parts = name.split('/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    for (const QString& part : parts)
        if (part == ".." || part == ".")
            return {};
    QString base = folder;
    if (!base.endsWith('/'))
        base += '/';
    return base + parts.join('/');
}

QString BareFileName(const QString& storedName) {
    QString name = storedName;
    name.replace('\\', '/');
    const int slash = name.lastIndexOf('/');
    if (slash >= 0)
        name = name.mid(slash + 1);
    // A drive prefix left after the last separator, as in "C:pic.jpg", is dropped, giving
    // "pic.jpg".
    if (name.size() >= 2 && name[1] == ':')
        name = name.mid(2);
    if (name.isEmpty() || name == "." || name == "..")
        return {};
    return name;
}
