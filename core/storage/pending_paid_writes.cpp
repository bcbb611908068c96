/*
 * Keeps the paid states waiting for the server in a JSON list file. Saving builds an entry per
 * write from its row fields plus its lines and replaces the file atomically, or removes it when
 * the list is empty; loading hands the file to jsonlist::ReadListFile with FromJson as the entry
 * parser, a rewrite that saves what was collected, and a notice for an unreadable file.
 * AddPendingPaidWrite, PendingPaidKeys and HasPendingPaidWrite each reload the whole file, so
 * every call reads the disk afresh.
 */
#include "core/storage/pending_paid_writes.h"

#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/log/logging.h"
#include "core/storage/json_lists.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>

namespace {

// A larger file is not one of ours.
constexpr qint64 kWritesMaxFileSize = qint64(16) << 20;
// qint32 limits widened to qint64 for the range arguments of the field readers.
constexpr qint64 kIntMin = std::numeric_limits<qint32>::min();
constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();
constexpr QLatin1StringView kWritesListKey("writes");

// Key names must match those FromJson reads; a renamed key makes every entry unreadable.
QJsonObject RowToJson(const PaidOrderRow& r) {
    return QJsonObject{{"key", r.key},         {"comp", r.comp},     {"paidAt", r.paidAt},     {"nchek", r.nchek},
                       {"klient", r.klient},   {"idOb", r.idOb},     {"skidka", r.skidka},     {"summa", r.summa},
                       {"sumSkid", r.sumSkid}, {"obsluz", r.obsluz}, {"sumItogo", r.sumItogo}, {"avans", r.avans},
                       {"nal", r.nal},         {"sdacha", r.sdacha}, {"idkl", r.idkl}};
}

QByteArray BuildImage(const std::vector<PendingPaidWrite>& writes) {
    QJsonArray list;
    for (const PendingPaidWrite& w : writes) {
        QJsonArray lines;
        for (const auto& l : w.lines)
            lines.append(OrderLineToJson(*l, false));
        QJsonObject o = RowToJson(w.row);
        o.insert("lines", lines);
        list.append(o);
    }
    return jsonlist::BuildImage(kWritesListKey, list);
}

// One paid state of the file; nothing when a field is missing or out of range.
std::optional<PendingPaidWrite> FromJson(const QJsonObject& o, int format) {
    jsonlist::Fields f(o);
    PendingPaidWrite w;
    PaidOrderRow& r = w.row;
    // The key must be 1 or more and comp 0 or more; a value outside its range fails the entry.
    r.key = f.integer("key", 1, kIntMax);
    r.comp = f.integer("comp", 0, kIntMax);
    r.paidAt = f.real("paidAt");
    r.nchek = f.integer("nchek", kIntMin, kIntMax);
    r.klient = f.byte("klient");
    r.idOb = f.integer("idOb", kIntMin, kIntMax);
    r.skidka = f.byte("skidka");
    r.summa = f.real("summa");
    r.sumSkid = f.real("sumSkid");
    r.obsluz = f.real("obsluz");
    r.sumItogo = f.real("sumItogo");
    r.avans = f.real("avans");
    r.nal = f.real("nal");
    r.sdacha = f.real("sdacha");
    r.idkl = f.integer("idkl", kIntMin, kIntMax);
    for (const QJsonValue& l : f.list("lines")) {
        auto line = std::make_unique<AListStolB>();
        // One bad line discards the whole entry, not just that line.
        if (!l.isObject() || !OrderLineFromJson(l.toObject(), *line, false))
            return std::nullopt;
        w.lines.push_back(std::move(line));
    }
    // Every field and no other (the digest besides, in the current format).
    if (!f.ok() || o.size() != (format == jsonlist::kFormat ? 17 : 16))
        return std::nullopt;
    return w;
}

} // namespace

QString PendingPaidWritesPath() { return ThePaths().ExeDirBS + QStringLiteral("paid_pending.json"); }

std::vector<PendingPaidWrite> LoadPendingPaidWrites() {
    std::vector<PendingPaidWrite> writes;
    jsonlist::ListFile file;
    file.path = PendingPaidWritesPath();
    file.maxSize = kWritesMaxFileSize;
    file.key = kWritesListKey;
    file.what = "Pending paid states";
    file.take = jsonlist::CollectInto(writes, FromJson);
    // Both lambdas capture locals by reference and are only valid while ReadListFile runs.
    file.rewrite = [&](QString* error) { return SavePendingPaidWrites(writes, error); };
    file.tell = [&](const QString& copy) {
        ReportPaymentNotice({PaymentNotice::PaidPendingUnreadable, file.path, copy});
    };
    jsonlist::ReadListFile(file);
    return writes;
}

bool SavePendingPaidWrites(const std::vector<PendingPaidWrite>& writes, QString* error) {
    const QString path = PendingPaidWritesPath();
    return writes.empty() ? jsonlist::RemoveListFile(path, error)
                          : TryWriteFileAtomic(path, BuildImage(writes), kOwnerOnly, error);
}

bool AddPendingPaidWrite(PendingPaidWrite write, QString* error) {
    std::vector<PendingPaidWrite> writes = LoadPendingPaidWrites();
    // At most one write per key remains: a pending write for key 42 is replaced by the new one for
    // key 42, appended at the end.
    std::erase_if(writes, [&](const PendingPaidWrite& w) { return w.row.key == write.row.key; });
    writes.push_back(std::move(write));
    return SavePendingPaidWrites(writes, error);
}

std::set<qint32> PendingPaidKeys() {
    std::set<qint32> keys;
    for (const PendingPaidWrite& w : LoadPendingPaidWrites())
        keys.insert(w.row.key);
    return keys;
}

// A key of 0 or less answers false without reading the file.
bool HasPendingPaidWrite(qint32 key) { return key > 0 && PendingPaidKeys().count(key) > 0; }
