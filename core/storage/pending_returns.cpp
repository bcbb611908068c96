#include "core/storage/pending_returns.h"

#include "core/base/paths.h"
#include "core/log/logging.h"
#include "core/storage/json_lists.h"
#include "core/storage/safe_file.h"
#include "core/storage/storage_hooks.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

constexpr qint64 kMaxFileSize = qint64(4) << 20;
constexpr int kFormat = 1;

QJsonObject ToJson(const PendingReturn& r) {
    QJsonArray lines;
    for (const PendingReturnLine& l : r.lines)
        lines.append(QJsonObject{{"index", l.index}, {"dish", l.dish}, {"quantity", l.quantity}, {"amount", l.amount}});
    QJsonObject o{{"checkKey", r.checkKey}, {"nstol", r.nstol},       {"nchek", r.nchek},
                  {"comp", r.comp},         {"time", r.time},         {"restoreDishes", r.restoreDishes},
                  {"gross", r.gross},       {"discount", r.discount}, {"net", r.net},
                  {"total", r.total},       {"cash", r.cash},         {"cashRefund", r.cashRefund},
                  {"takeBack", r.takeBack}, {"lines", lines}};
    if (!r.restored.empty()) {
        QJsonArray restored;
        for (const RestoredMenuRow& m : r.restored)
            restored.append(QJsonObject{{"type", m.type}, {"id", m.id}, {"deleted", m.deleted}});
        o.insert(QStringLiteral("restored"), restored);
    }
    return o;
}

std::optional<PendingReturn> FromJson(const QJsonObject& o) {
    PendingReturn r;
    r.checkKey = o.value("checkKey").toInt();
    r.nstol = o.value("nstol").toInt();
    r.nchek = o.value("nchek").toInt();
    r.comp = o.value("comp").toInt();
    r.time = o.value("time").toDouble();
    r.restoreDishes = o.value("restoreDishes").toBool();
    r.gross = o.value("gross").toDouble();
    r.discount = o.value("discount").toDouble();
    r.net = o.value("net").toDouble();
    r.total = o.value("total").toDouble();
    r.cash = o.value("cash").toDouble();
    r.cashRefund = o.value("cashRefund").toDouble();
    r.takeBack = o.value("takeBack").toBool();
    if (r.checkKey <= 0 || !o.value("lines").isArray())
        return std::nullopt;
    // Kept since returns are taken back with what they brought back; absent
    // in the files of earlier versions.
    for (const QJsonValue& v : o.value("restored").toArray()) {
        const QJsonObject m = v.toObject();
        const qint32 id = m.value("id").toInt();
        const TDateTime deleted = m.value("deleted").toDouble();
        if (id > 0 && deleted > 9999) // a deletion time, as the rows keep it
            r.restored.push_back({m.value("type").toBool(), id, deleted});
    }
    for (const QJsonValue& v : o.value("lines").toArray()) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject l = v.toObject();
        r.lines.push_back({l.value("index").toInt(), l.value("dish").toInt(), l.value("quantity").toDouble(),
                           l.value("amount").toDouble()});
    }
    return r;
}

} // namespace

QString PendingReturnsPath() { return ThePaths().ExeDirBS + QStringLiteral("returns_pending.json"); }

std::vector<PendingReturn> LoadPendingReturns() {
    const QString path = PendingReturnsPath();
    if (!QFile::exists(path))
        return {};
    std::vector<PendingReturn> out;
    bool ok = false;
    if (const std::optional<QByteArray> image = ReadWholeFile(path, kMaxFileSize)) {
        const std::optional<QJsonArray> list = JsonListOf(*image, kFormat, QLatin1StringView("returns"));
        ok = list.has_value();
        for (const QJsonValue& v : list.value_or(QJsonArray())) {
            const std::optional<PendingReturn> r = v.isObject() ? FromJson(v.toObject()) : std::nullopt;
            if (!r) {
                ok = false;
                break;
            }
            out.push_back(*r);
        }
    }
    if (!ok) {
        const QString aside = SetAsideUnreadable(path);
        qCCritical(lcStorage).noquote() << "Pending returns unreadable in" << path << "- kept as" << aside;
        PaymentNoticeInfo notice;
        notice.what = PaymentNotice::ReturnsPendingUnreadable;
        notice.path = path;
        notice.copy = aside;
        ReportPaymentNotice(notice);
        return {};
    }
    return out;
}

bool SavePendingReturns(const std::vector<PendingReturn>& returns, QString* error) {
    const QString path = PendingReturnsPath();
    if (returns.empty()) {
        if (!QFile::exists(path) || QFile::remove(path))
            return true;
        if (error)
            *error = QStringLiteral("cannot remove ") + path;
        return false;
    }
    QJsonArray list;
    for (const PendingReturn& r : returns)
        list.append(ToJson(r));
    const QByteArray image =
        QJsonDocument(QJsonObject{{"format", kFormat}, {"returns", list}}).toJson(QJsonDocument::Indented);
    return TryWriteFileAtomic(path, image, kOwnerOnly, error);
}

bool AddPendingReturn(const PendingReturn& r, QString* error) {
    std::vector<PendingReturn> returns = LoadPendingReturns();
    returns.push_back(r);
    return SavePendingReturns(returns, error);
}
