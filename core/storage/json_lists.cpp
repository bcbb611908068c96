/*
 * Reads and writes the program's JSON list files. ReadListFile reads a file's bytes, ReadEntries
 * parses the top object and checks each entry's digest, and each entry found whole goes to the
 * file's take. When anything is refused, the bytes are set aside, the file is written again
 * through its rewrite, and the staff are told once per run. BuildImage is the writing side: it
 * stamps each entry with DigestOf its fields. Fields reads one entry's values and turns ok() false
 * on any missing or mistyped one, while a lock guards the shared set of damaged files already met.
 */
#include "core/storage/json_lists.h"

#include "core/base/program_state.h"
#include "core/model/records.h"
#include "core/base/file_probe.h"
#include "core/log/logging.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QMutex>
#include <QSet>

#include <cmath>
#include <limits>

namespace jsonlist {

namespace {

const QLatin1StringView kDigestKey("digest");

// The digest of an entry's fields: of their compact text as a reader gets it
// back (numbers in the form the reader writes them again), so the writer and
// the reader digest the same bytes.
QString DigestOf(QJsonObject fields) {
    // The digest leaves out its own key, so the writer (before inserting it) and the reader (after
    // finding it) digest the same fields.
    fields.remove(kDigestKey);
    const QByteArray once = QJsonDocument(fields).toJson(QJsonDocument::Compact);
    // Serializing, parsing and serializing again gives the bytes a reader produces from the stored
    // text, so a number whose first form differs from how the reader writes it back still digests
    // alike on both sides.
    const QByteArray again = QJsonDocument(QJsonDocument::fromJson(once).object()).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(again, QCryptographicHash::Sha256).toHex());
}

QMutex g_damagedLock;
KAVIO_PROGRAM_STATE_KEPT(g_damagedLock, "a lock");
QSet<QByteArray>& DamagedMet() {
    static QSet<QByteArray> met;
    return met;
}
KAVIO_PROGRAM_STATE(met, ForgetDamagedFiles());

} // namespace

void ForgetDamagedFiles() {
    const QMutexLocker lock(&g_damagedLock);
    DamagedMet().clear();
}

QString SetAsideDamaged(const QString& path, const QByteArray& bytes, bool& firstTime) {
    // The key is the path, a zero byte, then the content, so the same bytes under another path
    // count as a different damaged file.
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(path.toUtf8());
    h.addData(QByteArrayView("\0", 1));
    h.addData(bytes);
    {
        const QMutexLocker lock(&g_damagedLock);
        // The test and the insert share one lock, so two readers of the same damaged bytes cannot
        // both see a first time.
        firstTime = !DamagedMet().contains(h.result());
        DamagedMet().insert(h.result());
    }
    return SetAsideUnreadable(path);
}

bool RemoveListFile(const QString& path, QString* error) {
    if (!NameTaken(path))
        return true;
    // Something kept untouched in place of the file is never removed; it falls through to false
    // with the reason.
    if (!IsKeptUntouched(path) && QFile::remove(path))
        return true;
    if (error)
        *error = QStringLiteral("cannot remove ") + path;
    return false;
}

void ReadListFile(const ListFile& file) {
    if (!NameTaken(file.path) || KeepIfUnreadable(file.path))
        return;
    const std::optional<QByteArray> image = ReadWholeFile(file.path, file.maxSize);
    // A file that could not be read counts as damaged with no entries, and its set-aside key is
    // built from empty bytes.
    const Entries read = image ? ReadEntries(*image, file.key) : Entries{0, {}, true};
    bool damaged = read.damaged;
    int taken = 0;
    for (const QJsonObject& o : read.entries) {
        if (file.take(o, read.format))
            ++taken;
        else
            damaged = true;
    }
    if (!damaged)
        return;
    bool firstTime = true;
    const QString aside = SetAsideDamaged(file.path, image.value_or(QByteArray()), firstTime);
    QString error;
    // The rewrite runs on every damaged read, repeats included; only the log line and the telling
    // below are kept to the first time.
    if (!file.rewrite(&error))
        qCCritical(lcStorage).noquote() << file.what << "not written again after damage:" << error;
    if (!firstTime)
        return;
    qCCritical(lcStorage).noquote() << file.what << "damaged in" << file.path << "- kept as" << aside << "-" << taken
                                    << "read whole";
    file.tell(aside);
}

Entries ReadEntries(const QByteArray& image, QLatin1StringView key) {
    Entries out;
    out.damaged = true;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(image, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    const QJsonObject top = doc.object();
    const QJsonValue format = top.value(QLatin1StringView("format"));
    // The top object must hold exactly the format and the list: a third key, or a list under
    // another key, refuses the whole image.
    if (!format.isDouble() || top.size() != 2 || !top.value(key).isArray())
        return out;
    // A format of 2.0 gives kFormat and 1.0 gives kLegacyFormat; any other number, such as 3 or
    // 1.5, gives 0 and no entries.
    out.format = format.toDouble() == kFormat ? kFormat : format.toDouble() == kLegacyFormat ? kLegacyFormat : 0;
    if (out.format == 0)
        return out;
    out.damaged = false;
    for (const QJsonValue& v : top.value(key).toArray()) {
        if (!v.isObject()) {
            out.damaged = true;
            continue;
        }
        const QJsonObject o = v.toObject();
        // Format 1 entries carry no digest and are kept as parsed; a format 2 entry whose digest
        // is missing or differs is left out, and the rest are still read.
        if (out.format == kFormat &&
            (!o.value(kDigestKey).isString() || o.value(kDigestKey).toString() != DigestOf(o))) {
            out.damaged = true;
            continue;
        }
        out.entries.push_back(o);
    }
    return out;
}

QByteArray BuildImage(QLatin1StringView key, const QJsonArray& entries) {
    QJsonArray list;
    for (const QJsonValue& v : entries) {
        QJsonObject o = v.toObject();
        o.insert(kDigestKey, DigestOf(o));
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{QLatin1StringView("format"), kFormat}, {key, list}})
        .toJson(QJsonDocument::Indented);
}

qint32 Fields::integer(const char* key, qint64 min, qint64 max) {
    const QJsonValue v = o_.value(QLatin1StringView(key));
    const double d = v.toDouble();
    // The range is checked on the double before the cast: 3.5 fails the floor test, and 256 fails
    // byte's 0 to 255.
    if (!v.isDouble() || !std::isfinite(d) || d != std::floor(d) || d < double(min) || d > double(max)) {
        ok_ = false;
        return 0;
    }
    return qint32(d);
}

double Fields::real(const char* key) {
    const QJsonValue v = o_.value(QLatin1StringView(key));
    if (!v.isDouble() || !std::isfinite(v.toDouble())) {
        ok_ = false;
        return 0;
    }
    return v.toDouble();
}

bool Fields::flag(const char* key) {
    const QJsonValue v = o_.value(QLatin1StringView(key));
    // A non-bool still returns toBool()'s false, but the entry is refused.
    if (!v.isBool())
        ok_ = false;
    return v.toBool();
}

QString Fields::text(const char* key) {
    const QJsonValue v = o_.value(QLatin1StringView(key));
    if (!v.isString())
        ok_ = false;
    return v.toString();
}

QJsonArray Fields::list(const char* key) {
    const QJsonValue v = o_.value(QLatin1StringView(key));
    if (!v.isArray())
        ok_ = false;
    return v.toArray();
}

std::optional<QJsonObject> Fields::objectOrNull(const char* key) {
    const QJsonValue v = o_.value(QLatin1StringView(key));
    if (v.isObject())
        return v.toObject();
    // A missing key reads as undefined, not null, so only an explicit null is accepted as no
    // object.
    if (!v.isNull())
        ok_ = false;
    return std::nullopt;
}

} // namespace jsonlist

QJsonObject OrderLineToJson(const AListStolB& l, bool withName) {
    QJsonObject o{{"id", l.ID},
                  {"izm", l.DAT_IZM},
                  {"otm", l.DAT_OTM},
                  {"kol", l.Kol},
                  {"porc", l.Porc},
                  {"cena", l.Cena},
                  {"prim", l.Prim},
                  {"otv", l.Otvets},
                  {"otvKuh", l.OtvKuh},
                  {"notSkid", l.NotSkid},
                  {"postSkid", l.PostSkid},
                  {"idMod", l.IDModif},
                  {"cenaKalk", l.CenaKalk},
                  {"bilPet", l.BilPet},
                  {"gotBl", l.GotBl}};
    if (withName)
        o.insert("name", l.Naim);
    return o;
}

// The count check below refuses any extra key: 15 fields, or 16 with the name.
bool OrderLineFromJson(const QJsonObject& o, AListStolB& l, bool withName) {
    jsonlist::Fields f(o);
    constexpr qint64 kMin = std::numeric_limits<qint32>::min();
    constexpr qint64 kMax = std::numeric_limits<qint32>::max();
    l.ID = f.integer("id", kMin, kMax);
    if (withName)
        l.Naim = l.Naim_nBl = f.text("name");
    l.DAT_IZM = f.real("izm");
    l.DAT_OTM = f.real("otm");
    l.Kol = f.real("kol");
    l.Porc = f.real("porc");
    l.Cena = f.real("cena");
    l.Prim = f.byte("prim");
    l.Otvets = f.byte("otv");
    l.OtvKuh = f.integer("otvKuh", kMin, kMax);
    l.NotSkid = f.flag("notSkid");
    l.PostSkid = f.byte("postSkid");
    l.IDModif = f.integer("idMod", kMin, kMax);
    l.CenaKalk = f.real("cenaKalk");
    l.BilPet = f.real("bilPet");
    l.GotBl = f.real("gotBl");
    // A name where none is written, or the other way round, is not a line of ours.
    return f.ok() && o.size() == (withName ? 16 : 15);
}
