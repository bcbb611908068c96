#pragma once
// The Python that has the Debian packages the test tools import (openpyxl,
// aiosmtpd): the system's own, even when another python3 comes first in PATH.
#include <QFileInfo>
#include <QString>

inline QString DebianPython() {
    const QString system = QStringLiteral("/usr/bin/python3");
    return QFileInfo(system).isExecutable() ? system : QStringLiteral("python3");
}
