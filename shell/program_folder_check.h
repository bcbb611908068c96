#pragma once
// What the start finds in the program folder before it reads anything: a
// program file that is a link, is not a regular file, or is there but cannot
// be read (no permission, another owner, a read error) stops the start with
// the reason, so that nothing is written over what the program could not see
// and nothing is written where a link points. A folder or files that others
// may change are named in a warning; the files are made the owner's alone.
#include <QString>
#include <QStringList>

struct ProgramFolderCheck {
    QString refusal; // not empty: the start ends after showing it
    QString warning; // not empty: shown, and the start goes on
};

// The files of the program folder the check looks at.
QStringList CheckedProgramFiles();

// Checks `folder` and its program files; file rights others had are taken
// away here. Texts in the UI language of LangIndex.
ProgramFolderCheck CheckProgramFolder(const QString& folder);
