/*
 * Keeps the returns waiting for the server in a JSON list file, in the same way as the pending
 * paid states: Save replaces the file atomically or removes it on an empty list, and Load runs
 * jsonlist::ReadListFile with FromJson as the entry parser. FromJson accepts two formats, the
 * first of which may lack the restored rows or keep rows without a deletion time. Unlike paid
 * states, returns are appended without removing earlier ones of the same check.
 */
#include "core/storage/pending_returns.h"

#include "core/base/file_probe.h"
#include "core/base/paths.h"
#include "core/log/logging.h"
#include "core/storage/json_lists.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <limits>
#include <optional>

namespace {

constexpr qint64 kReturnsMaxFileSize = qint64(4) << 20;
constexpr qint64 kIntMin = std::numeric_limits<qint32>::min();
constexpr qint64 kIntMax = std::numeric_limits<qint32>::max();
constexpr QLatin1StringView kReturnsListKey("returns");

QJsonObject ToJson(const PendingReturn& r) {
    QJsonArray lines;
    for (const PendingReturnLine& l : r.lines)
        lines.append(QJsonObject{{"index", l.index}, {"dish", l.dish}, {"quantity", l.quantity}, {"amount", l.amount}});
    QJsonArray restored;
    for (const RestoredMenuRow& m : r.restored)
        restored.append(QJsonObject{{"type", m.type}, {"id", m.id}, {"deleted", m.deleted}});
    // Fifteen keys; the key names must match those FromJson reads.
    return QJsonObject{{"checkKey", r.checkKey}, {"nstol", r.nstol},       {"nchek", r.nchek},
                       {"comp", r.comp},         {"time", r.time},         {"restoreDishes", r.restoreDishes},
                       {"gross", r.gross},       {"discount", r.discount}, {"net", r.net},
                       {"total", r.total},       {"cash", r.cash},         {"cashRefund", r.cashRefund},
                       {"takeBack", r.takeBack}, {"lines", lines},         {"restored", restored}};
}

// One return of the file; nothing when a field is missing or out of range.
std::optional<PendingReturn> FromJson(const QJsonObject& o, int format) {
    jsonlist::Fields f(o);
    PendingReturn r;
    // checkKey must be 1 or more and comp 0 or more.
    r.checkKey = f.integer("checkKey", 1, kIntMax);
    r.nstol = f.integer("nstol", kIntMin, kIntMax);
    r.nchek = f.integer("nchek", kIntMin, kIntMax);
    r.comp = f.integer("comp", 0, kIntMax);
    r.time = f.real("time");
    r.restoreDishes = f.flag("restoreDishes");
    r.gross = f.real("gross");
    r.discount = f.real("discount");
    r.net = f.real("net");
    r.total = f.real("total");
    r.cash = f.real("cash");
    r.cashRefund = f.real("cashRefund");
    r.takeBack = f.flag("takeBack");
    for (const QJsonValue& v : f.list("lines")) {
        const QJsonObject l = v.toObject();
        jsonlist::Fields lf(l);
        PendingReturnLine line;
        line.index = lf.integer("index", 0, kIntMax);
        line.dish = lf.integer("dish", kIntMin, kIntMax);
        line.quantity = lf.real("quantity");
        line.amount = lf.real("amount");
        // Checked after reading, so a non-object fails here too; any line with a bad field or a
        // key count other than 4 discards the whole return.
        if (!v.isObject() || !lf.ok() || l.size() != 4)
            return std::nullopt;
        r.lines.push_back(line);
    }
    // What the return brought back from the deleted; written since returns
    // are taken back with it, so a file of the first format may lack it.
    const bool restoredWritten = format == jsonlist::kFormat || f.has("restored");
    if (restoredWritten) {
        for (const QJsonValue& v : f.list("restored")) {
            const QJsonObject m = v.toObject();
            jsonlist::Fields mf(m);
            RestoredMenuRow row;
            row.type = mf.flag("type");
            row.id = mf.integer("id", 1, kIntMax);
            row.deleted = mf.real("deleted");
            // A value of 9999 or less is not taken as a deletion time.
            const bool deletedAt = mf.ok() && row.deleted > 9999; // a deletion time, as the rows keep it
            // In the current format a restored row that is not an object, lacks a deletion time or
            // has other than 3 keys rejects the whole return.
            if (format == jsonlist::kFormat && (!v.isObject() || !deletedAt || m.size() != 3))
                return std::nullopt;
            // The first format kept rows without one; they delete nothing.
            if (deletedAt)
                r.restored.push_back(row);
        }
    }
    // Current format: 14 + 1 + 1 = 16 keys; first format without "restored": 14, with it: 15. Any
    // other count rejects the return.
    const qsizetype fields = 14 + (restoredWritten ? 1 : 0) + (format == jsonlist::kFormat ? 1 : 0);
    if (!f.ok() || o.size() != fields)
        return std::nullopt;
    return r;
}

QByteArray BuildImage(const std::vector<PendingReturn>& returns) {
    QJsonArray list;
    for (const PendingReturn& r : returns)
        list.append(ToJson(r));
    return jsonlist::BuildImage(kReturnsListKey, list);
}

} // namespace

QString PendingReturnsPath() { return ThePaths().ExeDirBS + QStringLiteral("returns_pending.json"); }

std::vector<PendingReturn> LoadPendingReturns() {
    std::vector<PendingReturn> out;
    jsonlist::ListFile file;
    file.path = PendingReturnsPath();
    file.maxSize = kReturnsMaxFileSize;
    file.key = kReturnsListKey;
    file.what = "Pending returns";
    file.take = jsonlist::CollectInto(out, FromJson);
    file.rewrite = [&](QString* error) { return SavePendingReturns(out, error); };
    file.tell = [&](const QString& copy) {
        ReportPaymentNotice({PaymentNotice::ReturnsPendingUnreadable, file.path, copy});
    };
    jsonlist::ReadListFile(file);
    return out;
}

// An empty list removes the file instead of writing an empty one.
bool SavePendingReturns(const std::vector<PendingReturn>& returns, QString* error) {
    const QString path = PendingReturnsPath();
    return returns.empty() ? jsonlist::RemoveListFile(path, error)
                           : TryWriteFileAtomic(path, BuildImage(returns), kOwnerOnly, error);
}

bool AddPendingReturn(const PendingReturn& r, QString* error) {
    std::vector<PendingReturn> returns = LoadPendingReturns();
    // Appended even when a return of the same check is pending already; both are kept.
    returns.push_back(r);
    return SavePendingReturns(returns, error);
}
