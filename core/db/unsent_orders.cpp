/*
 * Keeps, in a JSON file beside the executable, the hall's orders that have lines but are not yet
 * written to the database (ZapBD false). Each entry carries the order's key, times, and the stored
 * copy kept for that key. SaveUnsentOrders rewrites the file from the model. RestoreUnsentOrders
 * reads it back and gives the matching orders their key, change time and copy.
 * ForgetStoredUnsentOrders removes the file once none of its orders still waits. An entry matches
 * only the order at the same table and place with the same creation time.
 */
#include "core/db/unsent_orders.h"

#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/order_merge.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/json_lists.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace {

// The read limit for the file: 16 MiB.
constexpr qint64 kMaxFileSize = qint64(16) << 20;
constexpr QLatin1StringView kListKey("orders");

// table and order index ListStolK and PLStol; key 0 means the order had no database key.
struct UnsentOrder {
    qint32 table = 0, order = 0, key = 0;
    TDateTime created = 0, changed = 0;
    std::optional<StoredOrderCopy> copy;
};

// Each order becomes an object with five numbers plus "copy", which holds the copy's version and
// lines or null; jsonlist wraps the whole array under "orders".
QByteArray BuildImage(const std::vector<UnsentOrder>& orders) {
    QJsonArray list;
    for (const UnsentOrder& u : orders) {
        QJsonObject o{
            {"table", u.table}, {"order", u.order}, {"key", u.key}, {"created", u.created}, {"changed", u.changed}};
        if (u.copy) {
            QJsonArray lines;
            for (const AListStolB& l : u.copy->lines)
                lines.append(OrderLineToJson(l, true));
            o.insert("copy", QJsonObject{{"version", u.copy->version}, {"lines", lines}});
        } else {
            o.insert("copy", QJsonValue::Null);
        }
        list.append(o);
    }
    return jsonlist::BuildImage(kListKey, list);
}

// One order of the file; nothing when a field is missing or out of range.
std::optional<UnsentOrder> FromJson(const QJsonObject& o, int format) {
    jsonlist::Fields f(o);
    UnsentOrder u;
    // The table range runs 0 to TableCount inclusive, the same bound as SaveUnsentOrders' loop; a
    // value out of range makes f not ok.
    u.table = f.integer("table", 0, TableCount);
    u.order = f.integer("order", 0, OrdersPerTable - 1);
    u.key = f.integer("key", 0, std::numeric_limits<qint32>::max());
    u.created = f.real("created");
    u.changed = f.real("changed");
    // Written as null without a copy; a file of the first format leaves it out.
    const bool copyWritten = format == jsonlist::kFormat || f.has("copy");
    if (copyWritten) {
        if (const std::optional<QJsonObject> c = f.objectOrNull("copy")) {
            jsonlist::Fields cf(*c);
            StoredOrderCopy copy;
            copy.version = cf.real("version");
            for (const QJsonValue& l : cf.list("lines"))
                if (!l.isObject() || !OrderLineFromJson(l.toObject(), copy.lines.emplace_back(), true))
                    return std::nullopt;
            // The copy object must hold exactly its two fields, version and lines.
            if (!cf.ok() || c->size() != 2)
                return std::nullopt;
            u.copy = std::move(copy);
        }
    }
    // The expected field count. The current format gives 5 + 1 + 1 = 7; the first format gives 5,
    // or 6 with a copy. An entry with any field more or fewer is rejected.
    const qsizetype fields = 5 + (copyWritten ? 1 : 0) + (format == jsonlist::kFormat ? 1 : 0);
    if (!f.ok() || o.size() != fields)
        return std::nullopt;
    return u;
}

// The orders the file holds whole; a damaged file is set aside, written
// again with them and told once. With `quiet` a damaged file is left as it
// is, unsaid (`damaged` says so).
std::vector<UnsentOrder> ReadOrders(bool quiet, bool* damaged = nullptr) {
    std::vector<UnsentOrder> out;
    const QString path = UnsentOrdersPath();
    // The quiet read neither sets the file aside nor rewrites it. Entries that do not parse mark
    // it damaged, while the readable ones are still returned.
    if (quiet) {
        const jsonlist::Entries read = jsonlist::ReadEntries(ReadWholeFile(path, kMaxFileSize).value_or(""), kListKey);
        bool bad = read.damaged;
        for (const QJsonObject& o : read.entries)
            if (std::optional<UnsentOrder> u = FromJson(o, read.format))
                out.push_back(std::move(*u));
            else
                bad = true;
        if (damaged)
            *damaged = bad;
        return out;
    }
    // The loud read hands jsonlist the whole handling of the file. Entries are collected through
    // FromJson. A damaged file is rewritten with only the readable orders, or removed when none is
    // readable. The set-aside copy is reported through tell.
    jsonlist::ListFile file;
    file.path = path;
    file.maxSize = kMaxFileSize;
    file.key = kListKey;
    file.what = "Orders waiting for the server";
    file.take = jsonlist::CollectInto(out, FromJson);
    // The lambda captures out by reference, so the rewrite writes what take collected.
    file.rewrite = [&](QString* error) {
        return out.empty() ? jsonlist::RemoveListFile(path, error)
                           : TryWriteFileAtomic(path, BuildImage(out), kOwnerOnly, error);
    };
    file.tell = [&](const QString& copy) { ReportUnreadableFile(path, copy); };
    jsonlist::ReadListFile(file);
    return out;
}

// The order of the hall the file's entry was kept for, while it still waits
// to be written; else nullptr.
AListStol* WaitingOrderOf(const UnsentOrder& u) {
    Model& m = TheModel();
    // An entry whose table or place the model no longer has matches nothing.
    if (size_t(u.table) >= m.ListStolK.size() || size_t(u.order) >= m.ListStolK[size_t(u.table)]->PLStol.size())
        return nullptr;
    AListStol& o = *m.ListStolK[size_t(u.table)]->PLStol[size_t(u.order)];
    // Only the very order the state file holds there.
    if (o.PLStol.empty() || o.DAT_SOZD != u.created)
        return nullptr;
    return &o;
}

} // namespace

QString UnsentOrdersPath() { return ThePaths().ExeDirBS + QStringLiteral("unsent_orders.json"); }

bool SaveUnsentOrders() {
    // With nothing to keep, the result counts as success.
    if (!IsNetworkMode() || ThePaths().ExeDir.isEmpty())
        return true;
    const Model& m = TheModel();
    std::vector<UnsentOrder> orders;
    // The bounds match FromJson's ranges, so every entry written can be read back.
    for (qint32 t = 0; t < qint32(m.ListStolK.size()) && t <= TableCount; ++t) {
        const AListStolK& table = *m.ListStolK[size_t(t)];
        for (qint32 z = 0; z < qint32(table.PLStol.size()) && z < OrdersPerTable; ++z) {
            const AListStol& o = *table.PLStol[size_t(z)];
            // Orders without lines, and those already written, are skipped.
            if (o.PLStol.empty() || o.ZapBD)
                continue;
            // A negative IDZAK is stored as 0. A copy is attached only for a positive key that has
            // a stored copy.
            UnsentOrder u{t, z, std::max(o.IDZAK, 0), o.DAT_SOZD, o.DAT_IZM, std::nullopt};
            if (const StoredOrderCopy* copy = o.IDZAK > 0 ? StoredCopyOf(o.IDZAK) : nullptr)
                u.copy = *copy;
            orders.push_back(std::move(u));
        }
    }
    const QString path = UnsentOrdersPath();
    QString error;
    // With no waiting orders the file is removed rather than written as an empty list. A failure
    // is logged and answered as false.
    const bool ok = orders.empty() ? jsonlist::RemoveListFile(path, &error)
                                   : TryWriteFileAtomic(path, BuildImage(orders), kOwnerOnly, &error);
    if (!ok)
        qCWarning(lcStorage).noquote() << "Orders waiting for the server not kept in" << path << error;
    return ok;
}

int RestoreUnsentOrders() {
    if (!IsNetworkMode() || ThePaths().ExeDir.isEmpty())
        return 0;
    int restored = 0;
    // A damaged file is set aside and reported here, and only its readable orders are restored.
    for (UnsentOrder& u : ReadOrders(false)) {
        AListStol* o = WaitingOrderOf(u);
        if (!o)
            continue;
        o->IDZAK = u.key;
        o->DAT_IZM = u.changed;
        // The order is marked not written again, so the next SaveUnsentOrders keeps it.
        o->ZapBD = false;
        if (u.key > 0 && u.copy)
            TheDbGlobals().StoredCopies[u.key] = std::move(*u.copy);
        // Only entries that matched an order are counted.
        ++restored;
    }
    return restored;
}

void ForgetStoredUnsentOrders() {
    const QString path = UnsentOrdersPath();
    // Returns without touching anything when there is no file at that path or the file is to be
    // kept untouched.
    if (!IsNetworkMode() || ThePaths().ExeDir.isEmpty() || !NameTaken(path) || IsKeptUntouched(path))
        return;
    bool damaged = false;
    const std::vector<UnsentOrder> orders = ReadOrders(true, &damaged);
    // A damaged file is the start's to tell; it is never removed unread.
    if (damaged)
        return;
    // An order that still waits keeps the whole file.
    for (const UnsentOrder& u : orders)
        if (const AListStol* o = WaitingOrderOf(u); o && !o->ZapBD)
            return;
    // A failed removal is only logged.
    if (!jsonlist::RemoveListFile(path))
        qCWarning(lcStorage).noquote() << "Orders stored, but" << path << "not removed";
}
