#include "setup/install/system_libraries.h"

#include <QFileInfo>
#include <QLibraryInfo>

#include <dlfcn.h>

const QList<SystemLibrary>& ProgramLibraries() {
    static const QList<SystemLibrary> table = {
        {QStringLiteral("libQt6Core.so.6"), QStringLiteral("libqt6core6")},
        {QStringLiteral("libQt6Gui.so.6"), QStringLiteral("libqt6gui6")},
        {QStringLiteral("libQt6Widgets.so.6"), QStringLiteral("libqt6widgets6")},
        {QStringLiteral("libQt6PrintSupport.so.6"), QStringLiteral("libqt6printsupport6")},
        {QStringLiteral("libQt6Sql.so.6"), QStringLiteral("libqt6sql6")},
        {QStringLiteral("libQt6Network.so.6"), QStringLiteral("libqt6network6")},
        {QStringLiteral("libQt6Multimedia.so.6"), QStringLiteral("libqt6multimedia6")},
        {QStringLiteral("sqldrivers/libqsqlibase.so"), QStringLiteral("libqt6sql6-ibase"), true},
        {QStringLiteral("libfbclient.so.2"), QStringLiteral("libfbclient2")},
        {QStringLiteral("libcurl.so.4"), QStringLiteral("libcurl4")},
        {QStringLiteral("libxlsxwriter.so.4"), QStringLiteral("libxlsxwriter4")},
        {QStringLiteral("libminizip.so.1"), QStringLiteral("libminizip1")},
        {QStringLiteral("libfreexl.so.1"), QStringLiteral("libfreexl1")},
        {QStringLiteral("libqpdf.so.29"), QStringLiteral("libqpdf29")},
        {QStringLiteral("libcups.so.2"), QStringLiteral("libcups2")},
    };
    return table;
}

bool SystemLibraryPresent(const SystemLibrary& library) {
    if (library.plugin)
        return QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1Char('/') + library.file);
    void* handle = dlopen(library.file.toLocal8Bit().constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        return false;
    dlclose(handle);
    return true;
}

QStringList MissingPackages(const std::function<bool(const SystemLibrary&)>& present) {
    QStringList packages;
    for (const SystemLibrary& library : ProgramLibraries())
        if (!present(library) && !packages.contains(library.package))
            packages << library.package;
    return packages;
}
