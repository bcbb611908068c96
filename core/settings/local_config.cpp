/*
 * Reads and writes a per-workstation name=value file in the program folder that holds database
 * credentials, a service code, device options and a few window preferences. The file is loaded on
 * first access and again whenever its path changes. Each setter updates the cached values and
 * rewrites the whole file through QSaveFile with owner-only permissions. Names it does not know
 * are kept and written back. A file that exists but cannot be read is marked to stay untouched;
 * the program then runs on defaults with a fresh service code.
 */
#include "core/settings/local_config.h"

#include "core/base/program_state.h"
#include "core/base/file_probe.h"
#include "core/base/paths.h"

#include <QFile>
#include <QRandomGenerator>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <utility>
#include <vector>

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

struct State {
    bool loaded = false;
    QString loadedFrom;      // the path read, so a new ExeDir reads again
    bool unreadable = false; // the file is there but could not be read: it is never replaced
    LocalConfig values;
    // Kept in read order as the name and its unescaped value, and written after the known names in
    // that same order.
    std::vector<std::pair<QString, QString>> others; // lines of names we do not know, kept
};

State& St() {
    static State state;
    return state;
}
KAVIO_PROGRAM_STATE_BY(state, ResetLocalConfig);

// Backslashes are doubled, so Unescape can always tell an escape from a literal backslash. A value
// with a real newline between a and b becomes a, backslash, n, b.
QString Escape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString Unescape(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        QChar c = value[i];
        // A backslash followed by n or r gives the control character, and followed by anything
        // else gives that character. A lone backslash at the end is kept.
        if (c == u'\\' && i + 1 < value.size()) {
            const QChar n = value[++i];
            out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n;
        } else {
            out += c;
        }
    }
    return out;
}

// The device block of the file.
void WriteDevices(const DeviceConfig& d, QString& text) {
    // Passwords and paths are escaped, while numbers are written as plain digits.
    text += QStringLiteral("ParolKKMKassir=") + Escape(d.ParolKKMKassir) + u'\n';
    text += QStringLiteral("ParolKKMAdmin=") + Escape(d.ParolKKMAdmin) + u'\n';
    text += QStringLiteral("ParolKKMSysAdmin=") + Escape(d.ParolKKMSysAdmin) + u'\n';
    text += QStringLiteral("ParolShtrih=") + QString::number(d.ParolShtrih) + u'\n';
    text += QStringLiteral("AvansTypeCloseAtol=") + QString::number(d.AvansTypeCloseAtol) + u'\n';
    text += QStringLiteral("AvansSummShtrih=") + QString::number(d.AvansSummShtrih) + u'\n';
    text += QStringLiteral("MaxDepartment=") + QString::number(d.MaxDepartment) + u'\n';
    text += QStringLiteral("DeviceEmulators=") + Escape(d.DeviceEmulators) + u'\n';
    text += QStringLiteral("DeviceJournalDir=") + Escape(d.DeviceJournalDir) + u'\n';
}

// A whole number within the bounds, else the value kept.
void ReadBounded(const QString& value, qint32 low, qint32 high, qint32& target) {
    bool ok = false;
    // Surrounding blanks are allowed. Example: " 5 " with bounds 1 to 15 sets 5, while "0" or
    // "abc" leaves the target as it was.
    const qint32 v = value.trimmed().toInt(&ok);
    if (ok && v >= low && v <= high)
        target = v;
}

// True when the name belongs to the device block (its value is then taken).
bool ReadDevices(const QString& name, const QString& value, DeviceConfig& d) {
    // Passwords are kept exactly as read, while the two device paths are trimmed.
    if (name == u"ParolKKMKassir")
        d.ParolKKMKassir = value;
    else if (name == u"ParolKKMAdmin")
        d.ParolKKMAdmin = value;
    else if (name == u"ParolKKMSysAdmin")
        d.ParolKKMSysAdmin = value;
    else if (name == u"ParolShtrih")
        ReadBounded(value, 0, 99999999, d.ParolShtrih);
    else if (name == u"AvansTypeCloseAtol")
        ReadBounded(value, 1, 15, d.AvansTypeCloseAtol);
    else if (name == u"AvansSummShtrih")
        ReadBounded(value, 2, 4, d.AvansSummShtrih);
    else if (name == u"MaxDepartment")
        ReadBounded(value, 1, 99, d.MaxDepartment);
    else if (name == u"DeviceEmulators")
        d.DeviceEmulators = value.trimmed();
    else if (name == u"DeviceJournalDir")
        d.DeviceJournalDir = value.trimmed();
    else
        return false;
    return true;
}

bool Write(const State& st, const QString& path) {
    QString text;
    text += QStringLiteral("# Kavio workstation configuration. Keep this file private.\n");
    text += QStringLiteral("DbUser=") + Escape(st.values.DbUser) + u'\n';
    text += QStringLiteral("DbPassword=") + Escape(st.values.DbPassword) + u'\n';
    text += QStringLiteral("ServiceCode=") + Escape(st.values.ServiceCode) + u'\n';
    WriteDevices(st.values.Devices, text);
    // Optional fields are written only when non-empty or set, so an empty value reads back the
    // same as an absent one.
    if (!st.values.WorkstationName.isEmpty())
        text += QStringLiteral("WorkstationName=") + Escape(st.values.WorkstationName) + u'\n';
    if (!st.values.InternetCheckAddress.isEmpty())
        text += QStringLiteral("InternetCheckAddress=") + Escape(st.values.InternetCheckAddress) + u'\n';
    if (!st.values.ReportFont.isEmpty())
        text += QStringLiteral("ReportFont=") + Escape(st.values.ReportFont) + u'\n';
    if (st.values.MainMaximized)
        text += QStringLiteral("MainMaximized=1\n");
    for (const auto& [name, value] : st.others)
        text += name + u'=' + Escape(value) + u'\n';

    // Never through a link at the name (the file holds the service code and
    // the database password), and never over a file kept as it was.
    const FileState state = ProbeFile(path).state;
    // Only a missing file or a readable regular one may be replaced. Every other state refuses the
    // write.
    if (IsKeptUntouched(path) || (state != FileState::Missing && state != FileState::Readable))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The temporary file gets owner-only rights before any secret is in it.
    file.setPermissions(kOwnerOnly);
    const QByteArray bytes = text.toUtf8();
    // A short write cancels, so the old file stays in place.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return false;
    // Applies the same rights to the final file.
    QFile::setPermissions(path, kOwnerOnly);
    return true;
}

bool Read(State& st, const QString& path) {
    // A link at the name is taken as a file that cannot be read.
    const std::optional<QByteArray> read = ReadRegularFile(path, 1 << 20);
    if (!read)
        return false;
    const QByteArray& bytes = *read;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        // Lines with no name before '=' are skipped. For a known name a later line overwrites an
        // earlier one, while repeated unknown names are all kept.
        if (eq <= 0)
            continue;
        const QString name = line.left(eq).trimmed();
        const QString value = Unescape(line.mid(eq + 1));
        if (name == u"DbUser")
            st.values.DbUser = value;
        else if (name == u"DbPassword")
            st.values.DbPassword = value;
        else if (name == u"ServiceCode")
            st.values.ServiceCode = value.trimmed();
        else if (ReadDevices(name, value, st.values.Devices))
            continue;
        else if (name == u"WorkstationName")
            st.values.WorkstationName = value;
        else if (name == u"InternetCheckAddress")
            st.values.InternetCheckAddress = value;
        else if (name == u"ReportFont")
            st.values.ReportFont = value;
        else if (name == u"MainMaximized")
            st.values.MainMaximized = value.trimmed() == u"1";
        else
            st.others.emplace_back(name, value);
    }
    return true;
}

bool Load() {
    State& st = St();
    // Everything is reset before reading, including the unknown lines.
    st = State{};
    st.loaded = true;
    if (ThePaths().ExeDir.isEmpty()) {
        // No program folder yet: defaults for now, and nothing written into
        // whatever the current folder happens to be.
        st.values.ServiceCode = NewServiceCode();
        return false;
    }
    const QString path = LocalConfigPath();
    st.loadedFrom = path;
    const bool existed = Read(st, path);
    bool ok = true;
    // The read failed but the file is not missing.
    if (!existed && ProbeFile(path).state != FileState::Missing) {
        // There but unreadable: never replace it (it holds the credentials
        // and the service code); work with defaults until it can be read.
        st.unreadable = true;
        KeepUntouched(path);
        st.values.ServiceCode = NewServiceCode();
        return false;
    }
    // A missing file also leaves an empty code, so a first start writes a new file with a fresh
    // code, and `ok` reports that write.
    if (!IsValidServiceCode(st.values.ServiceCode)) {
        st.values.ServiceCode = NewServiceCode();
        ok = Write(st, path);
    } else if (existed) {
        // An older or hand-made file may be readable by others: tighten it.
        if ((QFile::permissions(path) & ~kOwnerOnly) != QFileDevice::Permissions{})
            QFile::setPermissions(path, kOwnerOnly);
    }
    return ok;
}

State& Loaded() {
    State& st = St();
    // Reloads when the path changes, for example after ExeDir is set.
    if (!st.loaded || st.loadedFrom != LocalConfigPath())
        Load();
    return st;
}

// A change written at once; never over a file that is there but could not be
// read, which still holds what this program could not see.
bool Store(const State& st) { return !LocalConfigPath().isEmpty() && !st.unreadable && Write(st, LocalConfigPath()); }

} // namespace

QString LocalConfigPath() {
    if (ThePaths().ExeDir.isEmpty())
        return {};
    return ThePaths().ExeDirBS + QStringLiteral("kavio.conf");
}

const LocalConfig& TheLocalConfig() { return Loaded().values; }

bool LoadLocalConfig() { return Load(); }

bool SetDbCredentials(const QString& user, const QString& password) {
    // On a failed write this returns false, but the cached values stay changed.
    State& st = Loaded();
    st.values.DbUser = user;
    st.values.DbPassword = password;
    return Store(st);
}

QString DbUser() { return TheLocalConfig().DbUser; }
QString DbPassword() { return TheLocalConfig().DbPassword; }
QString ServiceCode() { return TheLocalConfig().ServiceCode; }
QString ConfiguredWorkstationName() { return TheLocalConfig().WorkstationName.trimmed(); }
QString InternetCheckAddress() { return TheLocalConfig().InternetCheckAddress.trimmed(); }

bool SetInternetCheckAddress(const QString& address) {
    State& st = Loaded();
    st.values.InternetCheckAddress = address.trimmed();
    return Store(st);
}

QString ReportFontSetting() { return TheLocalConfig().ReportFont.trimmed(); }

bool SetReportFontSetting(const QString& name) {
    State& st = Loaded();
    // An unchanged trimmed name skips the write and returns true.
    if (st.values.ReportFont == name.trimmed())
        return true;
    st.values.ReportFont = name.trimmed();
    return Store(st);
}

bool MainWindowMaximized() { return TheLocalConfig().MainMaximized; }

bool SetMainWindowMaximized(bool maximized) {
    State& st = Loaded();
    if (st.values.MainMaximized == maximized)
        return true;
    st.values.MainMaximized = maximized;
    return Store(st);
}

QString NewServiceCode() {
    // Produces 13 digits from the system generator, the first from 1 to 9, so a new code always
    // passes IsValidServiceCode.
    QRandomGenerator* rng = QRandomGenerator::system();
    QString code;
    code += QChar(u'1' + rng->bounded(9));
    while (code.size() < 13)
        code += QChar(u'0' + rng->bounded(10));
    return code;
}

bool IsValidServiceCode(const QString& code) {
    // Example: "0123456789012" fails for its leading zero, and any 12-digit code fails for its
    // length.
    if (code.size() != 13 || code[0] == u'0')
        return false;
    for (QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

const DeviceConfig& DevCfg() { return TheLocalConfig().Devices; }

bool SetDeviceConfig(const DeviceConfig& config) {
    State& st = Loaded();
    // Replaces the whole device block at once.
    st.values.Devices = config;
    return Store(st);
}

void ResetLocalConfig() { St() = State{}; }
KAVIO_PROGRAM_RESET(ResetLocalConfig, kResetRankCore + 30);
