#pragma once
// The workstation's own configuration file beside the data files
// (ExeDir/kavio.conf), for what the data file has no place for: the database
// user and password and the installation's service code. The file holds
// secrets, so it is readable and writable by its owner only.
//
// Format: UTF-8 lines "Name=value"; '\' escapes '\', a line break ("\n") and a
// carriage return ("\r") inside a value. Unknown names are kept as they are.
#include <QString>

struct LocalConfig {
    QString DbUser = QStringLiteral("sysdba");
    QString DbPassword = QStringLiteral("quietlamp");
    QString ServiceCode;    // 13 digits, made at the first start
    // The name this workstation registers under in the database (COMPI);
    // empty: the computer's name. Several program folders on one computer
    // set different names, so each gets a workstation number of its own.
    QString WorkstationName;
};

// The values in force. The first call (after a reset or a change of ExeDir)
// reads the file; when the file is missing or has no valid service code, a new
// code is made and the file written.
const LocalConfig& LC();

// The path of the file: ExeDir + "/kavio.conf" (empty while ExeDir is not set;
// the defaults then hold and nothing is written).
QString LocalConfigPath();

// Reads the file again (creating it as above). False when it could not be
// written; the values then still hold for this run.
bool LoadLocalConfig();

// Sets the database user and password and writes the file. False when it
// could not be written.
bool SetDbCredentials(const QString& user, const QString& password);

QString DbUser();
QString DbPassword();
// The per-installation 13-digit service code that opens the settings.
QString ServiceCode();
// The workstation name set in the file, blanks trimmed (empty when none).
QString ConfiguredWorkstationName();

// A new 13-digit code from the system's secure random source (first digit 1-9).
QString NewServiceCode();
bool IsValidServiceCode(const QString& code);

// Forgets what was read (tests); the next LC() reads the file again.
void ResetLocalConfig();
