#pragma once
// What a save came to: written, nothing that needed writing, refused by the
// database server, or failed; the reason says why in words for the staff.
#include <QString>

enum class SaveStatus { Saved, NothingToSave, Refused, Failed };

struct SaveResult {
    SaveStatus status = SaveStatus::Failed;
    QString reason;
    bool ok() const { return status == SaveStatus::Saved || status == SaveStatus::NothingToSave; }
};
