#pragma once
// The data file Posl.kv9 in the program folder: the frame, the settings block
// and the thirteen catalogues, written by SaveDataFile and read once at start
// by LoadDataFile (which also does the start-up work that depends on it).
//
// The file holds passwords and personal data in the clear because its format
// requires it, so it is kept readable by its owner only.
#include "core/base/types.h"
#include "core/storage/save_result.h"

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class FieldWriter;
class FieldReader;

inline constexpr char kDataFileName[] = "Posl.kv9";
// A data file shorter than this counts as missing.
inline constexpr qint64 kDataFileMinSize = 100;

// What the data file module needs of the screens and the timers. The shell
// installs real ones; every hook may be left empty (it is then skipped, or the
// stated default applies).
struct DataFileHooks {
    // An information box (UI line 66 when the file could not be written).
    std::function<void(const QString& text)> showInfo;
    // A Yes/No question; true for Yes. Empty: Yes.
    std::function<bool(const QString& text)> askYesNo;
    // Whether Ctrl is held at this moment. Empty: not held.
    std::function<bool()> ctrlHeld;
    // The refresh period AvtoObovKI was read (it is the refresh timer's
    // interval now): the kitchen gauge's maximum becomes these seconds.
    std::function<void(int seconds)> syncIntervalRead;
    // The file was missing or short and a fresh one of defaults is about to be
    // written: the window goes to its default place, skin 28 is applied and
    // GroupBoxPicList is hidden.
    std::function<void()> freshDefaults;
    // Applies the control panel's look (ApplyToolPanelMode).
    std::function<void()> applyToolPanelMode;
    // The screen size bounding the on-screen keyboard. Empty: 1920 x 1080.
    std::function<QSize()> screenSize;
    // Records an event. Empty: WriteLog of the event log.
    std::function<void(qint32 code, qint32 tableCode, qint32 objectId, const QString& text, const QString& extra)>
        writeLog;
    // Cuts the event log to the last VestiLogD days (local mode, at start).
    // Empty: TrimEventLog of the event log.
    std::function<void()> trimEventLog;
    // The photo-log folder (PhotoLogDir) without creating anything. Empty:
    // FotoLogMesto when it has more than 2 characters and exists, else the
    // default folder under the program folder.
    std::function<QString()> photoLogDir;
    // The main window's place and size: taken into the settings before the
    // file is written, applied to the window after it was read.
    std::function<void()> takeWindowPlace;
    std::function<void()> applyWindowPlace;
};

DataFileHooks& DataFileEnv();
// Empties every hook (tests).
void ResetDataFileHooks();

// The full path of the data file in the program folder.
QString DataFilePath();

// Writes the whole file from TheSettings() and the model. logEvent: event 19 is logged
// at the end (the toolbar save button only). A failed write shows UI line 66,
// is logged, and leaves the old file as it was. With background saving on,
// the image is built here and written on a worker (Writing); UI line 66 then
// comes when the failure comes back. Without a program folder nothing is
// written or changed (Failed).
SaveResult SaveDataFile(bool logEvent);
// UI line 66 and the log line of a data file that was not written.
void DataFileNotSaved(const SaveResult& r);

// The program's own files in its folder, the language index first: the start
// checks each of them before reading any, and removes their save temporaries.
QStringList ProgramFileNames();

enum class DataFileLoad {
    Loaded,        // read (in network mode the catalogues may come from the database)
    FreshDefaults, // missing or short: defaults kept and a fresh file written
    Unreadable,    // wrong tag or corrupt: defaults kept, the file copied aside
    EndProgram,    // the server was not reachable, or the file is there but cannot be
                   // read (kept as it is): the program must end
};

// Reads the file once at start, after the hall and the lists exist.
DataFileLoad LoadDataFile();

// The image parts, for tests and for the writer and reader above.
void WriteCatalogues(FieldWriter& w);
// Reads the thirteen catalogues into the model's lists with their reading
// rules. All or nothing: on a corrupt image (CorruptImage) the lists keep
// what they held.
void ReadCatalogues(FieldReader& r);

// The photo-log folder by photoLogDir, or by its stated default; nothing is
// made.
QString PhotoLogFolderAsIs();

// Deletes the photo-log pictures (names "yyyy_mm_dd__hh_nn_ss.jpg") in
// `folder` whose file time lies more than `days` days before `now`, or whose
// size is below 10 bytes. Other files are never touched. Returns the count.
int CleanPhotoLog(const QString& folder, qint32 days, TDateTime now);
