#pragma once
// What the program's own JSON files share (the paid states and the returns
// owed to the server, the orders not sent before a stop): a top object with a
// format number and one list whose entries each carry the SHA-256 digest of
// their own fields, every field required and checked by value, and order
// lines as they stand in such a list.
//
// The files of format 1 (written before the entries had digests) are still
// read, with every field required and checked; they are written again in
// the current format at their next save.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

struct AListStolB;

namespace jsonlist {

inline constexpr int kLegacyFormat = 1; // no digests
inline constexpr int kFormat = 2;       // each entry with its digest

// The entries of a list file, as its reader found them.
struct Entries {
    int format = 0;
    std::vector<QJsonObject> entries; // whole, their digest matched (format 2)
    bool damaged = false;             // the image, or at least one entry, was refused
};
// The list under `key` of `image`. Entries whose digest does not match are
// left out and make the read damaged; an image that is not such a file at all
// gives no entry and is damaged.
Entries ReadEntries(const QByteArray& image, QLatin1StringView key);
// The image of a file of the current format with these entries, each given
// its digest.
QByteArray BuildImage(QLatin1StringView key, const QJsonArray& entries);

// The fields of one entry, each required and checked by value: a field that
// is missing, of another type or out of range makes ok() false.
class Fields {
public:
    explicit Fields(const QJsonObject& o) : o_(o) {}
    qint32 integer(const char* key, qint64 min, qint64 max);
    quint8 byte(const char* key) { return quint8(integer(key, 0, 255)); }
    double real(const char* key); // a finite number
    bool flag(const char* key);
    QString text(const char* key);
    QJsonArray list(const char* key);
    // The object under `key`; nothing (and still ok) when it holds null.
    std::optional<QJsonObject> objectOrNull(const char* key);
    bool has(const char* key) const { return o_.contains(QLatin1StringView(key)); }
    bool ok() const { return ok_; }
    void refuse() { ok_ = false; }

private:
    const QJsonObject& o_;
    bool ok_ = true;
};

// A damaged file of this kind: a copy of it is set aside for the staff
// (where: the answer, empty when none could be made) and `firstTime` says
// whether these very bytes were met before in this run, so that a damaged
// file is told once even when rewriting it with what could be read failed.
QString SetAsideDamaged(const QString& path, const QByteArray& bytes, bool& firstTime);
// Forgets the damaged files met (a new run, tests).
void ForgetDamagedFiles();

// How one kind of list file is read.
struct ListFile {
    QString path;
    qint64 maxSize = 0;
    QLatin1StringView key;
    const char* what = ""; // for the log: "Pending paid states"
    // Given each entry whole and the file's format: whether it took it.
    std::function<bool(const QJsonObject& entry, int format)> take;
    // Writes again what was taken (removing the file when nothing was).
    std::function<bool(QString* error)> rewrite;
    // Tells the staff, once, where the damaged file's copy went.
    std::function<void(const QString& copy)> tell;
};
// The `take` of a list file that collects into `out` each entry `parse`
// (entry, format) -> std::optional<T> could read whole.
template <class T, class Parse>
std::function<bool(const QJsonObject&, int)> CollectInto(std::vector<T>& out, Parse parse) {
    return [&out, parse](const QJsonObject& entry, int format) {
        std::optional<T> item = parse(entry, format);
        if (item)
            out.push_back(std::move(*item));
        return item.has_value();
    };
}
// Removes the list file at `path` once nothing is left in it (true when
// nothing stands there). What stands there in place of the file (kept
// untouched) is not the program's to remove: false, with the reason.
bool RemoveListFile(const QString& path, QString* error = nullptr);

// Reads the file: nothing when nothing stands at its name; a link, a FIFO or
// a file that cannot be read there is kept as it is and told once (the
// storage's KeepIfUnreadable). A damaged file is set aside once, written
// again with the entries that were taken, and told once.
void ReadListFile(const ListFile& file);

} // namespace jsonlist

// An order line's fields; its name only where `withName`.
QJsonObject OrderLineToJson(const AListStolB& l, bool withName);
// The line of such an object, into `l` (its name into both name fields where
// `withName`); false when a field is missing or out of range.
bool OrderLineFromJson(const QJsonObject& o, AListStolB& l, bool withName);
