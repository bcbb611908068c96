/*
 * Turns the shared need table into SystemLibrary entries once and checks each one for presence, so
 * that the installer can name the packages still to be installed.
 */
#include "setup/install/system_libraries.h"

#include "setup/common/system_library_table.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QStandardPaths>

#include <dlfcn.h>

const QList<SystemLibrary>& ProgramLibraries() {
    // Built on the first call and kept for the life of the process.
    static const QList<SystemLibrary> table = [] {
        QList<SystemLibrary> t;
        for (const KavioSystemNeed& need : kKavioSystemNeeds)
            t << SystemLibrary{QString::fromLatin1(need.file), QString::fromLatin1(need.package),
                               need.kind == KavioNeedQtPlugin, need.kind == KavioNeedProgram};
        return t;
    }();
    return table;
}

bool SystemLibraryPresent(const SystemLibrary& library) {
    if (library.program)
        return !QStandardPaths::findExecutable(library.file).isEmpty();
    if (library.plugin)
        return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1Char('/') + library.file);
    // RTLD_LAZY loads without resolving symbols; the handle is closed at once, because only
    // loadability matters.
    void* handle = dlopen(library.file.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

QStringList MissingPackages(const std::function<bool(const SystemLibrary&)>& present) {
    QStringList packages;
    // Two missing entries of one package give that package once, in the order of its first
    // appearance.
    for (const SystemLibrary& library : ProgramLibraries())
        if (!present(library) && !packages.contains(library.package))
            packages << library.package;
    return packages;
}
