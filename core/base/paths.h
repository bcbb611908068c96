#pragma once
// The program folder and the folders below it.
#include <QString>

struct Paths {
    QString ExeDir;   // the program folder, no trailing separator
    QString ExeDirBS; // the same with one trailing separator
    QString FotoDir;  // ExeDirBS + "foto"
    QString FotoDirBS;
    QString FotoLogDirDefault; // ExeDirBS + "fotolog"
};

Paths& ThePaths();

// Sets the program folder and the folders derived from it (tests point it at
// a temporary folder). Does not create anything.
void SetExeDir(const QString& dir);

// A name stored in a file or a row (it may hold '\' from Windows) as a path
// inside `folder`. Returns an empty string for a name that would leave the
// folder: an absolute path, a drive, or a ".." part.
QString StoredNameToPath(const QString& folder, const QString& storedName);

// The bare file name of a stored name ('\' and '/' both separate), or an empty
// string when what is left is empty, "." or "..".
QString BareFileName(const QString& storedName);
