#include "core/db/unsent_orders.h"

#include "core/base/paths.h"
#include "core/db/db_common.h"
#include "core/db/order_merge.h"
#include "core/log/logging.h"
#include "core/model/model.h"
#include "core/settings/settings.h"
#include "core/storage/json_lists.h"
#include "core/storage/safe_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

constexpr int kFormat = 1;
constexpr qint64 kMaxFileSize = qint64(16) << 20;

struct UnsentOrder {
    qint32 table = 0, order = 0, key = 0;
    TDateTime created = 0, changed = 0;
    std::optional<StoredOrderCopy> copy;
};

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
        }
        list.append(o);
    }
    return QJsonDocument(QJsonObject{{"format", kFormat}, {"orders", list}}).toJson(QJsonDocument::Indented);
}

std::optional<std::vector<UnsentOrder>> ParseImage(const QByteArray& image) {
    const std::optional<QJsonArray> list = JsonListOf(image, kFormat, QLatin1StringView("orders"));
    if (!list)
        return std::nullopt;
    std::vector<UnsentOrder> out;
    for (const QJsonValue& v : *list) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        UnsentOrder u;
        u.table = o.value("table").toInt(-1);
        u.order = o.value("order").toInt(-1);
        u.key = o.value("key").toInt();
        u.created = o.value("created").toDouble();
        u.changed = o.value("changed").toDouble();
        if (u.table < 0 || u.table > TableCount || u.order < 0 || u.order >= OrdersPerTable || u.key < 0)
            return std::nullopt;
        if (o.value("copy").isObject()) {
            const QJsonObject c = o.value("copy").toObject();
            StoredOrderCopy copy;
            copy.version = c.value("version").toDouble();
            for (const QJsonValue& l : c.value("lines").toArray()) {
                if (!l.isObject())
                    return std::nullopt;
                OrderLineFromJson(l.toObject(), copy.lines.emplace_back());
            }
            u.copy = std::move(copy);
        }
        out.push_back(std::move(u));
    }
    return out;
}

} // namespace

QString UnsentOrdersPath() { return ThePaths().ExeDirBS + QStringLiteral("unsent_orders.json"); }

bool SaveUnsentOrders() {
    if (!IsNetworkMode() || ThePaths().ExeDir.isEmpty())
        return true;
    const Model& m = TheModel();
    std::vector<UnsentOrder> orders;
    for (qint32 t = 0; t < qint32(m.ListStolK.size()) && t <= TableCount; ++t) {
        const AListStolK& table = *m.ListStolK[size_t(t)];
        for (qint32 z = 0; z < qint32(table.PLStol.size()) && z < OrdersPerTable; ++z) {
            const AListStol& o = *table.PLStol[size_t(z)];
            if (o.PLStol.empty() || o.ZapBD)
                continue;
            UnsentOrder u{t, z, std::max(o.IDZAK, 0), o.DAT_SOZD, o.DAT_IZM, std::nullopt};
            if (const StoredOrderCopy* copy = o.IDZAK > 0 ? StoredCopyOf(o.IDZAK) : nullptr)
                u.copy = *copy;
            orders.push_back(std::move(u));
        }
    }
    const QString path = UnsentOrdersPath();
    QString error;
    const bool ok = orders.empty() ? (!QFile::exists(path) || QFile::remove(path))
                                   : TryWriteFileAtomic(path, BuildImage(orders), kOwnerOnly, &error);
    if (!ok)
        qCWarning(lcStorage).noquote() << "Orders waiting for the server not kept in" << path << error;
    return ok;
}

int RestoreUnsentOrders() {
    const QString path = UnsentOrdersPath();
    if (!IsNetworkMode() || ThePaths().ExeDir.isEmpty() || !QFile::exists(path))
        return 0;
    const std::optional<QByteArray> image = ReadWholeFile(path, kMaxFileSize);
    std::optional<std::vector<UnsentOrder>> orders;
    if (image)
        orders = ParseImage(*image);
    if (!orders) {
        const QString aside = SetAsideUnreadable(path);
        qCCritical(lcStorage).noquote() << "Orders waiting for the server unreadable in" << path << "- kept as"
                                        << aside;
        return 0;
    }
    Model& m = TheModel();
    int restored = 0;
    for (UnsentOrder& u : *orders) {
        if (size_t(u.table) >= m.ListStolK.size() || size_t(u.order) >= m.ListStolK[size_t(u.table)]->PLStol.size())
            continue;
        AListStol& o = *m.ListStolK[size_t(u.table)]->PLStol[size_t(u.order)];
        // Only the very order the state file holds there.
        if (o.PLStol.empty() || o.DAT_SOZD != u.created)
            continue;
        o.IDZAK = u.key;
        o.DAT_IZM = u.changed;
        o.ZapBD = false;
        if (u.key > 0 && u.copy)
            TheDbGlobals().StoredCopies[u.key] = std::move(*u.copy);
        ++restored;
    }
    return restored;
}
