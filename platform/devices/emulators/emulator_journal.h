#pragma once
// The journal file of a device emulator: one line of compact JSON per
// document the device registered (receipts with their lines and payments,
// cash movements, reports, authorisations), appended as it happens, with the
// workstation time. A small state file beside it keeps the device's counters
// between runs, as the device's own memory would.
#include <QJsonObject>
#include <QString>

#include <vector>

class EmulatorJournal {
public:
    // `dir` empty: nothing is written (the emulator still works).
    EmulatorJournal(const QString& dir, const QString& baseName);

    // Whether a journal is kept at all.
    bool kept() const { return !dir_.isEmpty(); }
    QString journalPath() const;
    QString statePath() const;

    // Appends the entry with a "time" field; false when it could not be written.
    bool append(QJsonObject entry) const;
    // The counters saved last (empty when none), and their saving.
    QJsonObject loadState() const;
    bool saveState(const QJsonObject& state) const;

private:
    QString dir_;
    QString baseName_;
};

// Every entry of a journal file, in order (lines that are no JSON are skipped).
std::vector<QJsonObject> ReadEmulatorJournal(const QString& path);

// The folder of the emulators' journals: DeviceJournalDir of the workstation
// configuration, or ExeDir/devices (empty while ExeDir is not set).
QString EmulatorJournalDir();
