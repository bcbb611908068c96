#pragma once
// Reads a workbook back with a spreadsheet reader of its own (openpyxl
// through tests/support/read_workbook.py) and gives its first sheet as JSON.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

#include "support/python_tool.h"

// The sheet, or an empty object with `error` set when it could not be read.
inline QJsonObject ReadWorkbook(const QString& path, QString* error = nullptr) {
    QProcess p;
    p.start(DebianPython(), {QStringLiteral(KAVIO_SOURCE_DIR "/tests/support/read_workbook.py"), path});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}
