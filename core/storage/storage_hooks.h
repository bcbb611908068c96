#pragma once
// Where the storage code calls into modules built on top of it (the database
// layer, the main window, the hall, the camera). Each hook has the local
// behaviour as its default; the module that owns the real thing installs it.
#include "core/model/types.h"

#include <QString>

#include <functional>

// One event as the network journal row needs it.
struct EventLogEntry {
    TDateTime Time = 0;
    qint32 Code = 0;
    qint32 TableCode = 0;
    qint32 ObjectId = 0;
    QString Text; // the record text, already joined with the extra text and cut
};

struct StorageHooks {
    // The server time of the database layer; default: the workstation clock.
    std::function<TDateTime()> ServerNow;
    // Whether the network refresh timer runs (default: no), and stopping it.
    std::function<bool()> RefreshTimerRunning;
    std::function<void()> StopRefreshTimer;
    // Gives the input focus back to the order screen's input field.
    std::function<void()> FocusOrderInput;
    // Recomputes the button of one hall table after its orders were loaded.
    std::function<void(qint32 table)> UpdateTableButton;
    // Network mode: writes the event as a row of the journal table; default:
    // nothing (there is no database row without the database layer).
    std::function<void(const EventLogEntry&)> WriteLogRow;
    // Photo log with a picture per event: takes the camera picture for the
    // event's time; default: no picture.
    std::function<void(TDateTime time)> PhotoLogSnapshot;
};

StorageHooks& GetStorageHooks();
// Every hook back to its default (tests call it between cases).
void ResetStorageHooks();

// ServerNow through the hook, or the workstation clock.
TDateTime StorageServerNow();
