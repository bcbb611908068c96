#pragma once
// The event log log.kv9 in the program folder: a plain sequence of records
// (8-byte time, 4-byte event code, 4-byte length N, then N bytes: one length
// byte L and L characters of 8-bit text in the workstation's ANSI code page,
// Windows-1251). Appended in local mode; in network mode an event is a row of
// the journal table (through a hook). Cut to its retention at every start.
#include "core/base/types.h"
#include "core/storage/log_codes.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The length field of a record is 1 to this.
inline constexpr qint32 kEventLogMaxField = 256;
// The longest record text.
inline constexpr qsizetype kEventLogMaxText = 255;

struct EventLogRecord {
    TDateTime Time = 0;
    qint32 Code = 0;
    QByteArray Text; // 8-bit, at most 255 bytes
    QString DecodedText() const;
};

// Records an event. Nothing happens unless logging (VestiLog) is on or the event
// is LoggingSwitchedOff (always recorded), nor in local mode while the
// program folder is unset. Local mode appends to
// log.kv9; network mode hands the event to the journal-row hook. With the
// photo log in its per-event mode the camera hook takes a picture. Every error
// is swallowed: logging never interrupts the action that logs.
void WriteLog(LogEvent code, LogTable table = LogTable::None, qint32 objectId = 0, const QString& text = {},
              const QString& extra = {});

// The record text of an event: with a table code, text + " - " + extra (extra
// alone when the text is empty); without one, text + " - " + extra even for an
// empty text; without extra, the text. 8-bit, cut to 255.
QByteArray EventLogRecordText(qint32 tableCode, const QString& text, const QString& extra);
// The text of an event's journal row (network mode): with extra, the text
// (cut to 255) + " - " + extra, or extra alone when the text is empty and
// there is a table code; without extra, the text. Cut to 255.
QString EventLogRowText(qint32 tableCode, const QString& text, const QString& extra);

// Text conversion of the log: Windows-1251, '?' for what it cannot hold.
QByteArray ToAnsi(const QString& text);
QString FromAnsi(const QByteArray& text);

// ExeDirBS + "log.kv9" and ExeDirBS + "log.tmp".
QString EventLogPath();
QString EventLogTmpPath();

// One record's bytes (the text cut to 255).
QByteArray EncodeEventLogRecord(TDateTime time, qint32 code, const QByteArray& text);
// Appends one record to the file (created when missing). False on any error.
bool AppendEventLogRecord(const QString& path, TDateTime time, qint32 code, const QByteArray& text);

// The records of a log image up to its real end. A record cut short by the end
// or whose N lies outside 1 to 256 ends the reading. A text never runs into the
// next record: it holds at most N - 1 bytes whatever its length byte says.
// `consumed` receives the bytes taken by whole records: less than the size
// means the log is damaged there (or ends in half a record).
std::vector<EventLogRecord> ParseEventLog(const QByteArray& bytes, qsizetype* consumed = nullptr);
// ParseEventLog of a file; nothing when it cannot be read.
std::vector<EventLogRecord> ReadEventLog(const QString& path);

enum class TrimResult {
    NoLog,     // there was no log
    Trimmed,   // the log now holds the kept records
    Untouched, // the log could not be read or replaced; it was left as it was
};

// Keeps the records whose time is not earlier than now - days. The kept records
// are written to log.tmp, which then replaces log.kv9 in one rename, so a crash
// leaves the old log or the new one. A log.tmp found at the start is a leftover
// of a crash and is folded back first: alone it becomes log.kv9; beside it,
// the records it holds that log.kv9 lacks (a trim that moved the log aside
// before copying) are kept, and a mere partial copy is deleted. A log damaged
// before its end is copied aside (SetAsideUnreadable) and reported before
// the trim drops what follows the damage (half a record at the end is no
// damage); when no copy can be made, the log stays untouched.
TrimResult TrimEventLog(const QString& logPath, const QString& tmpPath, TDateTime now, qint32 days);
// The start-up trim: the program folder's log, the workstation clock and
// VestiLogD days.
TrimResult TrimEventLog();
