#pragma once
// Who may read the files the program writes.
#include <QString>

class QFileDevice;

// Files the program writes into its own folder (or below it: pictures,
// templates, language files, device journals) are the owner's alone, like the
// data files; a document a user exports elsewhere keeps the rights of the
// user's umask.
bool InProgramFolder(const QString& path);
// Called on a file just opened for writing (a QSaveFile's temporary file
// too), before its first byte: owner-only when `path` lies in the program
// folder.
void OwnerOnlyInProgramFolder(QFileDevice& file, const QString& path);
// The same for a file already written (by a library or a copy).
void OwnerOnlyInProgramFolder(const QString& path);
