#pragma once
// The state file Stol.kv9: every hall table's note with its orders and lines,
// the next check number and, when kept (HranKas), the checks of the shift.
#include "core/storage/file_load.h"
#include "core/storage/save_result.h"

#include <QByteArray>
#include <QString>

#include <memory>

class StagedFile;

// ExeDirBS + "Stol.kv9".
QString StateFilePath();
// A file of this size or less counts as missing.
inline constexpr qint64 kStateFileMissingSize = 49;

// Writes the file when StolChanged is set and the network refresh timer runs
// or the system is in local mode (NothingToSave otherwise); clears
// StolChanged first and gives the focus back to the order screen afterwards.
// A failed write sets StolChanged again (so the next tick tries again) and
// leaves the old file as it was. Without a program folder nothing is written
// (Failed). With background saving on, the image is built here and written
// on a worker (Writing); a failure then sets StolChanged when it comes back.
SaveResult SaveStateFile();
// Writes the file now in either storage mode and waits until it is on disk
// (a payment's check, the start finishing one): the outcome.
SaveResult SaveStateFileNow();

// The same written on a worker in either storage mode: the function returns
// at once (Writing) and StateFileSaver().Wait() gives the outcome (a failure
// sets StolChanged again). Every later save of the file waits for it first.
SaveResult StartStateFileSave();
// The hall as it is now, packed and written beside the file on a worker, for
// CommitStateFile to put in place; StolChanged is cleared. Nothing without a
// program folder.
std::unique_ptr<StagedFile> StageStateFile();
// Puts a staged image in place (see StagedFile::Commit) once the save still
// running has landed, so that the staged image is the newer one; a failure
// (also that of a missing stage) sets StolChanged again and leaves the old
// file.
SaveResult CommitStateFile(StagedFile* staged, bool syncFolder);

// Reads the file into the hall (301 tables of 10 orders that exist already).
// What the file holds replaces the tables' notes and the orders' fields and
// lines; its shift checks join ListKas, except those that were in memory
// before this read already (the same check in every stored field, each met
// once): a re-read never doubles a check, and checks of the file that agree
// with each other are all kept.
// A corrupt image changes nothing. Then, once the file was decoded, the check
// number is bounded, and old shift checks are dropped (IstorZakz on) or all of
// them (off).
FileLoadResult LoadStateFile();

// The image SaveStateFile writes, built straight from the model (texts cut
// in memory). The save itself copies the hall's stored values here and
// encodes the copy on the worker, into the same bytes.
QByteArray BuildStateImage();

// The steps of start and shut-down that touch the state file.
// Start: LoadStateFile with every error swallowed (the hall stays empty).
FileLoadResult LoadStateFileAtStart();
// The 30-second hall timer: the file written when the state changed, except
// while a network refresh pass is on (the tick after its end saves what it
// brought); an error is dropped (the state stays marked changed and the next
// tick tries again).
void SaveStateFileOnTimer();
// Close: StolChanged set, then the file written in either storage mode (in
// network mode the refresh timer has stopped by then, which would stop
// SaveStateFile); waits for every save still running. A failure is logged
// and shown (ReportStorageProblem) and returned.
SaveResult SaveStateFileAtClose();
// The text shown when the state file could not be saved at close.
QString StateNotSavedText(const QString& reason);
