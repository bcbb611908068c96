#pragma once
// The history file Istr.kv9 (local mode, while IstorZakz is on): closed checks,
// removed dishes, cash-day closes, time-sheet entries and returned goods.
#include "core/storage/file_load.h"
#include "core/storage/save_result.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

struct AListKas;

class StagedFile;

// The closed checks of the history, every stored one made: the list itself
// (ListKasIstr, history_checks.h) makes them on its first use; this is its
// whole list for the callers that need the plain list type.
std::vector<std::unique_ptr<AListKas>>& HistoryChecks();
// False while the file's checks wait to be made.
bool HistoryChecksMade();

// ExeDirBS + "Istr.kv9".
QString HistoryFilePath();
// A file of this size or less counts as missing.
inline constexpr qint64 kHistoryFileMissingSize = 99;

// Writes the five history lists in local mode while IstorZakz is on
// (NothingToSave otherwise). Written before it returns: a failure (Failed,
// with the reason) leaves the old file, and the caller acts on it (payment
// takes back what it added). Without a program folder nothing is written.
SaveResult SaveHistoryFile();

// The image SaveHistoryFile writes, built now and packed and written beside
// the file on a worker (background_save.h); nothing when SaveHistoryFile
// would write nothing or fail for want of a program folder.
std::unique_ptr<StagedFile> StageHistoryFile();

// Reads the file under the same conditions. Once it is decoded the five lists
// are replaced by what it holds (emptied for a wrongly tagged file), then
// records older than their retention (IstorZakzD days; 10 when it is below 1)
// are dropped. The closed checks are checked as they are read, but made only
// when HistoryChecks() is first called (or on a worker after the first paint
// of a window): the start keeps the packed file instead.
// A missing, short or corrupt file changes nothing.
FileLoadResult LoadHistoryFile();

// The image SaveHistoryFile writes (texts cut in memory).
QByteArray BuildHistoryImage();

// Start: LoadHistoryFile with every error swallowed.
FileLoadResult LoadHistoryFileAtStart();
