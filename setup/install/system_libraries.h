#pragma once
// The libraries the installed program takes from the system's packages (Qt,
// the Firebird client and the rest) and the programs it starts, each with the
// Debian package that brings it (setup/common/system_library_table.h). The
// installer names the packages of those that are missing.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

struct SystemLibrary {
    QString file;    // a shared library's soname, or a plugin's path below Qt's plugin folder
    QString package; // the Debian package
    bool plugin = false;
    bool program = false; // a program found in PATH
};

const QList<SystemLibrary>& ProgramLibraries();

// Whether a library can be loaded (dlopen), a plugin file is there, or a
// program is found.
bool SystemLibraryPresent(const SystemLibrary& library);

// The packages of the missing libraries, each once, in table order.
QStringList MissingPackages(const std::function<bool(const SystemLibrary&)>& present = SystemLibraryPresent);
