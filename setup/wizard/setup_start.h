#pragma once
// What the installer says before its wizard opens.
#include "setup/install/setup_identity.h"

#include <QString>
#include <QStringList>

// Why the setup file cannot be used; empty when its payload is whole.
QString SetupFileProblem(const QString& setupFile);

// The note shown when the installer runs as root; empty for an ordinary user.
QString RootNote(const SetupIdentity& identity);

// The note naming the packages to install; empty when none is missing.
QString MissingPackagesNote(const QStringList& packages);
