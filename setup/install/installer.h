#pragma once
// The installation itself: checks the whole payload and the free space
// before anything is written, writes every file under a temporary name and
// renames them only when all were written (an older installation stays as it
// was when something fails), writes the links, and writes the record last.
#include "setup/install/setup_identity.h"

#include <QString>
#include <QStringList>
#include <functional>

// Free bytes of the file system that holds `path` (or its nearest existing
// folder above it); -1 when unknown.
qint64 FreeBytesFor(const QString& path);

struct InstallRequest {
    QString setupFile; // the installer's own file, with the payload
    QString folder;    // the installation folder, e.g. ~/Kavio 2.09
    bool startMenu = true;
    QString menuFolder; // the start-menu folder name
    bool desktop = true;
    SetupIdentity identity;
    qint32 langIndex = 0; // the help launcher opens the help page of this UI language
    // Free bytes where the folder goes.
    std::function<qint64(const QString&)> freeSpace = FreeBytesFor;
};

struct InstallResult {
    bool ok = false;
    QString message;     // why it failed (a text for the user)
    QString mainProgram; // MP: the installed main program
    QStringList links;   // the links written
};

struct PayloadCheck;
// What a failed check of the payload means for the user.
QString PayloadProblemText(const PayloadCheck& check);

// `progress` gets the percent done (0..100) whenever it changes.
InstallResult Ustanov(const InstallRequest& request, const std::function<void(int)>& progress = {});

// Points the help launcher of an installation, when it wrote one, at the help
// page of a UI language; false when the launcher could not be written.
bool PointHelpLink(const InstallResult& installed, qint32 langIndex, const SetupIdentity& identity);

// Writes the 4-byte little-endian language index into "yazik.txt" of the
// folder; false when it could not be written.
bool WriteLanguageIndex(const QString& folder, qint32 index, const SetupIdentity& identity);

// Whether the installed program runs from `folder`: it holds its instance lock
// there, or a process runs its program file (also one a reinstall replaced).
bool ProgramRunsFrom(const QString& folder);
