#pragma once
// The workstation's own configuration file beside the data files
// (ExeDir/kavio.conf), for what the data file has no place for: the database
// user and password and the installation's service code. The file holds
// secrets, so it is readable and writable by its owner only.
//
// Format: UTF-8 lines "Name=value"; '\' escapes '\', a line break ("\n") and a
// carriage return ("\r") inside a value. Unknown names are kept as they are.
#include <QString>

// The devices of the workstation. The register passwords are the makers'
// factory values of those roles until changed here; they are never logged or
// shown.
struct DeviceConfig {
    QString ParolKKMKassir = QStringLiteral("1");    // ATOL operator (sales, returns, cash in and out)
    QString ParolKKMAdmin = QStringLiteral("29");    // ATOL administrator (X report)
    QString ParolKKMSysAdmin = QStringLiteral("30"); // ATOL system administrator (Z report)
    qint32 ParolShtrih = 30;                         // Shtrih-M system administrator
    qint32 AvansTypeCloseAtol = 2;                   // ATOL payment type (TypeClose) of a card advance
    qint32 AvansSummShtrih = 3;                      // Shtrih-M payment sum (Summ2..Summ4) of a card advance
    qint32 MaxDepartment = 16;                       // highest department the register has
    // Automation names served by the built-in emulators, separated by ',' or
    // ';' ("all" for every emulator); empty: none. Only for trying the
    // program without the devices.
    QString DeviceEmulators;
    QString DeviceJournalDir; // the emulators' journals; empty: ExeDir/devices
};

struct LocalConfig {
    QString DbUser = QStringLiteral("sysdba");
    QString DbPassword;  // none built in: empty sends no password
    QString ServiceCode; // 13 digits, made at the first start
    DeviceConfig Devices;
    // The name this workstation registers under in the database (COMPI);
    // empty: the computer's name. Several program folders on one computer
    // set different names, so each gets a workstation number of its own.
    QString WorkstationName;

    // The address the mailings fetch to test the internet before they send
    // (a web address); empty: no test, the mail server's answer tells.
    QString InternetCheckAddress;

    // The name of the report font chosen on the settings page. The data file
    // keeps only its index in this computer's font list, which names another
    // font, or none, on a computer with other fonts.
    QString ReportFont;

    // The main window was maximised when the program last took its place
    // (the data file keeps only the place and size of the normal window).
    bool MainMaximized = false;
};

// The values in force. The first call (after a reset or a change of ExeDir)
// reads the file; when the file is missing or has no valid service code, a new
// code is made and the file written.
const LocalConfig& TheLocalConfig();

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
// The internet check address of the mailings, blanks trimmed, and its change
// (written at once; false when the file could not be written).
QString InternetCheckAddress();
bool SetInternetCheckAddress(const QString& address);
// The name of the chosen report font, blanks trimmed (empty when none), and
// its change (written at once; false when the file could not be written).
QString ReportFontSetting();
bool SetReportFontSetting(const QString& name);
// Whether the main window opens maximised, and its change (written when it
// changes; false when the file could not be written).
bool MainWindowMaximized();
bool SetMainWindowMaximized(bool maximized);

// A new 13-digit code from the system's secure random source (first digit 1-9).
QString NewServiceCode();
bool IsValidServiceCode(const QString& code);

// The device settings, and their change (written at once; false when the
// file could not be written).
const DeviceConfig& DevCfg();
bool SetDeviceConfig(const DeviceConfig& config);

// Forgets what was read (tests); the next TheLocalConfig() reads the file again.
void ResetLocalConfig();
