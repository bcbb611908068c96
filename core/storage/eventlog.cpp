#include "core/storage/eventlog.h"

#include "core/base/file_probe.h"

#include "core/base/paths.h"
#include "core/settings/settings.h"
#include "core/settings/work_modes.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QFile>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

constexpr qsizetype kRecordHead = 16; // time, code, N
constexpr char kCodePage[] = "windows-1251";

QByteArray Cut(QByteArray b) {
    if (b.size() > kEventLogMaxText)
        b.truncate(kEventLogMaxText);
    return b;
}

} // namespace

QByteArray ToAnsi(const QString& text) {
    QStringEncoder enc(kCodePage);
    if (!enc.isValid())
        return text.toLatin1();
    QByteArray out = enc.encode(text);
    if (!enc.hasError())
        return out;
    // Redo it one character at a time so that what the code page lacks
    // becomes '?' as on the original system.
    out.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        QStringEncoder one(kCodePage);
        const QByteArray b = one.encode(QStringView(text).mid(i, n));
        out += one.hasError() || b.isEmpty() ? QByteArray("?") : b;
        i += n - 1;
    }
    return out;
}

QString FromAnsi(const QByteArray& text) {
    QStringDecoder dec(kCodePage);
    if (!dec.isValid())
        return QString::fromLatin1(text);
    return dec.decode(text);
}

QString EventLogRecord::DecodedText() const { return FromAnsi(Text); }

QByteArray EventLogRecordText(qint32 tableCode, const QString& text, const QString& extra) {
    const QByteArray t = Cut(ToAnsi(text));
    if (extra.isEmpty())
        return t;
    const QByteArray x = ToAnsi(extra);
    if (tableCode != 0 && t.isEmpty())
        return Cut(x);
    return Cut(t + " - " + x);
}

QString EventLogPath() { return ThePaths().ExeDirBS + QStringLiteral("log.kv9"); }
QString EventLogTmpPath() { return ThePaths().ExeDirBS + QStringLiteral("log.tmp"); }

QByteArray EncodeEventLogRecord(TDateTime time, qint32 code, const QByteArray& text) {
    const QByteArray t = Cut(text);
    QByteArray rec(kRecordHead + 1 + t.size(), Qt::Uninitialized);
    char* p = rec.data();
    quint64 bits;
    std::memcpy(&bits, &time, 8);
    qToLittleEndian<quint64>(bits, p);
    qToLittleEndian<qint32>(code, p + 8);
    qToLittleEndian<qint32>(qint32(t.size() + 1), p + 12);
    p[16] = char(quint8(t.size()));
    std::memcpy(p + 17, t.constData(), size_t(t.size()));
    return rec;
}

namespace {

// Opens a log file for writing without following a link at its name (a link
// there would send the records wherever it points); a new file is the
// owner's alone from its creation.
bool OpenForWriting(QFile& file, const QString& path, int flags) {
    if (IsKeptUntouched(path))
        return false;
    // A FIFO or a device at the name neither holds the program nor gets the records.
    const int fd = OpenRegularForWriting(path, flags, 0600);
    if (fd < 0)
        return false;
    const QIODevice::OpenMode mode =
        (flags & O_APPEND) ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly;
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

} // namespace

bool AppendEventLogRecord(const QString& path, TDateTime time, qint32 code, const QByteArray& text) {
    QFile file;
    if (!OpenForWriting(file, path, O_APPEND))
        return false;
    // One write for the whole record, so that a reader never meets half of it
    // unless the disk itself fails.
    const QByteArray rec = EncodeEventLogRecord(time, code, text);
    return file.write(rec) == rec.size();
}

QString EventLogRowText(qint32 tableCode, const QString& text, const QString& extra) {
    QString joined = text;
    if (!extra.isEmpty())
        joined = (tableCode != 0 && text.isEmpty()) ? extra : text.left(kEventLogMaxText) + " - " + extra;
    return joined.left(kEventLogMaxText);
}

void WriteLog(LogEvent event, LogTable table, qint32 objectId, const QString& text, const QString& extra) {
    const qint32 code = qint32(event);
    const qint32 tableCode = qint32(table);
    try {
        const Settings& s = TheSettings();
        if (!s.VestiLog && event != LogEvent::LoggingSwitchedOff)
            return;
        const TDateTime now = StorageServerNow();
        StorageHooks& hooks = GetStorageHooks();
        if (s.DbMode != StorageMode::Network) {
            // Without the program folder the log would land in the current one.
            if (!ProgramFolderSet())
                return;
            AppendEventLogRecord(EventLogPath(), now, code, EventLogRecordText(tableCode, text, extra));
        } else if (hooks.WriteLogRow) {
            hooks.WriteLogRow(EventLogEntry{now, code, tableCode, objectId, EventLogRowText(tableCode, text, extra)});
        }
        if (s.VestiLog && s.VestiFotoLog && s.FotoLogRejim == 0 && hooks.PhotoLogSnapshot)
            hooks.PhotoLogSnapshot(now);
    } catch (...) {
        // Logging must never stop what is being logged.
    }
}

std::vector<EventLogRecord> ParseEventLog(const QByteArray& bytes, qsizetype* consumed) {
    std::vector<EventLogRecord> out;
    const char* p = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype pos = 0;
    while (size - pos >= kRecordHead) {
        const qint32 n = qFromLittleEndian<qint32>(p + pos + 12);
        if (n < 1 || n > kEventLogMaxField || size - pos - kRecordHead < n)
            break;
        EventLogRecord r;
        const quint64 bits = qFromLittleEndian<quint64>(p + pos);
        std::memcpy(&r.Time, &bits, 8);
        r.Code = qFromLittleEndian<qint32>(p + pos + 8);
        const qsizetype len = qMin<qsizetype>(quint8(p[pos + kRecordHead]), n - 1);
        r.Text = QByteArray(p + pos + kRecordHead + 1, len);
        out.push_back(std::move(r));
        pos += kRecordHead + n;
    }
    if (consumed)
        *consumed = pos;
    return out;
}

std::vector<EventLogRecord> ReadEventLog(const QString& path) {
    const std::optional<QByteArray> bytes = ReadWholeFile(path);
    return bytes ? ParseEventLog(*bytes) : std::vector<EventLogRecord>{};
}

namespace {

bool WriteAndSync(const QString& path, const QByteArray& data) {
    QFile file;
    if (!OpenForWriting(file, path, O_TRUNC) || ::fchmod(file.handle(), 0600) != 0)
        return false;
    bool ok = file.write(data) == data.size() && file.flush();
#ifdef Q_OS_UNIX
    ok = ok && ::fsync(file.handle()) == 0;
#endif
    file.close();
    return ok && file.error() == QFileDevice::NoError;
}

bool RenameOver(const QString& from, const QString& to) {
    if (IsKeptUntouched(to))
        return false;
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()), std::filesystem::path(to.toStdU16String()),
                            ec);
    return !ec;
}

} // namespace

namespace {

// Puts back what a crash left in log.tmp. Alone, it is the whole log (moved
// aside by a trim that never finished). Beside log.kv9 it is either a partial
// copy of it (this program's trim) or the whole old log next to a partly
// written new one (a trim that moved the log first): keeping every record as
// often as the more complete of the two holds it covers both.
bool RecoverLeftover(const QString& logPath, const QString& tmpPath) {
    if (!QFile::exists(tmpPath))
        return true;
    if (!QFile::exists(logPath))
        return RenameOver(tmpPath, logPath);
    const std::optional<QByteArray> tmpBytes = ReadWholeFile(tmpPath);
    const std::optional<QByteArray> logBytes = ReadWholeFile(logPath);
    if (!logBytes)
        return false;
    if (!tmpBytes)
        return QFile::remove(tmpPath);
    auto key = [](const EventLogRecord& r) {
        QByteArray k(reinterpret_cast<const char*>(&r.Time), 8);
        k.append(reinterpret_cast<const char*>(&r.Code), 4);
        return k + r.Text;
    };
    const std::vector<EventLogRecord> old = ParseEventLog(*tmpBytes);
    QHash<QByteArray, int> unmatched;
    QByteArray merged;
    for (const EventLogRecord& r : old) {
        ++unmatched[key(r)];
        merged += EncodeEventLogRecord(r.Time, r.Code, r.Text);
    }
    for (const EventLogRecord& r : ParseEventLog(*logBytes)) {
        int& n = unmatched[key(r)];
        if (n > 0)
            --n;
        else
            merged += EncodeEventLogRecord(r.Time, r.Code, r.Text);
    }
    // When log.tmp holds nothing that log.kv9 lacks, it was a partial copy.
    const bool tmpHasMore = std::any_of(unmatched.cbegin(), unmatched.cend(), [](int n) { return n > 0; });
    if (tmpHasMore && !TryWriteFileAtomic(logPath, merged, kOwnerOnly))
        return false;
    return QFile::remove(tmpPath);
}

} // namespace

TrimResult TrimEventLog(const QString& logPath, const QString& tmpPath, TDateTime now, qint32 days) {
    if (!RecoverLeftover(logPath, tmpPath))
        return TrimResult::Untouched;
    if (!QFile::exists(logPath))
        return TrimResult::NoLog;
    const std::optional<QByteArray> bytes = ReadWholeFile(logPath);
    if (!bytes)
        return TrimResult::Untouched;
    qsizetype whole = 0;
    const std::vector<EventLogRecord> records = ParseEventLog(*bytes, &whole);
    // A damaged record (a length outside 1 to 256) ends the reading, and
    // whatever follows it would be lost with the trim: the whole log is copied
    // aside first, and the trim goes on only when that copy exists. Half a
    // record at the very end (a write cut short) loses nothing more.
    const qsizetype left = bytes->size() - whole;
    const bool damaged = left >= kRecordHead && [&] {
        const qint32 n = qFromLittleEndian<qint32>(bytes->constData() + whole + 12);
        return n < 1 || n > kEventLogMaxField;
    }();
    if (damaged) {
        const QString copy = SetAsideUnreadable(logPath);
        ReportUnreadableFile(logPath, copy);
        if (copy.isEmpty())
            return TrimResult::Untouched;
    }
    const TDateTime from = now - days;
    QByteArray kept;
    kept.reserve(bytes->size());
    for (const EventLogRecord& r : records)
        if (!(r.Time < from))
            kept += EncodeEventLogRecord(r.Time, r.Code, r.Text);
    if (!WriteAndSync(tmpPath, kept) || !RenameOver(tmpPath, logPath)) {
        QFile::remove(tmpPath);
        return TrimResult::Untouched;
    }
    return TrimResult::Trimmed;
}

TrimResult TrimEventLog() {
    if (!ProgramFolderSet())
        return TrimResult::Untouched;
    return TrimEventLog(EventLogPath(), EventLogTmpPath(), NowDateTime(), TheSettings().VestiLogD);
}
