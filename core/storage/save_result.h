#pragma once
// How a save ended, with the reason when it did not store anything. Shared by
// every module that writes what staff would lose: the program's files and the
// orders written to the database.
#include <QString>

enum class SaveStatus {
    Saved,           // written
    NothingToSave,   // nothing had changed, or this mode does not keep the file
    RefusedByServer, // the database server would not take it (its reason)
    Failed,          // not written: the reason says why; what was stored before stays
    Writing,         // handed to a worker; its outcome comes back on the UI thread
};

struct SaveResult {
    SaveStatus status = SaveStatus::Saved;
    QString reason;

    bool ok() const { return status == SaveStatus::Saved || status == SaveStatus::NothingToSave; }

    static SaveResult saved() { return {SaveStatus::Saved, {}}; }
    static SaveResult nothingToSave(const QString& why = {}) { return {SaveStatus::NothingToSave, why}; }
    static SaveResult refused(const QString& why) { return {SaveStatus::RefusedByServer, why}; }
    static SaveResult failed(const QString& why) { return {SaveStatus::Failed, why}; }
};
